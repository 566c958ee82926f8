/*
 * Submits compiled code, calls of functions in script files and main-module scripts to the
 * embedded interpreter, then checks the files they write, the text they print and the errors
 * reported. Work runs asynchronously, so a test submits, waits with WaitIdle and then reads the
 * log. The fixture's tests share one interpreter, each with its own temporary scripts folder and
 * log, and those that change the time limit set it back. Two plain tests cover the shortening of
 * code to a line and the parsing of function names, which need no interpreter.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "PythonTestSupport.h"
#include "platform/bridges/ProbedThermoImagePython.h"
#include "platform/bridges/PythonScripts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaro {
namespace {

class PythonInterpreterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_python = &test::TestInterpreter(m_dir.path(), m_log, test::TestExtensionModules());
    }
    void TearDown() override
    {
        // The sink holds the address of m_log, so running work has to end before the sink is
        // removed and the fixture destroyed.
        EXPECT_TRUE(m_python->WaitIdle(30000));
        m_python->SetOutput(nullptr);
    }
    QString Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    bool WriteScript(const char* name, const QByteArray& text)
    {
        return test::WriteTextFile(Path(name), text);
    }
    // A file that cannot be opened reads as an empty string, so a script that wrote nothing fails
    // the comparison in the test.
    QString ReadBack(const char* name) const
    {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }
    // Makes an environment in which the code finds the image under the name img. The submitting
    // calls take ownership of it, so each call needs a new one.
    std::unique_ptr<PythonCallEnv> SpotImage(double value)
    {
        return CreateProbedThermoImagePythonCallEnv(
            CRefcountPtr<ProbedThermoImage>(new test::OneSpotProbedImage(value)), "img");
    }

    QTemporaryDir m_dir;
    test::PythonOutputLog m_log;
    PythonInterpreter* m_python = nullptr;
};

TEST(ShortenToFirstLine, KeepsOneLineAndCutsAtTheFirstBreak)
{
    const struct
    {
        const char* text;
        // The mark " ..." is added only when a break was found. A break at the very start leaves
        // an empty first line, hence " ..." alone.
        const char* shortened;
    } cases[] = {
        {"", ""},
        {"print(img)", "print(img)"},
        {"a = 1\nb = 2\nc = 3", "a = 1 ..."},
        {"a = 1\r\nb = 2", "a = 1 ..."},
        {"a = 1\rb = 2", "a = 1 ..."},
        {"\nsecond", " ..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortenToFirstLine(c.text), CString(c.shortened)) << c.text;
}

TEST(PythonFunctionName, OnlyTwoIdentifiersJoinedByOneDot)
{
    const struct
    {
        const char* name;
        // Only the form counts here: "os.system" is valid, and whether the scripts folder has such
        // a module is decided later. "a.b.c" has a dot too many, "1m.f" starts with a digit, and
        // "../x.f" would lead out of the folder.
        bool valid;
    } cases[] = {
        {"module.function", true}, {"_m2.f_3", true}, {"os.system", true}, {"a.b.c", false},
        {"module", false},         {".f", false},     {"m.", false},       {"1m.f", false},
        {"m.f()", false},          {"../x.f", false}, {"m .f", false},     {"m.f;import os", false},
    };
    for (const auto& c : cases) {
        CString module;
        CString function;
        EXPECT_EQ(ParsePythonFunctionName(c.name, module, function), c.valid) << c.name;
    }
}

TEST_F(PythonInterpreterTest, ModuleFilesThatAreNoReadableRegularFileAreRefusedNamingThePath)
{
    ASSERT_TRUE(WriteScript("good.py", "def f(img):\n    pass\n"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.py"));
    // Opening a FIFO for reading normally blocks until a writer comes, so this one has to be
    // refused without such an open, or the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo.py")).constData(), 0600), 0);
    // A link is judged by its target: this one leads to a regular file and is accepted, the next
    // leads to a folder and is refused.
    ASSERT_TRUE(QFile::link(Path("good.py"), Path("linked.py")));
    ASSERT_TRUE(QFile::link(Path("folder.py"), Path("linkedfolder.py")));
    ASSERT_TRUE(WriteScript("locked.py", "def f(img):\n    pass\n"));
    // Mode 0 leaves a regular file that an ordinary user cannot read, so the check has to cover
    // access as well as the kind of file.
    ASSERT_EQ(::chmod(QFile::encodeName(Path("locked.py")).constData(), 0), 0);

    const struct
    {
        const char* function;
        bool accepted;
        const char* named; // a part of the message: the path it names
    } cases[] = {
        {"good.f", true, ""},
        {"linked.f", true, ""},
        {"folder.f", false, "folder.py"},
        {"linkedfolder.f", false, "linkedfolder.py"},
        {"fifo.f", false, "fifo.py"},
        {"missing.f", false, "missing.py"},
        {"os.system", false, "os.py"},
        {"a.b.c", false, "a.b.c"},
        {"locked.f", ::geteuid() == 0, "locked.py"}, // the superuser reads every file
    };
    for (const auto& c : cases) {
        CString message;
        const QString path = ResolvePythonFunctionModule(c.function, m_dir.path(), message);
        EXPECT_EQ(!path.isEmpty(), c.accepted) << c.function;
        if (!c.accepted) {
            EXPECT_NE(message.Find(c.named), -1) << message.GetString();
            // Each refusal names the scripts folder as well, even that of "a.b.c", which is no
            // valid function name.
            EXPECT_NE(message.Find(QFile::encodeName(m_dir.path()).constData()), -1) << message.GetString();
        }
    }

    // A refused module is reported when called, and the call does not reach the standard library.
    ASSERT_TRUE(m_python->CallAsync("os.system", SpotImage(1.0)));
    ASSERT_TRUE(m_python->WaitIdle(30000));
    // CallAsync returned true although the module is refused, so the refusal shows only in the
    // error output.
    EXPECT_NE(m_log.Joined(PythonInterpreter::OutputError).Find("os.py"), -1);
}

TEST_F(PythonInterpreterTest, AFunctionOfTheScriptsFolderReceivesTheProbedImage)
{
    // The path becomes part of the Python source, between single quotes, in the bytes of the file
    // system's encoding.
    const QByteArray out = QFile::encodeName(Path("out.txt"));
    ASSERT_TRUE(
        WriteScript("probe.py", "import calv_test\n"
                                "def spot(img):\n"
                                "    with open(" +
                                    ("'" + out + "'") +
                                    ", 'w') as f:\n"
                                    "        f.write('%r %r %r %d' % (img.value('Sp1'), img.value('Sp9'),\n"
                                    "                 img.measurements('Sp1'), calv_test.twice(21)))\n"
                                    "    print('spot done')\n"));
    ASSERT_TRUE(m_python->CallAsync("probe.spot", SpotImage(36.625)));
    ASSERT_TRUE(m_python->WaitIdle(30000));
    // 36.625 is 293/8 and has an exact binary form, so it must come back unaltered. The unknown
    // probe Sp9 gives None, Sp1 has the one measurement code 0, and twice(21) shows that the
    // extension module can be imported.
    EXPECT_EQ(ReadBack("out.txt"), QStringLiteral("36.625 None [0] 42"));
    // Joined adds a newline to each entry, so this match means one entry whose text no longer has
    // the newline that print wrote.
    EXPECT_EQ(m_log.Joined(PythonInterpreter::OutputText), CString("spot done\n"));
    EXPECT_EQ(m_log.Joined(PythonInterpreter::OutputError), CString());

    // A changed module file (its size differs) is loaded again.
    ASSERT_TRUE(WriteScript("probe.py", "def spot(img):\n    print('changed', img.probe_count(0))\n"));
    ASSERT_TRUE(m_python->CallAsync("probe.spot", SpotImage(1.0)));
    ASSERT_TRUE(m_python->WaitIdle(30000));
    // The 1 is the number of type 0 probes in the image, so the new code also got a working img.
    EXPECT_NE(m_log.Joined(PythonInterpreter::OutputText).Find("changed 1"), -1);
}

TEST_F(PythonInterpreterTest, AStoredScriptSeesImgAndHandsBackItsVariables)
{
    const PythonCodePtr code = m_python->Compile("hot = img.value('Sp1') > 30\nname = type(img).__name__\n");
    ASSERT_TRUE(code);
    std::unique_ptr<PythonCallEnv> env = SpotImage(31.5);
    // PyObject_IsTrue gives 0 or 1, or -1 on an error, so a remaining -1 means that the callback
    // never ran or the test of the value failed.
    std::atomic<int> hot{-1};
    std::string name;
    // Receives the dictionary of the script's variables after the run. PyDict_GetItemString lends
    // its reference, so nothing is released here, and these calls need the interpreter lock held
    // by whoever invokes the callback. The lambda captures locals by reference, so WaitIdle must
    // return before they are read or go out of scope.
    env->SetFinished([&](PythonObject* variables) {
        hot = PyObject_IsTrue(PyDict_GetItemString(variables, "hot"));
        name = PyUnicode_AsUTF8(PyDict_GetItemString(variables, "name"));
    });
    ASSERT_TRUE(m_python->RunAsync(code, std::move(env)));
    ASSERT_TRUE(m_python->WaitIdle(30000));
    EXPECT_EQ(hot.load(), 1);
    EXPECT_EQ(name, GetProbedThermoImagePythonClassName());
}

TEST_F(PythonInterpreterTest, ErrorsAreReportedWithTracebackAndCompileErrorsNameTheLine)
{
    // A syntax error yields a null code object and is reported before Compile returns, so the log
    // is read without a wait.
    EXPECT_FALSE(m_python->Compile("a = 1\nb = (\n"));
    const CString compileError = m_log.Joined(PythonInterpreter::OutputError);
    EXPECT_NE(compileError.Find("line 2"), -1) << compileError.GetString();
    EXPECT_NE(compileError.Find("SyntaxError"), -1) << compileError.GetString();

    ASSERT_TRUE(WriteScript("broken.py", "def inner():\n    return 1 / 0\n\ndef run(img):\n    inner()\n"));
    ASSERT_TRUE(m_python->CallAsync("broken.run", SpotImage(1.0)));
    ASSERT_TRUE(m_python->WaitIdle(30000));
    const CString error = m_log.Joined(PythonInterpreter::OutputError);
    EXPECT_NE(error.Find("broken.run"), -1) << error.GetString();
    EXPECT_NE(error.Find("Traceback"), -1) << error.GetString();
    EXPECT_NE(error.Find("ZeroDivisionError"), -1) << error.GetString();
    EXPECT_NE(error.Find("line 2, in inner"), -1) << error.GetString();

    // A name that the module does not define, or defines as no function.
    ASSERT_TRUE(WriteScript("values.py", "limit = 3\n"));
    // The first name is missing from the module and the second is the int 3, which cannot be
    // called. Searching for the full name keeps the first error from satisfying the second check.
    for (const char* name : {"values.nothing", "values.limit"}) {
        ASSERT_TRUE(m_python->CallAsync(name, SpotImage(1.0)));
        ASSERT_TRUE(m_python->WaitIdle(30000));
        EXPECT_NE(m_log.Joined(PythonInterpreter::OutputError).Find(name), -1) << name;
    }
}

TEST_F(PythonInterpreterTest, CodeRunningPastTheLimitIsStoppedAndTheInterpreterRefusesWorkMeanwhile)
{
    m_python->SetTimeLimitMs(150);
    // The count belongs to the shared interpreter and may include overruns of earlier tests, so
    // only the difference is checked.
    const int overruns = m_python->GetOverrunCount();
    // The loop catches what an ordinary error handler catches, and is stopped all the same.
    const PythonCodePtr code =
        m_python->Compile("while True:\n    try:\n        pass\n    except Exception:\n"
                          "        pass\n");
    ASSERT_TRUE(code);
    ASSERT_TRUE(m_python->RunAsync(code, nullptr));
    // The loop cannot end by itself, so the interpreter stays busy until the 150 ms are over. Each
    // form of work is refused at once with false instead of waiting for its turn.
    EXPECT_TRUE(m_python->IsBusy());
    EXPECT_FALSE(m_python->RunAsync(code, nullptr));
    EXPECT_FALSE(m_python->CallAsync("any.call", SpotImage(1.0)));
    EXPECT_FALSE(m_python->RunScriptAsync("pass"));
    ASSERT_TRUE(m_python->WaitIdle(30000));
    EXPECT_EQ(m_python->GetOverrunCount(), overruns + 1);
    const CString overrun = m_log.Joined(PythonInterpreter::OutputOverrun);
    // The report names the code by its first line, shortened as in the ShortenToFirstLine cases,
    // together with the limit it passed.
    EXPECT_NE(overrun.Find("while True: ..."), -1) << overrun.GetString();
    EXPECT_NE(overrun.Find("150 ms"), -1) << overrun.GetString();

    // The interpreter takes work again, and the stop reaches no later work.
    m_python->SetTimeLimitMs(PythonInterpreter::DefaultTimeLimitMs);
    // The sleep of 300 ms is twice the former limit, so this script would be cut short if that
    // limit were still in force.
    ASSERT_TRUE(m_python->RunScriptAsync("import time\ntime.sleep(0.3)\nprint('after')\n"));
    ASSERT_TRUE(m_python->WaitIdle(30000));
    EXPECT_NE(m_log.Joined(PythonInterpreter::OutputText).Find("after"), -1);
}

TEST_F(PythonInterpreterTest, ScriptsOfTheMainModuleKeepTheirNames)
{
    ASSERT_TRUE(m_python->RunScriptAsync("shared_value = 5\n"));
    ASSERT_TRUE(m_python->WaitIdle(30000));
    // The second script reads a name set by the first, so both must run in one namespace, and 5 *
    // 2 gives 10. With end='' the output has no final newline, yet it must still be reported.
    ASSERT_TRUE(m_python->RunScriptAsync("print('shared', shared_value * 2, end='')\n"));
    ASSERT_TRUE(m_python->WaitIdle(30000));
    EXPECT_EQ(m_log.Joined(PythonInterpreter::OutputText), CString("shared 10\n"));
}

TEST_F(PythonInterpreterTest, QueuedScriptsWaitBehindRunningWorkAndAnInterruptionEndsIt)
{
    EXPECT_FALSE(m_python->InterruptRunning()) << "nothing runs";
    // A loop that only its time limit or an interruption ends; the limit is far off.
    m_python->SetTimeLimitMs(120000);
    const int overruns = m_python->GetOverrunCount();
    ASSERT_TRUE(m_python->RunScriptAsync("print('looping')\nwhile True:\n    pass\n"));
    // Once it runs, nothing else waits.
    for (int attempt = 0; attempt < 3000 && m_log.Joined(PythonInterpreter::OutputText).IsEmpty(); ++attempt)
        m_python->WaitIdle(10);
    // The printed line proves that the loop's script has left the queue, so all MaxWaitingWork
    // places behind it are free. It also shows that output arrives while a script is still
    // running.
    ASSERT_EQ(m_log.Joined(PythonInterpreter::OutputText), CString("looping\n"));
    // Scripts queue behind it, in order, up to the bound; the frame worker's forms stay refused.
    for (std::size_t i = 0; i < PythonInterpreter::MaxWaitingWork; ++i)
        EXPECT_TRUE(
            m_python->QueueScript(QByteArray("print('queued', ") + QByteArray::number(qulonglong(i)) + ")\n"))
            << i;
    EXPECT_FALSE(m_python->QueueScript("print('one too many')\n"));
    EXPECT_FALSE(m_python->RunScriptAsync("pass"));
    EXPECT_FALSE(m_python->CallAsync("any.call", SpotImage(1.0)));
    // Interrupted once its code runs: the interruption reaches only the running loop.
    bool interrupted = false;
    // While InterruptRunning finds nothing to interrupt it returns false; the comma expression
    // then waits up to 10 ms and yields false, so the loop tries again, for about 30 s at most.
    for (int attempt = 0; attempt < 3000 && !interrupted; ++attempt)
        interrupted = m_python->InterruptRunning() || (m_python->WaitIdle(10), false);
    ASSERT_TRUE(interrupted);
    ASSERT_TRUE(m_python->WaitIdle(30000));
    m_python->SetTimeLimitMs(PythonInterpreter::DefaultTimeLimitMs);
    EXPECT_EQ(m_python->GetOverrunCount(), overruns) << "the interruption ended it, not the limit";
    CString expected = "looping\n";
    for (std::size_t i = 0; i < PythonInterpreter::MaxWaitingWork; ++i)
        expected += FormatString("queued %d\n", int(i));
    // The exact text shows that each queued script ran once and in order after the interruption,
    // and that the refused "one too many" never ran.
    EXPECT_EQ(m_log.Joined(PythonInterpreter::OutputText), expected);
    // The interruption appears under the name TimeLimitExceeded although no limit was passed; the
    // unchanged overrun count is what tells the two apart.
    EXPECT_NE(m_log.Joined(PythonInterpreter::OutputError).Find("TimeLimitExceeded"), -1);
}

} // namespace
} // namespace tessaro
