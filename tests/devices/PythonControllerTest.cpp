// The Python controller holds the mode's interpreter while something in the session needs Python,
// and gives it back at the stop.
#include "devices/PythonController.h"
#include "automation/ActionRoutinePython.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "platform/bridges/ActionConditionPython.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionImageHeader.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionRoutineSet.h"
#include "platform/zentaro/Python.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Starts and stops a controller on three sessions, one without any need for Python, one with a
// Python routine and one with a Python condition. The fake interpreter counts its live instances
// in an int of the test, which shows from outside whether the mode still owns one. All three
// rounds share one mode, so each Stop has to bring the count back to 0 before the next round.
class CountedPython final : public Python
{
public:
    explicit CountedPython(int& alive) : m_alive(alive) { ++m_alive; }
    ~CountedPython() override { --m_alive; }
    bool RunAsync(const QByteArray&) override { return true; }
    bool WaitAsyncOperationsOver(int) override { return true; }

private:
    int& m_alive;
};

TEST(PythonController, HoldsTheInterpreterOnlyWhileTheSessionNeedsPython)
{
    int alive = 0;
    ProcessControlMode::Environment env;
    env.tickMs = [] { return std::int64_t(0); };
    env.pumpMessages = [](int) {};
    // Declared before the mode, the captured counter outlives any interpreter the mode might still
    // hold when it is destroyed.
    env.createPython = [&] { return CRefcountPtr<Python>(new CountedPython(alive)); };
    ProcessControlMode mode(env);

    enum Need
    {
        None,
        Routine,
        Condition,
    };
    for (const Need need : {None, Routine, Condition}) {
        CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
        // This condition is in every session, so the round None also shows that having a condition
        // is not enough to create an interpreter.
        CRefcountPtr<ActionCondition> plain(new ActionConditionImageHeader());
        plain->SetName("Marked");
        session->GetConditionSet()->Add(plain);
        CRefcountPtr<ActionRoutine> routine(new ActionRoutinePython(PythonActionCall));
        if (need == Routine)
            session->GetRoutineSet()->Add(routine);
        if (need == Condition) {
            CRefcountPtr<ActionCondition> python(new ActionConditionPython());
            python->SetName("Scripted");
            session->GetConditionSet()->Add(python);
        }
        PythonController controller;
        controller.Start(mode, *session, PythonAutomationConfig());
        EXPECT_EQ(controller.IsRunning(), need != None) << need;
        EXPECT_EQ(alive, need != None ? 1 : 0) << need;
        // A second Start on a running controller throws. The count of 0 after the single Stop
        // shows that the refused call kept no reference.
        if (need != None)
            EXPECT_THROW(controller.Start(mode, *session, PythonAutomationConfig()), CException);
        controller.Stop();
        EXPECT_FALSE(controller.IsRunning());
        EXPECT_EQ(alive, 0) << need; // the mode drops the interpreter with its last use
    }
}

} // namespace
} // namespace tessaro
