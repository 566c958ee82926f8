// The "python" condition on the real interpreter: evaluation never waits, the state is that of the
// last finished run, and a new run is queued only once the last has ended.
#include "platform/bridges/ActionConditionPython.h"
#include "PythonTestSupport.h"
#include "platform/bridges/EmbeddedPython.h"
#include "platform/zentaro/ActionIO.h"
#include "platform/zentaro/RealtimeFactory.h"
#include "platform/zentaro/ThermoProbeValueSource.h"
#include "tests/common/TestImages.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Evaluates a condition against a real interpreter, frame by frame, and checks the state that
// comes back: 1 for true, 0 for false, -1 while undefined. The fixture puts the test process's
// interpreter into an ActionIO, EvaluateAt wraps a frame of one temperature in a context, and
// Settle waits until the queued run has ended. An evaluation answers from the run before it and
// queues the next, so a test evaluates, settles and evaluates again to see a result.
class ActionConditionPythonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_interpreter = &test::TestInterpreter(m_dir.path(), m_log, test::TestExtensionModules());
        m_python = new EmbeddedPython(*m_interpreter);
        m_io.python = m_python.Get();
    }
    void TearDown() override
    {
        // The interpreter outlives the test, while its sink writes into m_log, a member of the
        // fixture. Work has to end before the sink is removed and the log destroyed.
        EXPECT_TRUE(m_interpreter->WaitIdle(30000));
        m_interpreter->SetOutput(nullptr);
    }

    // Evaluates the condition at a frame whose pixels all have the temperature.
    int EvaluateAt(ActionConditionPython& condition, double temperature, bool withInterpreter = true)
    {
        // This reference to the frame ends with the call, possibly before the queued run starts,
        // so the run cannot rely on the caller to keep the image.
        const CThermoPtr frame = test::RawImageOfTemperatures(4, 3, [=](int, int) { return temperature; });
        ActionConditionContext context;
        context.frame = frame.Get();
        context.values = &m_values;
        context.io = withInterpreter ? &m_io : nullptr;
        return condition.Evaluate(context);
    }
    void Settle() { ASSERT_TRUE(m_interpreter->WaitIdle(30000)); }

    QTemporaryDir m_dir;
    test::PythonOutputLog m_log;
    PythonInterpreter* m_interpreter = nullptr;
    CRefcountPtr<Python> m_python;
    ActionIO m_io;
    EmptyThermoProbeValueSource m_values;
};

TEST_F(ActionConditionPythonTest, TheStateIsThatOfTheLastFinishedRun)
{
    const CRefcountPtr<ActionCondition> created =
        RealtimeFactory::Instance().GetActionConditionFactory().Create("python");
    ASSERT_TRUE(created);
    EXPECT_EQ(created->GetTraits(), ActionFunction::TraitPython);
    auto& condition = static_cast<ActionConditionPython&>(*created);
    condition.SetCode("result = img.temperature(1, 1) > 50\n");

    EXPECT_EQ(EvaluateAt(condition, 80.0, false), -1); // no interpreter: undefined, nothing runs
    EXPECT_FALSE(condition.IsRunning());

    EXPECT_EQ(EvaluateAt(condition, 80.0), -1); // undefined before the first run has ended
    Settle();
    EXPECT_EQ(EvaluateAt(condition, 20.0), 1); // the hot frame's run; the cold one is queued
    Settle();
    // The run queued at 20.0 has ended by now, and 20 > 50 gives 0.
    EXPECT_EQ(EvaluateAt(condition, 20.0), 0);
    Settle();

    condition.Reset();
    EXPECT_EQ(condition.GetLastState(), -1);
}

TEST_F(ActionConditionPythonTest, ANewRunIsQueuedOnlyWhenTheLastHasEnded)
{
    ActionConditionPython condition;
    // The counter sits in builtins because the condition's code and the main module's scripts both
    // reach it there. The sleep keeps the first run going while the five evaluations below pass.
    condition.SetCode("import builtins, time\n"
                      "builtins.condition_runs = getattr(builtins, 'condition_runs', 0) + 1\n"
                      "time.sleep(0.2)\n"
                      "result = True\n");
    ASSERT_TRUE(m_interpreter->RunScriptAsync("import builtins\nbuiltins.condition_runs = 0\n"));
    Settle();
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(EvaluateAt(condition, 20.0), -1);
    EXPECT_TRUE(condition.IsRunning());
    Settle();
    EXPECT_EQ(EvaluateAt(condition, 20.0), 1);
    Settle();
    // Of the five evaluations in the loop only the first queued a run, and the one after Settle
    // queued the second, hence "runs 2"; a run for each evaluation would give 6.
    ASSERT_TRUE(m_interpreter->RunScriptAsync("import builtins\nprint('runs', builtins.condition_runs)\n"));
    Settle();
    EXPECT_NE(m_log.Joined(PythonInterpreter::OutputText).Find("runs 2"), -1)
        << m_log.Joined(PythonInterpreter::OutputText).GetString();
}

TEST_F(ActionConditionPythonTest, ResultsThatAreNoTruthLeaveTheStateUndefined)
{
    const struct
    {
        const char* code;
        int state;
    } cases[] = {
        {"result = 1\n", 1},    {"result = []\n", 0},     {"result = None\n", -1},
        {"other = True\n", -1}, {"result = 1 / 0\n", -1},
    };
    for (const auto& c : cases) {
        // A fresh condition starts undefined, so no state carries over from the case before. Its
        // first evaluation only queues the run, and the second one reads the result.
        ActionConditionPython condition;
        condition.SetCode(c.code);
        EvaluateAt(condition, 20.0);
        Settle();
        EXPECT_EQ(EvaluateAt(condition, 20.0), c.state) << c.code;
        Settle();
    }
    // The exception goes to the error output; the state alone could not tell it from a result of
    // None.
    EXPECT_NE(m_log.Joined(PythonInterpreter::OutputError).Find("ZeroDivisionError"), -1);
}

} // namespace
} // namespace tessaro
