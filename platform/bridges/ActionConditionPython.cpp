/*
 * Lets Python code decide a condition while the frames go on. Evaluate hands a copy of the frame
 * to the interpreter and returns at once with the state that the last finished run left. The
 * callback of the new run, called on the interpreter's thread, stores its state for a later frame.
 * Both sides meet in the Runs record, whose mutex guards the flag that admits one pending run per
 * condition and the generation by which Reset disowns a run already started.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "platform/bridges/ActionConditionPython.h"

#include "platform/bridges/ActionConditionPythonDialog.h"
#include "platform/bridges/EmbeddedPython.h"
#include "platform/bridges/ProbedThermoImagePython.h"
#include "platform/bridges/PythonScripts.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/norvaly/CThermo.h"
#include "platform/zentaro/ActionIO.h"
#include "platform/zentaro/ProbedThermoImage.h"
#include "platform/zentaro/RealtimeFactory.h"
#include "platform/zentaro/ThermoProbeNameConverter.h"

#include <mutex>

namespace tessaro {

// The callback of a queued run holds this record weakly, so a run that outlives its condition
// finds it gone and stores nothing.
struct ActionConditionPython::Runs
{
    std::mutex mutex;             // guards the members below
    int state = -1;               // of the last finished run
    bool running = false;         // a run is queued or going on
    std::uint64_t generation = 0; // Reset drops the result of runs started before it
};

namespace {

// Probe names pass as they are: the frame has no analysis objects to name.
class PlainProbeNames final : public ThermoProbeNameConverter
{
public:
    bool ParseKind(const CString&, int&) const override { return false; }
    CString ToDisplayName(const CString& name) const override { return name; }
    CString ToInternalName(const CString& name) const override { return name; }
    CString MeasurementDisplayName(int) const override { return {}; }
};

// A probed image of one frame without probes: the code reads its pixels.
class FrameProbedImage final : public ProbedThermoImage
{
public:
    explicit FrameProbedImage(CThermoPtr frame) : m_frame(std::move(frame)) {}
    CThermo* GetThermo() override { return m_frame.Get(); }
    ThermoProbe* FindProbeOfType(int, const CString&) override { return nullptr; }
    ThermoProbe* GetProbe(int, int) override { return nullptr; }
    // Finding nothing here makes img.value(name) answer None in the script.
    ThermoProbe* FindProbe(const CString&) override { return nullptr; }
    bool GetProbeMeasurements(const CString&, std::vector<int>&) override { return false; }
    bool GetProbeDefaultMeasurement(const CString&, int*) override { return false; }
    int GetProbeCount(int) override { return 0; }
    const ThermoProbeNameConverter& GetNameConverter() override { return m_names; }

private:
    CThermoPtr m_frame;
    PlainProbeNames m_names;
};

// The state a finished script leaves: 1 or 0 for a true or false "result", -1 otherwise.
int StateOf(PythonObject* variables)
{
    // The interpreter passes null when the code raised an exception or did not start.
    if (!variables || !PyDict_Check(variables))
        return -1;
    PyObject* result = PyDict_GetItemString(variables, ActionConditionPython::ResultVariable); // borrowed
    if (!result || result == Py_None)
        return -1;
    // Python's own truth rules apply: 5 or a non-empty list gives 1, 0 or an empty list gives 0.
    // The answer is negative when the object's truth test itself raises.
    const int truth = PyObject_IsTrue(result);
    if (truth < 0) {
        // RunWork reports an error still set after the callback, so this one is cleared and only
        // leaves the state undefined.
        PyErr_Clear();
        return -1;
    }
    return truth;
}

// The registration happens as this constant is initialised.
const bool Registered = RealtimeFactory::Instance().RegisterActionConditionType(
    ActionConditionPython::TypeId, [] { return CRefcountPtr<ActionCondition>(new ActionConditionPython()); });

} // namespace

ActionConditionPython::ActionConditionPython() : m_runs(std::make_shared<Runs>())
{
    (void)Registered;
}

ActionConditionPython::~ActionConditionPython() = default;

// Returns 1, 0 or -1 without waiting; the frame given here influences the answer of a later call
// at the earliest.
int ActionConditionPython::Evaluate(const ActionConditionContext& context)
{
    PythonInterpreter* interpreter = FindPythonInterpreter(context.io ? context.io->python : nullptr);
    std::uint64_t generation = 0;
    int state = -1; // of the last run finished before this frame
    {
        const std::scoped_lock lock(m_runs->mutex);
        // A pending run, a missing frame or empty code keeps the last state, but without an
        // interpreter the answer is -1 even if an earlier run left 1.
        if (!interpreter || m_runs->running || !context.frame || m_code.IsEmpty())
            return interpreter ? m_runs->state : -1;
        // Claimed under the same lock as the check and before the work is queued, because the
        // callback may clear the flag before RunScriptAsync returns.
        m_runs->running = true;
        generation = m_runs->generation;
        state = m_runs->state;
    }
    // The script runs later on another thread, so it gets a copy of its own.
    const CRefcountPtr<ProbedThermoImage> image(new FrameProbedImage(context.frame->Clone(false, true)));
    std::unique_ptr<PythonCallEnv> env = CreateProbedThermoImagePythonCallEnv(image, ImageVariable);
    std::weak_ptr<Runs> runs = m_runs;
    env->SetFinished([runs, generation](PythonObject* variables) {
        const std::shared_ptr<Runs> kept = runs.lock();
        if (!kept)
            return;
        const int finished = StateOf(variables);
        const std::scoped_lock lock(kept->mutex);
        kept->running = false;
        // The flag above is cleared for an outdated run too, or no further run could start.
        // Example: a run starts at generation 3, Reset makes it 4, and at the end 3 differs from
        // 4, so the state stays -1.
        if (kept->generation == generation)
            kept->state = finished;
    });
    const bool queued =
        interpreter->RunScriptAsync(QByteArray::fromStdString(m_code.GetString()), std::move(env));
    // Refused work is destroyed without its callback being called, so the flag has to be taken
    // back here.
    if (!queued) {
        const std::scoped_lock lock(m_runs->mutex);
        m_runs->running = false; // the interpreter is busy with other work: try at a later frame
    }
    return state;
}

void ActionConditionPython::Reset()
{
    const std::scoped_lock lock(m_runs->mutex);
    // The running flag stays as it is: the old run still occupies the interpreter, and its
    // callback clears the flag.
    ++m_runs->generation;
    m_runs->state = -1;
}

int ActionConditionPython::GetLastState() const
{
    const std::scoped_lock lock(m_runs->mutex);
    return m_runs->state;
}

bool ActionConditionPython::IsRunning() const
{
    const std::scoped_lock lock(m_runs->mutex);
    return m_runs->running;
}

void ActionConditionPython::SaveOptions(IOStream& out) const
{
    out.WriteStr("code", m_code);
}

void ActionConditionPython::LoadOptions(IIStream& in)
{
    CString code;
    CString key;
    while (in.ReadKey(key)) {
        if (key == "code")
            code = in.ReadStr();
        else
            in.SkipValue();
    }
    // Options without a "code" key leave the condition with empty code, which Evaluate does not
    // run.
    m_code = code;
}

CString ActionConditionPython::DescribeOptions(const ThermoProbeNameConverter&) const
{
    return ShortenToFirstLine(m_code);
}

// True means that the code was changed; closing with OK on unchanged text counts as no change.
bool ActionConditionPython::EditUI(QWidget* parent, ProbedThermoImage*, const ActionIO&, bool edit)
{
    ActionConditionPythonDialog dialog(m_code, edit, parent);
    if (dialog.exec() != QDialog::Accepted || !edit || dialog.GetCode() == m_code)
        return false;
    m_code = dialog.GetCode();
    return true;
}

CString GetPythonConditionHint()
{
    CString hint;
    hint.Format(
        "'%s' instance of the frame is passed as local variable named '%s'. Set '%s' to True or False; "
        "None leaves the condition undefined.",
        GetProbedThermoImagePythonClassName(), ActionConditionPython::ImageVariable,
        ActionConditionPython::ResultVariable);
    return hint;
}

} // namespace tessaro
