/*
 * Runs user-supplied Python on the frame that fired an action. Activate prepares either compiled
 * code or a checked function name, CreateExecutionObject copies that state into an ExeObject, and
 * the ExeObject queues the work on the interpreter during the frame pass. One routine class serves
 * both kinds: m_kind picks texts, type id and checks, while inside an execution a null code
 * pointer alone means "call the function". Executions can be made only between a successful
 * Activate and the next Deactivate, because they need the interpreter stored there.
 */
#include "automation/ActionRoutinePython.h"

#include "acquisition/CalvetroActionRoutineExe.h"
#include "app/SystemLog.h"
#include "automation/ProcessControlSession.h"
#include "automation/PythonActionDialog.h"
#include "corrections/ThermoDocProbedDataCopy.h"
#include "filters/ThermoDocProbedData.h"
#include "platform/bridges/EmbeddedPython.h"
#include "platform/bridges/ProbedThermoImagePython.h"
#include "platform/bridges/PythonScripts.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CThermo.h"
#include "platform/zentaro/Python.h"
#include "probes/ProbedThermoDoc.h"

namespace tessaro {

namespace {

constexpr int PythonBusyErrorId = 8;
constexpr std::uint32_t PythonBusyErrorBit = 8;
// The call environment and the dialog hint both read this constant, so they always agree; changing
// it breaks stored scripts that use the old name.
constexpr const char* ImageVariableName = "img";

// Any value other than PythonActionCall counts as a script, here and in DisplayNameOf.
const char* TypeIdOf(PythonActionKind kind)
{
    return kind == PythonActionCall ? ActionRoutinePython::CallTypeId : ActionRoutinePython::ScriptTypeId;
}

const char* DisplayNameOf(PythonActionKind kind)
{
    return kind == PythonActionCall ? "Python Call" : "Python Script";
}

// Prefers the folder of the interpreter attached to this Python object, so that activation checks
// a module against the interpreter that will run the call; the general scripts folder is the
// fallback.
QString ScriptsFolderOf(const Python* python)
{
    const PythonInterpreter* interpreter = FindPythonInterpreter(python);
    return interpreter ? interpreter->GetScriptsFolder() : GetPythonScriptsFolder();
}

} // namespace

// ---- Execution ---------------------------------------------------------------------------------

class ActionRoutinePython::ExeObject final : public CalvetroActionRoutineExe
{
public:
    // Holds its own references to session, interpreter and code, so a Deactivate that clears the
    // routine's members does not take them from an execution already made.
    ExeObject(ProcessControlSession* session, const CRefcountPtr<Python>& python, CString function,
              PythonCodePtr code)
        : m_session(session), m_python(python), m_function(std::move(function)), m_code(std::move(code))
    {}

    // Not ready in any mode, and Run is empty: the whole job is done in OnProcessFramePass.
    bool IsReady(int) const override { return false; }
    void Run(RealtimeSupply*, ThermoDoc*, CThermo*) override {}

