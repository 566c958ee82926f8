#pragma once
// ActionConditionPython (type "python", trait Python): a condition decided by Python code. The
// code sees the frame as the variable "img" (a ProbedThermoImage of the frame, without analysis
// objects) and sets "result": true or false make the state 1 or 0; None, or no "result", leave it
// undefined, as does an error in the code (reported with its traceback).
//
// Evaluation never waits for Python: the code runs on the interpreter's thread, and the state is
// that of the last finished run (undefined before the first). A new run is queued only once the
// last has finished; while the interpreter is busy with other work the state stays as it was.
// Without an interpreter in the set's devices the state is undefined.
//
// Options: "code" (text). Registered with the real-time library's condition types at start-up.
#include "platform/zentaro/ActionCondition.h"

#include <memory>

namespace tessaro {

class ActionConditionPython final : public ActionCondition
{
public:
    static constexpr const char* TypeId = "python";
    // The variables the code sees and sets.
    static constexpr const char* ImageVariable = "img";
    static constexpr const char* ResultVariable = "result";

    ActionConditionPython();
    ~ActionConditionPython() override;

    const CString& GetCode() const { return m_code; }
    void SetCode(const CString& code) { m_code = code; }

    CString GetTypeId() const override { return TypeId; }
    int GetTraits() const override { return TraitPython; }
    int Evaluate(const ActionConditionContext& context) override;
    // Forgets the state; a run still going on leaves none behind.
    void Reset() override;
    void SaveOptions(IOStream& out) const override;
    void LoadOptions(IIStream& in) override;
    CString DescribeOptions(const ThermoProbeNameConverter& converter) const override;
    // The code dialog (ActionConditionPythonDialog).
    bool EditUI(QWidget* parent, ProbedThermoImage* image, const ActionIO& io, bool edit) override;

    // The state of the last finished run and whether a run is queued or going on (tests).
    struct Runs;
    int GetLastState() const;
    bool IsRunning() const;

private:
    CString m_code;
    std::shared_ptr<Runs> m_runs; // shared with the queued run, which may end after the condition
};

// The text the code dialog shows below the code.
CString GetPythonConditionHint();

} // namespace tessaro
