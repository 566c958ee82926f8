// The Python action on the real interpreter: a function of the scripts folder and a stored script
// get the frame's probed image; activation compiles scripts and checks module files; a busy
// interpreter skips the execution with the aggregated error.
#include "automation/ActionRoutinePython.h"
#include "acquisition/CalvetroActionRoutineExe.h"
#include "app/SystemLog.h"
#include "app/SystemLogOutput.h"
#include "automation/CalvetroActionRoutineFactory.h"
#include "automation/ProcessControlSession.h"
#include "automation/PythonActionDialog.h"
#include "common/ClippedControls.h"
#include "corrections/ThermoDocProbedDataCopy.h"
#include "platform/bridges/EmbeddedPython.h"
#include "platform/bridges/PythonScripts.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionImageHeader.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionRoutineDialog.h"
#include "probes/ProbedThermoDoc.h"
#include "tests/platform/bridges/PythonTestSupport.h"
#include "tests/platform/zentaro/KeptInputs.h"
#include "tests/platform/zentaro/RoutineSetReader.h"
#include "tests/probes/ProbeFixtureDocument.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Keeps the messages of the system log in arrival order, each with its kind, so that a test can
// look for a piece of text later. The log is given only the address of this object, so it has to
// be detached before the object goes away; TearDown does that.
class RecordingOutput final : public SystemLogOutput
{
public:
    void MessageOutput(int kind, const CString& text, const CDateTime&, const CDateTime&) override
    {
        entries.emplace_back(kind, text);
    }
    void ShowUp() override {}
    void ClearOutput() override {}
    void SetColor(std::uint32_t, std::uint32_t) override {}
    // Find gives the position of the part or -1, so a match at position 0 counts as well.
    bool Holds(const char* part) const
    {
        for (const auto& entry : entries)
            if (entry.second.Find(part) >= 0)
                return true;
        return false;
    }

    std::vector<std::pair<int, CString>> entries;
};

// Joins a document with probes, the test interpreter, a control session and a recording log
// output. A test makes a routine with Active, stores the document snapshot with AttachMonitor,
// runs the frame passes with Trigger, waits for the interpreter and then compares the file the
// script wrote with SpotOfFrame.
class ActionRoutinePythonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can rely
        // on the folder and the shown frame.
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_fixture.shown);
        m_fixture.AddObjects();
        // The temporary folder serves as the scripts folder, which is why "monitor.spot" finds the
        // monitor.py that a test writes there. The interpreter comes as a reference from the test
        // support and is not owned by the fixture.
        m_interpreter = &test::TestInterpreter(m_dir.path(), m_log);
        m_python = new EmbeddedPython(*m_interpreter);
        m_session = new ProcessControlSession();
        SystemLog::Instance().SetOutput(&m_output);
    }
    void TearDown() override
    {
        // The order matters: a script that still runs could write to m_log, so the interpreter
        // must be idle before its output is detached and the fixture's members are destroyed.
        EXPECT_TRUE(m_interpreter->WaitIdle(30000));
        m_interpreter->SetOutput(nullptr);
        SystemLog::Instance().SetOutput(nullptr);
        // The error state belongs to the log singleton and outlives a test. Clearing all bits
        // keeps the busy error of one test from showing up in the next.
        SystemLog::Instance().ClearErrorState(~0u);
    }

    // The condition monitor's snapshot of the document, as it stores it when it attaches.
    void AttachMonitor() { m_session->SetProbedDocCopy(new ThermoDocProbedDataCopy(&m_fixture.document)); }

    // The text is "module.function" for a call and the source itself for a script. Activate
    // reports a refusal by throwing, so a routine returned from here has been activated.
    CRefcountPtr<ActionRoutinePython> Active(PythonActionKind kind, const CString& text)
    {
        CRefcountPtr<ActionRoutinePython> routine(new ActionRoutinePython(kind));
        routine->SetScript(text);
        ActionIO io;
        io.python = m_python.Get();
        routine->Activate(io);
        return routine;
    }

    // Pass 1 makes the execution, pass 2 queues the code.
    void Trigger(const ActionRoutinePython& routine)
    {
        CRefcountPtr<ActionRoutineExe> execution;
        // A failed ASSERT leaves only this helper, not the calling test. The session is passed
        // because the execution depends on the snapshot that AttachMonitor stored in it.
        ASSERT_TRUE(routine.CreateExecution(m_session.Get(), execution));
        auto* exe = dynamic_cast<CalvetroActionRoutineExe*>(execution.Get());
        ASSERT_NE(exe, nullptr);
        // A new execution is not ready yet; it first has to be taken through the frame passes
        // below, in ascending order from 0.
        EXPECT_FALSE(exe->IsReady(1));
        for (int pass = 0; pass <= 2; ++pass)
            exe->OnProcessFramePass(pass, nullptr, m_fixture.document.GetThermo());
    }

    // What the frame's spot "point A" measures, read directly.
    double SpotOfFrame()
    {
        // Takes its own snapshot and builds its own probed image, so the expected value does not
        // depend on the interpreter or on the session's copy.
        CRefcountPtr<ThermoDocProbedData> data(new ThermoDocProbedDataCopy(&m_fixture.document));
        const CRefcountPtr<ProbedThermoImage> probed =
            CreateProbedThermoDoc(data.Get(), m_fixture.document.GetThermo(), nullptr, 0);
        // A missing image or probe gives a null pointer here; the check below then fails the test
        // and 0.0 is returned, without a dereference.
        const ThermoProbe* probe = probed ? probed->FindProbe("point A") : nullptr;
        double value = 0.0;
        EXPECT_TRUE(probe && probe->GetValue(probe->GetDefaultMeasurement(), value));
        return value;
    }

    QString ReadBack(const char* name) const
    {
        QFile file(m_dir.filePath(QString::fromUtf8(name)));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }

    QTemporaryDir m_dir;
    test::ProbeFixtureDocument m_fixture;
    test::PythonOutputLog m_log;
    RecordingOutput m_output;
    PythonInterpreter* m_interpreter = nullptr;
    CRefcountPtr<Python> m_python;
    CRefcountPtr<ProcessControlSession> m_session;
};

