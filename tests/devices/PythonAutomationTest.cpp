// Python automation on the real interpreter, in-process: the controller holds the interpreter only
// when something needs Python, runs the start and exit scripts, and a stop that waits too long
// logs, interrupts the script and goes on; the module "calv_util" writes to the event log and sets
// its error bit; live frames keep the camera's rate while a start script runs; the stored
// configuration is outside input.
#include "app/Project.h"
#include "app/SystemLog.h"
#include "automation/ActionRoutinePython.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/SysLogPython.h"
#include "devices/PythonAutomationConfig.h"
#include "devices/PythonController.h"
#include "platform/bridges/EmbeddedPython.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/zentaro/ActionRoutineSet.h"
#include "platform/zentaro/SimulatedThermoSource.h"
#include "tests/app/LogRecorder.h"
#include "tests/devices/PythonConfigReader.h"
#include "tests/platform/bridges/PythonTestSupport.h"
#include "tests/platform/zentaro/FrameCollector.h"
#include "tests/platform/zentaro/KeptInputs.h"
#include "tests/platform/zentaro/ManualFramePacer.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace tessaro {
namespace {

// ---- The gate a start script waits at ----------------------------------------------------------

// "calv_gate": enter() tells the test the script runs; opened() answers whether the test let it
// go. Neither releases the interpreter lock, so a script polling opened() holds it throughout.
struct ScriptGate
{
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    std::atomic<bool> open{false};
};

ScriptGate& TheScriptGate()
{
    static ScriptGate gate;
    return gate;
}

PyObject* ScriptGateEnter(PyObject*, PyObject*)
{
    {
        const std::scoped_lock lock(TheScriptGate().mutex);
        TheScriptGate().entered = true;
    }
    TheScriptGate().changed.notify_all();
    Py_RETURN_NONE;
}

PyObject* ScriptGateOpened(PyObject*, PyObject*)
{
    return PyBool_FromLong(TheScriptGate().open.load() ? 1 : 0);
}

const PythonExtensionFunction ScriptGateFunctions[] = {
    {"enter", ScriptGateEnter}, {"opened", ScriptGateOpened}, {nullptr, nullptr}};

// The program's module "calv_util" and the test's gate: the interpreter of this test process is
// made with this table whichever test comes first.
const PythonExtensionModule* PythonAutomationTestModules()
{
    static const PythonExtensionModule table[] = {
        GetSysLogPythonExtensionModules()[0], {"calv_gate", ScriptGateFunctions}, {nullptr, nullptr}};
    return table;
}

// ---- The fixture -------------------------------------------------------------------------------

class PythonAutomationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ProcessControlMode::Environment env;
        env.tickMs = [] { return std::int64_t(0); };
        env.pumpMessages = [](int) {};
        env.createPython = [this] {
            ++m_created;
            return CreateEmbeddedPython(PythonAutomationTestModules(), m_output.Sink());
        };
        m_mode = std::make_unique<ProcessControlMode>(env);
        m_interpreter = &test::TestInterpreter(m_dir.path(), m_output, PythonAutomationTestModules());
        m_session = new ProcessControlSession();
        SystemLog::Instance().ClearErrorState(~0u);
    }
    void TearDown() override
    {
        m_controller.Stop();
        EXPECT_TRUE(m_interpreter->WaitIdle(30000));
        m_interpreter->SetOutput(nullptr);
        m_interpreter->SetTimeLimitMs(PythonInterpreter::DefaultTimeLimitMs);
        SystemLog::Instance().ClearErrorState(~0u);
    }

    // Runs a script in the interpreter's main module and waits (bounded) until it has ended; the
    // event-log entries it made on the interpreter's thread are then delivered.
    void RunAndWait(const char* script)
    {
        ASSERT_TRUE(m_interpreter->QueueScript(QByteArray(script)));
        ASSERT_TRUE(m_interpreter->WaitIdle(30000));
        QCoreApplication::processEvents();
    }

    bool MaySeeInterpreter()
    {
        CRefcountPtr<Python> python;
        const bool held = m_mode->GetPython(python);
        m_mode->ReleasePython(python);
        return held;
    }

    static PythonAutomationConfig TwoScripts(const char* start, const char* exit)
    {
        PythonAutomationConfig config;
        config.startScript = start;
        config.exitScript = exit;
        return config;
    }

    static bool HoldsText(const std::vector<CString>& texts, const char* part)
    {
        return std::any_of(texts.begin(), texts.end(),
                           [part](const CString& text) { return text.Find(part) >= 0; });
    }

    QTemporaryDir m_dir;
    test::PythonOutputLog m_output;
    test::LogRecorder m_log;
    int m_created = 0;
    std::unique_ptr<ProcessControlMode> m_mode;
    PythonInterpreter* m_interpreter = nullptr;
    CRefcountPtr<ProcessControlSession> m_session;
    PythonController m_controller; // stops before the mode goes
};

