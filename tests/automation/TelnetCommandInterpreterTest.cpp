// The telnet commands of a remote operator, sent with netcat to the daemon on a free loopback port:
// the replies of every command form, a load through the real automatic start, a stop while
// automation mode is off, and loads refused while work is unsaved or the setup dialog is open.
#include "automation/TelnetCommandInterpreter.h"

#include "automation/ProjectSiteTestSupport.h"
#include "platform/vossik/TelnetDaemon.h"

#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

namespace tessaro::test {
namespace {

TEST(TelnetCommandInterpreter, SplitsTheCommandWord)
{
    const struct
    {
        const char* line;
        const char* command;
        const char* arguments;
    } cases[] = {
        {"  list   projects  ", "list", "projects"},
        {"load\tmy project ", "load", "my project"},
        {"stop", "stop", ""},
        {"   ", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        CString command;
        CString arguments;
        TelnetCommandInterpreter::SplitTelnetCommand(c.line, command, arguments);
        EXPECT_EQ(command, c.command);
        EXPECT_EQ(arguments, c.arguments);
    }
}

// A site with a telnet daemon on a free loopback port whose commands work on it.
class TelnetSite : public ProjectSite
{
public:
    TelnetSite() : ProjectSite(QByteArray()), interpreter(Commands())
    {
        TelnetDaemonSettings settings;
        settings.enabled = true;
        settings.port = 0;
        EXPECT_TRUE(interpreter.StartDaemon(settings));
    }

    TelnetCommandInterpreter::Environment Commands()
    {
        TelnetCommandInterpreter::Environment env;
        env.project = project.get();
        env.mode = mode.get();
        env.autoStart = [this](const CString& name) { Start(name); };
        env.stopAutomation = [this] { StopAutomationAndAcquisition(*mode); };
        return env;
    }

    // What the daemon answers the lines, once the answer ends with `last` (bounded in time); the
    // event loop runs meanwhile, so deferred commands answer too. The client keeps its sending
    // side open until then, as a telnet client does.
    QByteArray Talk(const QByteArray& lines, const QByteArray& last)
    {
        QProcess nc;
        nc.start(QStringLiteral("nc"),
                 {"-w", "10", "127.0.0.1", QString::number(interpreter.GetDaemon()->GetPort())});
        EXPECT_TRUE(nc.waitForStarted(5000));
        nc.write(lines);
        QByteArray output;
        QElapsedTimer bound;
        bound.start();
        while (!output.endsWith(last) && nc.state() != QProcess::NotRunning && bound.elapsed() < 15000) {
            QCoreApplication::processEvents();
            nc.waitForReadyRead(10);
            output += nc.readAllStandardOutput();
        }
        nc.kill();
        nc.waitForFinished(5000);
        return output + nc.readAllStandardOutput();
    }

    TelnetCommandInterpreter interpreter;
};

TEST(TelnetCommandInterpreter, AnswersEveryCommandForm)
{
    TelnetSite site;
    const QByteArray listed = site.Talk("  list   projects  \r\n", "200 OK.\r\n");
    for (const char* name : {"a\r\n", "b\r\n", "base\r\n"})
        EXPECT_TRUE(listed.contains(name)) << name;
    EXPECT_TRUE(listed.endsWith("\r\n200 OK.\r\n")) << listed.constData();
    EXPECT_EQ(listed.count("\r\n"), 4);

    FullLogRecorder log;
    EXPECT_EQ(site.Talk("LIST projects\r\n"
                        "list\r\n"
                        "list all\r\n"
                        "load\r\n"
                        "load    \r\n"
                        "load a/b\r\n"
                        "load ../x\r\n"
                        "load c:x\r\n"
                        "load nosuch\r\n"
                        "stop\r\n"
                        "stop now\r\n"
                        "\r\n"
                        "frobnicate x\x01y\r\n",
                        "frobnicate\r\n"),
              "400 Unknown command: LIST\r\n"
              "400 Invalid list command args. Usage: list projects\r\n"
              "400 Invalid list command args. Usage: list projects\r\n"
              "400 Invalid load command args. Usage: load <project name>\r\n"
              "400 Invalid load command args. Usage: load <project name>\r\n"
              "404 File Not Found\r\n"
              "404 File Not Found\r\n"
              "404 File Not Found\r\n"
              "404 File Not Found\r\n"
              "400 Invalid stop command args. Usage: stop automation\r\n"
              "400 Invalid stop command args. Usage: stop automation\r\n"
              "400 Unknown command: frobnicate\r\n");
    // Unknown lines are logged (the empty one is not), control characters masked.
    ProjectSite::Pump();
    EXPECT_EQ(log.Count("I: Unknown telnet command: LIST projects."), 1);
    EXPECT_EQ(log.Count("I: Unknown telnet command: frobnicate x?y."), 1);
    EXPECT_EQ(std::count_if(log.entries.begin(), log.entries.end(),
                            [](const CString& entry) { return entry.Find("Unknown telnet command") >= 0; }),
              2);
    // Nothing of that ran anything.
    EXPECT_EQ(site.project->GetName(), "a");
    EXPECT_FALSE(site.mode->IsAutomationModeRunning());
}

TEST(TelnetCommandInterpreter, LoadsAProjectThroughTheAutomaticStartAndStops)
{
    TelnetSite site;
    // Automation mode is off: the stop is carried out all the same.
    EXPECT_EQ(site.Talk("stop automation\r\n", "stopped.\r\n"), "200 Automation mode stopped.\r\n");

    FullLogRecorder log;
    EXPECT_EQ(site.Talk("load B\r\n", "loaded.\r\n"), "200 The File has been successfully loaded.\r\n");
    EXPECT_EQ(site.project->GetName(), "b");
    EXPECT_TRUE(site.mode->IsAutomationModeRunning());
    ASSERT_NE(ProjectSite::Supply(), nullptr);
    EXPECT_TRUE(ProjectSite::Supply()->IsRunning());
    EXPECT_EQ(log.Count("I: Loading project 'B' by external command."), 1);
    EXPECT_EQ(log.Count("I: Project 'B' was successfully started."), 1);

    EXPECT_EQ(site.Talk("stop automation\r\n", "stopped.\r\n"), "200 Automation mode stopped.\r\n");
    EXPECT_FALSE(site.mode->IsAutomationModeRunning());
    EXPECT_EQ(ProjectSite::Supply(), nullptr);
    EXPECT_EQ(log.Count("I: Automation mode is stopped by external command."), 1);
}

TEST(TelnetCommandInterpreter, RefusesALoadThatWouldLoseWorkOrMeetTheSetupDialog)
{
    enum Blocker
    {
        UnsavedProject,
        UnsavedImage,
        SetupOpen,
    };
    const struct
    {
        const char* name;
        Blocker blocker;
        const char* reason;
    } cases[] = {
        {"unsaved project", UnsavedProject,
         "The project or the live image has unsaved changes: save them before loading a project."},
        {"unsaved image", UnsavedImage,
         "The project or the live image has unsaved changes: save them before loading a project."},
        {"setup dialog open", SetupOpen,
         "The automation setup dialog is open: close it before loading a project."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TelnetSite site;
        std::uint32_t token = 0;
        if (c.blocker == UnsavedProject)
            site.project->GetSection("Notes")->SetInt("Changed", 1);
        else if (c.blocker == UnsavedImage) {
            // Changes of a live image (an empty document has nothing to lose).
            ASSERT_NO_THROW(site.Start("a"));
            site.document->SetModifiedFlag(true);
        } else
            ASSERT_TRUE(site.mode->BeginSetup(token));
        FullLogRecorder log;
        EXPECT_EQ(site.Talk("load b\r\n", "project.\r\n"),
                  QByteArray("500 Project loading failed.\r\n") + c.reason + "\r\n");
        EXPECT_EQ(site.project->GetName(), "a");
        EXPECT_EQ(log.Count("E: Project 'b' loading failed."), 1);
        if (token)
            site.mode->EndSetup(token);
    }
}

} // namespace
} // namespace tessaro::test