TEST_F(ActionRoutinePythonTest, AFunctionOfTheScriptsFolderWritesTheFramesSpotTemperature)
{
    // The encoded path is pasted between single quotes into the Python source, so it must not
    // contain a quote itself.
    const QByteArray out = QFile::encodeName(m_dir.filePath("spot.txt"));
    ASSERT_TRUE(test::WriteTextFile(m_dir.filePath("monitor.py"),
                                    "def spot(image):\n"
                                    "    with open('" +
                                        out +
                                        "', 'w') as f:\n"
                                        "        f.write(repr(image.value('point A')))\n"));
    const CRefcountPtr<ActionRoutinePython> routine = Active(PythonActionCall, "monitor.spot");
    EXPECT_EQ(routine->GetDescription(), CString("Call python function: monitor.spot"));
    AttachMonitor();
    Trigger(*routine);
    // Trigger only queues the code, so the file may be read only after the interpreter has become
    // idle.
    ASSERT_TRUE(m_interpreter->WaitIdle(30000));
    // An exception inside the script does not reach the C++ side; it would appear in the error
    // output. Checking that first shows the cause before the missing file does.
    EXPECT_EQ(m_log.Joined(PythonInterpreter::OutputError), CString());
    ASSERT_FALSE(ReadBack("spot.txt").isEmpty());
    EXPECT_EQ(ReadBack("spot.txt").toDouble(), SpotOfFrame());
    EXPECT_TRUE(m_output.Holds("monitor.spot")); // activation says what the action runs
}

TEST_F(ActionRoutinePythonTest, AStoredScriptSeesImgAndNothingRunsBeforeTheMonitorAttached)
{
    const QByteArray out = QFile::encodeName(m_dir.filePath("script.txt"));
    const CRefcountPtr<ActionRoutinePython> routine =
        Active(PythonActionScript, CString(("with open('" + out +
                                            "', 'a') as f:\n"
                                            "    f.write(repr(img.value('point A')) + '\\n')\n")
                                               .toStdString()));
    // The description shows the first line of the script and then " ...", so the indented second
    // line does not appear in it.
    EXPECT_EQ(routine->GetDescription(),
              CString("Run python script: with open('") + out.constData() + "', 'a') as f: ...");

    Trigger(*routine); // no snapshot of the document yet
    // Queued code would make the interpreter busy or leave a file. Neither happens, so the trigger
    // without a snapshot has queued nothing.
    EXPECT_FALSE(m_interpreter->IsBusy());
    EXPECT_TRUE(ReadBack("script.txt").isEmpty());

    AttachMonitor();
    Trigger(*routine);
    ASSERT_TRUE(m_interpreter->WaitIdle(30000));
    EXPECT_EQ(ReadBack("script.txt").toDouble(), SpotOfFrame());

    // Deactivation takes back what Activate allowed: the same routine and session, which worked a
    // moment ago, now give no execution.
    routine->Deactivate();
    CRefcountPtr<ActionRoutineExe> execution;
    EXPECT_FALSE(routine->CreateExecution(m_session.Get(), execution));
}