TEST_F(PythonAutomationTest, TheInterpreterIsHeldOnlyForScriptsOrAPythonAction)
{
    // Nothing needs Python: no interpreter is made.
    m_controller.Start(*m_mode, *m_session, PythonAutomationConfig());
    EXPECT_FALSE(m_controller.IsRunning());
    EXPECT_EQ(m_created, 0);
    EXPECT_FALSE(MaySeeInterpreter());

    // A Python action alone: the interpreter is held, no script runs.
    CRefcountPtr<ActionRoutine> routine(new ActionRoutinePython(PythonActionScript));
    m_session->GetRoutineSet()->Add(routine);
    m_controller.Start(*m_mode, *m_session, PythonAutomationConfig());
    EXPECT_TRUE(m_controller.IsRunning());
    EXPECT_EQ(m_created, 1);
    m_controller.RunStartScript();
    EXPECT_FALSE(m_interpreter->IsBusy());
    m_controller.Stop();
    EXPECT_FALSE(MaySeeInterpreter()) << "the mode drops its interpreter with the last use";
    EXPECT_TRUE(HoldsText(m_log.infos, "Python thread started."));
    EXPECT_TRUE(HoldsText(m_log.infos, "Python thread stopped."));
    EXPECT_TRUE(m_log.errors.empty());
}

TEST_F(PythonAutomationTest, StartAndExitScriptsRunAroundTheRun)
{
    m_controller.Start(*m_mode, *m_session,
                       TwoScripts("import calv_util\ncalv_util.WriteToSysLog(0, 'start \u00e9t\u00e9')\n",
                                  "calv_util.WriteToSysLog(0, 'exit')\n"));
    ASSERT_TRUE(m_controller.IsRunning());
    EXPECT_EQ(m_created, 1);
    m_controller.RunStartScript();
    ASSERT_TRUE(m_interpreter->WaitIdle(30000));
    m_controller.Stop();
    EXPECT_FALSE(m_interpreter->IsBusy()) << "the stop waited for the exit script";
    QCoreApplication::processEvents();
    // In order, and the UTF-8 text as it was written.
    std::vector<CString> infos = m_log.infos;
    const auto at = [&](const char* text) { return std::find(infos.begin(), infos.end(), CString(text)); };
    ASSERT_NE(at("start \u00e9t\u00e9"), infos.end());
    ASSERT_NE(at("exit"), infos.end());
    EXPECT_LT(at("start \u00e9t\u00e9"), at("exit"));
    EXPECT_THROW(
        {
            m_controller.Start(*m_mode, *m_session, TwoScripts("pass", ""));
            m_controller.Start(*m_mode, *m_session, TwoScripts("pass", ""));
        },
        CException);
}

