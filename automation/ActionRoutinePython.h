#pragma once
// ActionRoutinePython: the Python action. Kind "python_call" calls a function "module.function"
// of a module file in the scripts folder; kind "python_script" runs a script stored in the action.
// Either gets the triggering frame as a probed image: the function as its argument, the script as
// the variable "img". The code runs on the shared interpreter's own thread; when the interpreter
// is still busy, the execution is skipped and reported (ReportPythonBusy).
//
// Activation (start of the action controller) needs the interpreter, compiles a script (a syntax
// error fails it) or checks the function's module file, and logs what the action runs;
// deactivation forgets the interpreter and the compiled code. Parameters are stored under "params"
// with the one key "script" (the function name or the script).
//
// Reference counted. m_mutex guards the interpreter and the compiled code between activation and
// deactivation (user-interface thread) and the making of executions (frame worker).
#include "automation/CalvetroActionRoutine.h"
#include "platform/bridges/PythonInterpreter.h"
#include "platform/dravune/Lock.h"
#include "platform/zentaro/ActionRoutineFactory.h"

#include <memory>

namespace tessaro {

class Python;

enum PythonActionKind : int
{
    PythonActionCall = 0,
    PythonActionScript = 1,
};

struct PythonActionRoutineParams
{
    CString script; // the function name (call) or the script source
};

class ActionRoutinePython final : public CalvetroActionRoutine
{
public:
    static constexpr const char* CallTypeId = "python_call";
    static constexpr const char* ScriptTypeId = "python_script";

    explicit ActionRoutinePython(PythonActionKind kind);
    ~ActionRoutinePython() override;

    PythonActionKind GetKind() const { return m_kind; }
    CString GetScript() const;
    void SetScript(const CString& script);

    CString GetTypeId() const override;
    CString GetTypeDisplayName() const override;
    int GetTraits() const override { return TraitPython; }
    CString GetDescription() const override;
    QWidget* CreateOptionsDialog(QWidget* parent, const ActionConstIO& io) override;
    // With the page: its text must not be empty and, for a call, name a module file that can be
    // used (the message names its path); it is then taken. Without: whether the text is set.
    bool ValidateOptions(QWidget* page) override;
    // Throws CCustomException: "Action needs python interpreter.", "Script compilation error. See
    // messages window for details.", or why a function's module file cannot be used.
    void Activate(const ActionIO& io) override;
    void Deactivate() override;

protected:
    void SaveImpl(IOStream& out) const override;
    void BeforeLoadImpl(IIStream& in) override;
    bool LoadImpl(IIStream& in, const CString& key) override;
    bool CreateExecutionObject(ProcessControlSession* session,
                               CRefcountPtr<ActionRoutineExe>& execution) const override;

private:
    class ExeObject;

    const PythonActionKind m_kind;
    mutable CMutex m_mutex; // guards m_python and m_code
    std::unique_ptr<PythonActionRoutineParams> m_params;
    CRefcountPtr<Python> m_python;
    PythonCodePtr m_code;
};

class ActionRoutinePythonFactory final : public ActionRoutineFactory
{
public:
    void GetTypeIds(std::vector<CString>& ids) const override;
    CString GetTypeDisplayName(const CString& typeId) const override;
    bool CreateRoutine(const CString& typeId, CRefcountPtr<ActionRoutine>& routine) const override;
};

// The hint the action's page shows for the kind.
CString GetPythonActionHint(int kind);
// Logs "Python interpreter is busy, action skipped." as aggregated error 8 and sets error-state
// bit 8.
void ReportPythonBusy();

} // namespace tessaro