TEST_F(ActionRoutinePythonTest, ActivationRefusesWhatCannotRun)
{
    // A folder with the name of a module file: the path exists, but it is not a file, so
    // "folder.run" has to be refused all the same.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.py"));
    const struct
    {
        PythonActionKind kind;
        const char* text;
        bool withInterpreter;
        const char* message; // a part of it
    } cases[] = {
        {PythonActionCall, "monitor.spot", false, "Action needs python interpreter."},
        {PythonActionScript, "pass", false, "Action needs python interpreter."},
        {PythonActionScript, "a = 1\nif a:\nb = 2\n", true,
         "Script compilation error. See messages window for details."},
        {PythonActionCall, "os.system", true, "os.py"},
        {PythonActionCall, "a.b.c", true, "a.b.c"},
        {PythonActionCall, "folder.run", true, "folder.py"},
    };
    for (const auto& c : cases) {
        ActionRoutinePython routine(c.kind);
        routine.SetScript(c.text);
        ActionIO io;
        // A null interpreter must be refused for both kinds, before the text matters: "pass" is a
        // valid script and is still turned down.
        io.python = c.withInterpreter ? m_python.Get() : nullptr;
        try {
            routine.Activate(io);
            // Reached only when Activate returns without throwing. ADD_FAILURE does not end the
            // test, so the remaining rows are still tried.
            ADD_FAILURE() << c.text << " was activated";
        } catch (const CException& e) {
            EXPECT_NE(e.GetErrorMessage().Find(c.message), -1) << e.GetErrorMessage().GetString();
        }
        CRefcountPtr<ActionRoutineExe> execution;
        // A refused routine must also stay unusable afterwards, so a caller that goes on after the
        // exception gets no execution from it.
        EXPECT_FALSE(routine.CreateExecution(m_session.Get(), execution)) << c.text;
    }
    // The compile error names its line in the interpreter's output.
    EXPECT_NE(m_log.Joined(PythonInterpreter::OutputError).Find("line 3"), -1)
        << m_log.Joined(PythonInterpreter::OutputError).GetString();
}

TEST_F(ActionRoutinePythonTest, WhileALongScriptRunsFurtherExecutionsAreSkippedWithTheAggregatedError)
{
    // The script below never ends by itself; the time limit is what stops it and lets WaitIdle
    // return. It has to be set before the script is started.
    m_interpreter->SetTimeLimitMs(300);
    const CRefcountPtr<ActionRoutinePython> routine = Active(PythonActionScript, "while True:\n    pass\n");
    AttachMonitor();
    Trigger(*routine);
    // The two triggers that follow test skipping only if the first script is still running, so the
    // test stops here if it is not.
    ASSERT_TRUE(m_interpreter->IsBusy());
    Trigger(*routine); // returns at once: the frame worker never waits for the interpreter
    Trigger(*routine);
    // Read before the wait, because the skipped trigger itself sets the bit and writes the
    // message, while the first script is still running.
    EXPECT_NE(SystemLog::Instance().GetErrorState() & 8u, 0u);
    EXPECT_TRUE(m_output.Holds("Python interpreter is busy, action skipped."));
    ASSERT_TRUE(m_interpreter->WaitIdle(30000));
    // The script that was stopped is named in the overrun output by its first line and " ...", the
    // same short form as in the description.
    EXPECT_NE(m_log.Joined(PythonInterpreter::OutputOverrun).Find("while True: ..."), -1);
    EXPECT_NE(SystemLog::Instance().GetErrorState() & 8u, 0u); // the bit stays set
}