TEST_F(PythonAutomationTest, WriteToSysLogLogsByKindAndRefusesBadArguments)
{
    struct Case
    {
        const char* call;
        int logKind;         // SystemLog kind of the entry, -1: none
        bool repeated;       // aggregated under id 1024
        const char* refused; // the exception's text, null: none
    };
    const Case cases[] = {
        {"calv_util.WriteToSysLog(0, 'kind zero')", SystemLog::kindInformation, false, nullptr},
        {"calv_util.WriteToSysLog(1, 'kind one')", SystemLog::kindWarning, false, nullptr},
        {"calv_util.WriteToSysLog(2, 'kind two')", SystemLog::kindError, false, nullptr},
        {"calv_util.WriteToSysLog(3, 'kind three')", SystemLog::kindError, true, nullptr},
        {"calv_util.WriteToSysLog(4, 'kind four')", SystemLog::kindError, true, nullptr},
        {"calv_util.WriteToSysLog(5, 'kind five')", -1, false, "invalid arguments error"},
        {"calv_util.WriteToSysLog(-1, 'kind minus')", -1, false, "invalid arguments error"},
        {"calv_util.WriteToSysLog('0', 'not a kind')", -1, false, "invalid arguments error"},
        {"calv_util.WriteToSysLog(0)", -1, false, "invalid arguments error"},
        {"calv_util.SysLogErrorState('on')", -1, false, "invalid arguments error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        SystemLog& log = SystemLog::Instance();
        log.ClearErrorState(~0u);
        m_log.infos.clear();
        m_log.warnings.clear();
        m_log.errors.clear();
        const QByteArray script =
            QByteArray("import calv_util\ntry:\n    ") + c.call +
            "\n    print('answered', 'fine')\nexcept Exception as e:\n    print('raised', e)\n";
        const std::size_t printed = m_output.Entries().size();
        RunAndWait(script.constData());
        const auto entries = m_output.Entries();
        ASSERT_EQ(entries.size(), printed + 1);
        EXPECT_EQ(entries.back().second,
                  CString(c.refused ? CString("raised ") + c.refused : CString("answered fine")));
        if (c.logKind < 0) {
            EXPECT_TRUE(m_log.infos.empty() && m_log.warnings.empty() && m_log.errors.empty());
            EXPECT_EQ(log.GetRepeatedErrorCount(), 0u);
            continue;
        }
        // An aggregated error keeps its entry while error bit 1024 stays, and goes with it.
        EXPECT_EQ(log.GetRepeatedErrorCount(), c.repeated ? 1u : 0u);
        log.SetErrorState(SysLogPythonErrorBit);
        log.ClearErrorState(~SysLogPythonErrorBit);
        EXPECT_EQ(log.GetRepeatedErrorCount(), c.repeated ? 1u : 0u);
        log.FlushRepeatedErrors(CDateTime::GetUTCSystemTime());
        log.ClearErrorState(SysLogPythonErrorBit);
        EXPECT_EQ(log.GetRepeatedErrorCount(), 0u);
        const std::vector<CString>& got = c.logKind == SystemLog::kindInformation ? m_log.infos
                                          : c.logKind == SystemLog::kindWarning   ? m_log.warnings
                                                                                  : m_log.errors;
        const std::size_t all = m_log.infos.size() + m_log.warnings.size() + m_log.errors.size();
        ASSERT_EQ(all, 1u);
        EXPECT_NE(got.front().Find("kind "), -1);
    }
}

TEST_F(PythonAutomationTest, SysLogErrorStateSetsAndClearsBit1024)
{
    SystemLog& log = SystemLog::Instance();
    log.SetErrorState(2);
    RunAndWait("import calv_util\ncalv_util.SysLogErrorState(1)\n");
    EXPECT_EQ(log.GetErrorState(), 2u | SysLogPythonErrorBit);
    RunAndWait("calv_util.SysLogErrorState(0)\n");
    EXPECT_EQ(log.GetErrorState(), 2u) << "only its own bit is cleared";
    RunAndWait("calv_util.SysLogErrorState(-7)\n");
    EXPECT_EQ(log.GetErrorState(), 2u | SysLogPythonErrorBit) << "any non-zero flag sets it";
}

TEST_F(PythonAutomationTest, AnExitScriptPastTheStopLimitIsInterruptedAndTheNextRunWorks)
{
    // The interpreter's own limit is the safety net should the interruption come before the
    // script started; the stop's short limit is what this checks.
    m_controller.SetStopWaitMs(300);
    m_controller.Start(*m_mode, *m_session, TwoScripts("", "while True:\n    pass\n"));
    ASSERT_TRUE(m_controller.IsRunning());
    m_interpreter->SetTimeLimitMs(20000); // after the start, which sets the program's limit
    m_controller.Stop();
    EXPECT_FALSE(m_controller.IsRunning());
    EXPECT_FALSE(MaySeeInterpreter());
    EXPECT_TRUE(HoldsText(m_log.errors, "Python thread takes too long to stop, it will be terminated."));
    EXPECT_TRUE(HoldsText(m_log.infos, "Python thread stopped."));
    ASSERT_TRUE(m_interpreter->WaitIdle(30000)) << "the interrupted script ended";

    m_controller.SetStopWaitMs(PythonController::DefaultStopWaitMs);
    m_controller.Start(*m_mode, *m_session,
                       TwoScripts("import calv_util\ncalv_util.WriteToSysLog(0, 'second run')\n", ""));
    m_controller.RunStartScript();
    m_controller.Stop();
    QCoreApplication::processEvents();
    EXPECT_TRUE(HoldsText(m_log.infos, "second run"));
    EXPECT_EQ(m_log.errors.size(), 1u) << "the second stop ended in time";
}

// The frame worker stand-in: every frame read is offered to the interpreter the way a Python
// action offers its work, which is refused while a script runs.
class PythonFrameWorker final : public test::FrameCollector
{
public:
    PythonFrameWorker(double fps, PythonInterpreter& interpreter)
        : FrameCollector(fps), m_interpreter(interpreter)
    {}
    void OnThreadMessage(const ThreadMessage& message) override
    {
        const std::size_t before = FrameCount();
        FrameCollector::OnThreadMessage(message);
        const std::size_t after = FrameCount();
        {
            const std::scoped_lock lock(m_mutex);
            for (std::size_t i = before; i < after; ++i)
                ++(m_interpreter.RunScriptAsync("pass") ? m_accepted : m_refused);
        }
        m_offered.notify_all();
    }
    // Waits (bounded) until that many frames have been handled and offered.
    bool WaitForOffers(int count)
    {
        std::unique_lock lock(m_mutex);
        return m_offered.wait_for(lock, std::chrono::seconds(20),
                                  [&] { return m_accepted + m_refused >= count; });
    }
    int Accepted()
    {
        const std::scoped_lock lock(m_mutex);
        return m_accepted;
    }
    int Refused()
    {
        const std::scoped_lock lock(m_mutex);
        return m_refused;
    }

private:
    PythonInterpreter& m_interpreter;
    std::mutex m_mutex; // guards the counts
    std::condition_variable m_offered;
    int m_accepted = 0;
    int m_refused = 0;
};

TEST_F(PythonAutomationTest, LiveFramesKeepTheCameraRateWhileAStartScriptRuns)
{
    // The script holds the interpreter lock without a switch for as long as it runs: a worker that
    // took the lock or waited for the interpreter would stop the frames.
    TheScriptGate().open = false;
    TheScriptGate().entered = false;
    // Whatever fails below, the script is let go: a stop cannot interrupt code that holds the
    // interpreter lock without a switch.
    struct OpenOnExit
    {
        ~OpenOnExit() { TheScriptGate().open = true; }
    } openOnExit;
    m_controller.Start(*m_mode, *m_session,
                       TwoScripts("import sys, calv_gate\nsys.setswitchinterval(1000)\ncalv_gate.enter()\n"
                                  "while not calv_gate.opened():\n    pass\nsys.setswitchinterval(0.005)\n",
                                  ""));
    m_interpreter->SetTimeLimitMs(120000); // after the start, which sets the program's limit
    m_controller.RunStartScript();
    {
        std::unique_lock lock(TheScriptGate().mutex);
        ASSERT_TRUE(TheScriptGate().changed.wait_for(lock, std::chrono::seconds(30),
                                                     [] { return TheScriptGate().entered; }));
    }

    constexpr int Fps = 25;
    constexpr int Frames = 50;
    PythonFrameWorker worker(Fps, *m_interpreter);
    SimulatedThermoSource camera;
    const auto pacer = std::make_shared<test::ManualFramePacer>();
    camera.SetPacer(pacer);
    ASSERT_TRUE(camera.Connect({{"Width", "32"}, {"Height", "24"}, {"FrameRate", "25"}}, 0));
    ASSERT_TRUE(camera.StartAcquisition(worker.Buffer()));
    // One frame period after the other, each handled before the next is due: the worker keeps
    // the camera's pace (a full frame buffer would drop frames of a worker that fell behind).
    int handled = 0;
    while (handled < Frames && pacer->Step(1) && worker.WaitForOffers(handled + 1))
        ++handled;
    camera.StopAcquisition();
    TheScriptGate().open = true; // the script ends: whatever happened, nothing stays blocked
    ASSERT_EQ(handled, Frames);

    const std::vector<CThermoPtr> frames = worker.Frames();
    ASSERT_EQ(frames.size(), std::size_t(Frames));
    const std::int64_t period = 1000000 / Fps;
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_NEAR(double(frames[i]->GetCameraTimeStamp() - frames[i - 1]->GetCameraTimeStamp()),
                    double(period), 1.0)
            << i;
    EXPECT_EQ(worker.Refused(), Frames) << "the interpreter was busy with the script for every frame";
    EXPECT_EQ(worker.Accepted(), 0);

    m_controller.Stop();
    EXPECT_TRUE(m_log.errors.empty());
}

// ---- The stored configuration ------------------------------------------------------------------

TEST(PythonAutomationConfig, KeptReaderInputsKeepTheReaderRules)
{
    test::ReplayKeptInputs("tests/devices/python_config_corpus", test::ReadPythonConfig);
}

TEST(PythonAutomationConfig, ABrokenConfigFailsTheAutomaticStartWithItsError)
{
    const CRefcountPtr<SettingsProfile> section =
        Project::Instance().GetSection(PythonAutomationConfig::SectionName);
    ASSERT_TRUE(section->SetString(PythonAutomationConfig::ConfigKey, "PythonAutomationConfig {"));
    test::LogRecorder log;
    PythonController controller;
    CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
    EXPECT_FALSE(PythonAutomationAutoStart(controller, *session));
    EXPECT_FALSE(controller.IsRunning());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors.front().Find("Python auto-start failed. Error:\n'"), 0);
    section->DeleteValue(PythonAutomationConfig::ConfigKey);
}

} // namespace
} // namespace tessaro