    // Acts in pass 2 alone, and only with a frame and a session that has a probed document copy.
    // Those early returns are silent; only a busy interpreter or a refused queue entry is
    // reported.
    void OnProcessFramePass(int pass, RealtimeSupply*, CThermo* frame) override
    {
        if (pass != 2 || !frame || !m_session || !m_session->GetProbedDocCopy())
            return;
        PythonInterpreter* interpreter = FindPythonInterpreter(m_python.Get());
        if (!interpreter)
            return;
        // The probed copy and its buffer are the interpreter's while earlier work still runs.
        if (interpreter->IsBusy()) {
            ReportPythonBusy();
            return;
        }
        // The session's copy is cloned on the first run and kept in the session, so later runs
        // reuse the clone instead of copying the document for each frame.
        CRefcountPtr<ThermoDocProbedData> copy = m_session->GetPythonProbedCopy();
        if (!copy) {
            copy = m_session->GetProbedDocCopy()->Clone();
            m_session->SetPythonProbedCopy(copy);
        }
        // The code runs after this pass has returned, so it works on a clone and not on the
        // caller's frame.
        const CThermoPtr image = frame->Clone(false, true);
        const CRefcountPtr<ThermoDocProbeTempBuffer> buffer = m_session->GetPythonProbeTempBuffer();
        const CRefcountPtr<ProbedThermoImage> probed =
            CreateProbedThermoDoc(copy.Get(), image.Get(), buffer.Get(), 0);
        std::unique_ptr<PythonCallEnv> env = CreateProbedThermoImagePythonCallEnv(probed, ImageVariableName);
        // Compiled code takes precedence; the function name is used when there is none. Queueing
        // can still be refused although the interpreter was idle at the check above, and the frame
        // is then skipped in the same way.
        const bool queued = m_code ? interpreter->RunAsync(m_code, std::move(env))
                                   : interpreter->CallAsync(m_function, std::move(env));
        if (!queued)
            ReportPythonBusy();
    }

private:
    CRefcountPtr<ProcessControlSession> m_session;
    CRefcountPtr<Python> m_python;
    CString m_function;
    PythonCodePtr m_code;
};

// ---- Routine -----------------------------------------------------------------------------------

ActionRoutinePython::ActionRoutinePython(PythonActionKind kind)
    : m_kind(kind), m_params(std::make_unique<PythonActionRoutineParams>())
{}

ActionRoutinePython::~ActionRoutinePython() = default;

CString ActionRoutinePython::GetScript() const
{
    return m_params->script;
}

void ActionRoutinePython::SetScript(const CString& script)
{
    m_params->script = script;
}

CString ActionRoutinePython::GetTypeId() const
{
    return TypeIdOf(m_kind);
}

CString ActionRoutinePython::GetTypeDisplayName() const
{
    return DisplayNameOf(m_kind);
}

CString ActionRoutinePython::GetDescription() const
{
    // A function name is shown whole, but a script may span many lines, so just its shortened
    // first line goes into the description.
    if (m_kind == PythonActionCall)
        return CString("Call python function: ") + m_params->script;
    return CString("Run python script: ") + ShortenToFirstLine(m_params->script);
}

QWidget* ActionRoutinePython::CreateOptionsDialog(QWidget* parent, const ActionConstIO&)
{
    // The callback writes into the parameters through a plain this pointer, so the routine must
    // outlive the dialog's use of it.
    return new PythonActionDialog(
        m_kind, m_params->script, [this](const CString& text) { m_params->script = text; }, parent);
}

bool ActionRoutinePython::ValidateOptions(QWidget* page)
{
    auto* dialog = dynamic_cast<PythonActionDialog*>(page);
    if (!dialog)
        return !m_params->script.IsEmpty();
    const CString text = dialog->GetText();
    CString message;
    // An empty message means the text is accepted. A non-empty script passes here without a syntax
    // check, which waits for Activate; a function's module is looked up in the general scripts
    // folder and checked again on activation. On a problem the stored text stays unchanged.
    if (text.IsEmpty())
        message = m_kind == PythonActionCall ? "Enter the name of the function to call (module.function)."
                                             : "Enter the script to run.";
    else if (m_kind == PythonActionCall)
        ResolvePythonFunctionModule(text, GetPythonScriptsFolder(), message);
    if (!message.IsEmpty()) {
        dialog->ShowProblem(message);
        return false;
    }
    m_params->script = text;
    return true;
}

void ActionRoutinePython::Activate(const ActionIO& io)
{
    // Everything that can throw a CCustomException here comes before the lock, so a failed
    // activation leaves m_python and m_code as they were.
    PythonInterpreter* interpreter = FindPythonInterpreter(io.python);
    if (!io.python || !interpreter)
        throw CCustomException("Action needs python interpreter.");
    PythonCodePtr code;
    const CString text = m_params->script;
    if (m_kind == PythonActionScript) {
        // Compiled once here and shared by the executions, so a syntax error shows up at
        // activation and not on each frame.
        code = interpreter->Compile(QByteArray::fromStdString(text.GetString()), "<action script>");
        if (!code)
            throw CCustomException("Script compilation error. See messages window for details.");
        SystemLog::Instance().Info(CString("Python action runs the script: ") + ShortenToFirstLine(text),
                                   CDateTime::GetUTCSystemTime());
    } else {
        CString message;
        // The resolved path serves just as a yes or no; the later call goes by the name itself.
        if (ResolvePythonFunctionModule(text, ScriptsFolderOf(io.python), message).isEmpty())
            throw CCustomException(message);
        SystemLog::Instance().Info(CString("Python action calls the function ") + text,
                                   CDateTime::GetUTCSystemTime());
    }
    // For a call, code is still null here, and CreateExecutionObject relies on that to pass the
    // function name.
    const CLock2 lock(m_mutex);
    m_python = io.python;
    m_code = std::move(code);
}

void ActionRoutinePython::Deactivate()
{
    const CLock2 lock(m_mutex);
    m_code.reset();
    m_python = nullptr;
}

bool ActionRoutinePython::CreateExecutionObject(ProcessControlSession* session,
                                                CRefcountPtr<ActionRoutineExe>& execution) const
{
    CRefcountPtr<Python> python;
    PythonCodePtr code;
    {
        // Both members are copied under one lock, so the interpreter and the code come from the
        // same activation. A null interpreter means the routine is not active, and no execution is
        // made.
        const CLock2 lock(m_mutex);
        python = m_python;
        code = m_code;
    }
    if (!python)
        return false;
    // For a script the name is left empty; for a call the code is null.
    execution = new ExeObject(session, python, code ? CString() : m_params->script, code);
    return true;
}

void ActionRoutinePython::SaveImpl(IOStream& out) const
{
    CalvetroActionRoutine::SaveImpl(out);
    // The kind is not part of this block: m_kind is const and set by the constructor, so the
    // routine must be created with the right type before loading.
    out.BeginBlock("params");
    out.WriteStr("script", m_params->script);
    out.EndBlock();
}

void ActionRoutinePython::BeforeLoadImpl(IIStream& in)
{
    CalvetroActionRoutine::BeforeLoadImpl(in);
    // Cleared first, so that a stream without the script key yields an empty text and not the one
    // held before.
    m_params->script = CString();
}

bool ActionRoutinePython::LoadImpl(IIStream& in, const CString& key)
{
    if (CalvetroActionRoutine::LoadImpl(in, key))
        return true;
    if (key != "params")
        return false;
    in.EnterBlock();
    CString inner;
    // Unknown keys must have their values skipped, or the next ReadKey would start in the middle
    // of a value.
    while (in.ReadKey(inner)) {
        if (inner == "script")
            m_params->script = in.ReadStr();
        else
            in.SkipValue();
    }
    return true;
}

// ---- Factory and helpers -------------------------------------------------------------------------

void ActionRoutinePythonFactory::GetTypeIds(std::vector<CString>& ids) const
{
    ids.emplace_back(ActionRoutinePython::CallTypeId);
    ids.emplace_back(ActionRoutinePython::ScriptTypeId);
}

CString ActionRoutinePythonFactory::GetTypeDisplayName(const CString& typeId) const
{
    if (typeId == ActionRoutinePython::CallTypeId)
        return DisplayNameOf(PythonActionCall);
    if (typeId == ActionRoutinePython::ScriptTypeId)
        return DisplayNameOf(PythonActionScript);
    return {};
}

// An unknown type id returns false and leaves routine untouched.
bool ActionRoutinePythonFactory::CreateRoutine(const CString& typeId,
                                               CRefcountPtr<ActionRoutine>& routine) const
{
    if (typeId == ActionRoutinePython::CallTypeId)
        routine = new ActionRoutinePython(PythonActionCall);
    else if (typeId == ActionRoutinePython::ScriptTypeId)
        routine = new ActionRoutinePython(PythonActionScript);
    else
        return false;
    return true;
}

// The class name comes from the Python bridge and the variable name from ImageVariableName, so a
// script's hint ends with "local variable named 'img'.".
CString GetPythonActionHint(int kind)
{
    const CString quotedClass = CString("'") + GetProbedThermoImagePythonClassName() + "'";
    CString hint;
    if (kind == PythonActionCall)
        hint.Format(
            "Module with the function must be placed in the 'scripts' directory.\n%s instance is passed "
            "as function parameter.",
            quotedClass.GetString());
    else if (kind == PythonActionScript)
        hint.Format("%s instance is passed as local variable named %s.", quotedClass.GetString(),
                    (CString("'") + ImageVariableName + "'").GetString());
    else
        hint = "?no hint?";
    return hint;
}

// Can be reached on every triggering frame while long code runs, hence the aggregated error under
// a fixed id in place of separate log entries.
void ReportPythonBusy()
{
    SystemLog& log = SystemLog::Instance();
    const CDateTime now = CDateTime::GetUTCSystemTime();
    log.RepeatedError(PythonBusyErrorId, "Python interpreter is busy, action skipped.", now);
    log.SetErrorState(PythonBusyErrorBit);
}

} // namespace tessaro