TEST(ActionRoutinePython, TypesTextsAndStoredParameters)
{
    const ActionRoutinePythonFactory factory;
    std::vector<CString> ids;
    factory.GetTypeIds(ids);
    EXPECT_EQ(ids, (std::vector<CString>{"python_call", "python_script"}));
    EXPECT_EQ(factory.GetTypeDisplayName("python_call"), CString("Python Call"));
    EXPECT_EQ(factory.GetTypeDisplayName("python_script"), CString("Python Script"));
    // An unknown type id gives an empty name, and CreateRoutine below answers it with false
    // instead of an exception.
    EXPECT_EQ(factory.GetTypeDisplayName("email"), CString());
    CRefcountPtr<ActionRoutine> made;
    EXPECT_FALSE(factory.CreateRoutine("email", made));
    // The program's routine factory, which the Actions page offers, ends with the two kinds.
    std::vector<CString> offered;
    CalvetroActionRoutineFactory().GetTypeIds(offered);
    // Makes sure that the iterator two places before the end, used in the next check, lies inside
    // the vector.
    ASSERT_GE(offered.size(), 2u);
    EXPECT_EQ(std::vector<CString>(offered.end() - 2, offered.end()), ids);

    // Kinds 0 and 1 have a hint each; 7 stands for a value outside the enumeration and gets the
    // fallback text.
    const struct
    {
        int kind;
        const char* hint;
    } hints[] = {
        {0, "Module with the function must be placed in the 'scripts' directory.\n'ProbedThermoImage' "
            "instance is "
            "passed as function parameter."},
        {1, "'ProbedThermoImage' instance is passed as local variable named 'img'."},
        {7, "?no hint?"},
    };
    for (const auto& h : hints)
        EXPECT_EQ(GetPythonActionHint(h.kind), CString(h.hint));

    for (const char* type : {"python_call", "python_script"}) {
        ASSERT_TRUE(factory.CreateRoutine(type, made));
        EXPECT_EQ(made->GetTypeId(), CString(type));
        EXPECT_EQ(made->GetTraits(), ActionRoutine::TraitPython);
        // A routine fresh from the factory has no text and is not valid yet. Validation works with
        // a null page too, so it does not need an open dialog.
        EXPECT_FALSE(made->ValidateOptions(nullptr)); // empty parameter text
        auto* routine = static_cast<ActionRoutinePython*>(made.Get());
        // Three lines, so that the round trip below also shows that line breaks in the parameter
        // survive saving and loading.
        routine->SetScript("line one\nline two\nline three");
        routine->SetTriggerCondition("Hot");
        EXPECT_TRUE(made->ValidateOptions(nullptr));

        COStreamText out;
        made->Save(out);
        CRefcountPtr<ActionRoutine> again;
        ASSERT_TRUE(factory.CreateRoutine(type, again));
        CIStreamText in;
        in.OpenFromData(QByteArray(out.GetString().GetString()), QStringLiteral("routine"));
        CString key;
        // Save writes the type id as the key in front of the parameters. The reader has to take
        // that key first, as it tells which routine to create, and Load then continues from the
        // position after it.
        ASSERT_TRUE(in.ReadKey(key));
        EXPECT_EQ(key, CString(type));
        again->Load(in);
        EXPECT_EQ(static_cast<ActionRoutinePython*>(again.Get())->GetScript(), routine->GetScript());
        EXPECT_EQ(again->TriggerCondition(), CString("Hot"));
        EXPECT_EQ(again->GetDescription(), made->GetDescription());
    }
}

TEST(PythonActionDialog, TheEditWritesTheParametersAndRefusalsNameTheModule)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    // The scripts folder is derived from this variable, so it must be set before
    // GetPythonScriptsFolder is called; the test then works in its temporary folder and not in the
    // user's data.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    ASSERT_TRUE(QDir().mkpath(GetPythonScriptsFolder()));
    ASSERT_TRUE(test::WriteTextFile(GetPythonScriptsFolder() + "/monitor.py", "def spot(img):\n    pass\n"));

    // Declared before the parent widget and therefore destroyed after it, since the page writes
    // its text into this routine.
    ActionRoutinePython routine(PythonActionCall);
    QWidget parent;
    QWidget* page = routine.CreateOptionsDialog(&parent, ActionConstIO());
    auto* dialog = dynamic_cast<PythonActionDialog*>(page);
    ASSERT_NE(dialog, nullptr);
    const struct
    {
        const char* text;
        bool accepted;
        const char* message;
    } cases[] = {
        {"", false, "Enter the name"},
        {"os.system", false, "os.py"},
        {"a.b.c", false, "a.b.c"},
        {"monitor.spot", true, ""},
    };
    for (const auto& c : cases) {
        dialog->LineEdit()->setText(c.text);
        EXPECT_EQ(routine.GetScript(), CString(c.text)); // every change is taken at once
        // Validation gets the page, so a refusal can be shown in its message label. "a.b.c" is
        // refused for its form, "os.system" for the missing module file, and "monitor.spot" passes
        // because monitor.py was written above.
        EXPECT_EQ(routine.ValidateOptions(page), c.accepted) << c.text;
        if (!c.accepted)
            EXPECT_TRUE(dialog->MessageLabel()->text().contains(QString::fromUtf8(c.message)))
                << qPrintable(dialog->MessageLabel()->text());
    }
}

// A Python call chosen in the action dialog after another type, then refused: the dialog grows so
// that the page's hint and the refusals show whole.
TEST(PythonActionDialog, TheHintAndTheRefusalsShowWholeInTheActionDialog)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    CRefcountPtr<ActionConditionSet> conditions(new ActionConditionSet());
    CRefcountPtr<ActionCondition> condition(new ActionConditionImageHeader());
    condition->SetName("Every minute");
    conditions->Add(condition);
    const CalvetroActionRoutineFactory factory;
    ActionRoutineDialog dialog(nullptr, factory, *conditions, ActionConstIO());
    auto* type = dialog.findChild<QComboBox*>(QStringLiteral("routineType"));
    ASSERT_NE(type, nullptr);
    const int call = type->findData(QStringLiteral("python_call"));
    ASSERT_GE(call, 0);
    // Starts on some other type, so that choosing the Python call later is a real change: if it is
    // entry 0 the test starts on 1, otherwise on 0. A combo box sends no change signal when its
    // current index is set again.
    type->setCurrentIndex(call == 0 ? 1 : 0);
    dialog.show();
    // The dialog has to be laid out at the size of the first type before the switch, otherwise it
    // would not have to grow for the hint.
    QApplication::processEvents();
    type->setCurrentIndex(call);
    QApplication::processEvents();
    // The names of the clipped controls are joined into one text and compared with an empty one,
    // so a failure prints which controls are cut off.
    EXPECT_EQ(test::FindClippedControls(dialog).join(QLatin1Char('\n')).toStdString(), "");
    // Looked up only after the type was changed, because the page belongs to the selected type.
    auto* page = dynamic_cast<PythonActionDialog*>(dialog.findChild<QWidget*>(QStringLiteral("optionsPage")));
    ASSERT_NE(page, nullptr);
    for (const char* text : {"", "os.system"}) {
        page->LineEdit()->setText(QString::fromUtf8(text));
        dialog.accept();
        // Showing the message can post new layout requests while events are handled; further
        // rounds give these their turn before the sizes are checked.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        // A widget counts as visible only if its parents are visible too, so this also shows that
        // the refused accept left the dialog open.
        EXPECT_TRUE(page->MessageLabel()->isVisible()) << text;
        EXPECT_EQ(test::FindClippedControls(dialog).join(QLatin1Char('\n')).toStdString(), "") << text;
    }
}

// The kept inputs of the routine-set reader, read with the Python routine types as well.
TEST(ActionRoutinePython, KeptRoutineSetInputsReadWithThePythonTypes)
{
    const CRefcountPtr<CalvetroActionRoutineFactory> factory(
        new CalvetroActionRoutineFactory({new test::NoteRoutineFactory(), new ActionRoutinePythonFactory()}));
    // Feeds the kept inputs through the reader with the note and Python types registered together.
    // The input opened below is also checked for the routines it yields.
    test::ReplayKeptInputs("tests/platform/zentaro/routine_set_corpus",
                           [&](const QByteArray& data) { return test::ReadRoutineSetWith(data, *factory); });

    QFile stored(test::SourcePath("tests/platform/zentaro/routine_set_corpus/python-routines"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    CRefcountPtr<ActionRoutineSet> set(new ActionRoutineSet());
    test::ReadStoredRoutineSet(*set, *factory, CString(stored.readAll().toStdString()));
    // Both routines must be there before they are fetched by index. Their descriptions show that
    // one was read as a call and the other as a script.
    ASSERT_EQ(set->Count(), 2);
    EXPECT_EQ(set->GetRoutine(0)->GetDescription(), CString("Call python function: oven.log_hot_spot"));
    EXPECT_EQ(set->GetRoutine(1)->GetDescription(),
              CString("Run python script: spot = img.value('Sp1') ..."));
}

} // namespace
} // namespace tessaro
