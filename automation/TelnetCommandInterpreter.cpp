/*
 * Turns the text lines that a telnet daemon delivers into project commands and sends the replies
 * back through the same daemon. A line is split into command word and arguments, then dispatched
 * to one handler per command. Listing answers directly, while loading and stopping check their
 * arguments first and hand the rest to PostWork, which runs it later and only while the
 * interpreter still exists. Daemon events and errors end up in the event log.
 */
#include "automation/TelnetCommandInterpreter.h"

#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/LoadProjectRoutine.h"
#include "automation/ProcessControlMode.h"
#include "automation/RealtimeAutoStart.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/RunLater.h"
#include "platform/framework/Exceptions.h"
#include "platform/vossik/TelnetDaemon.h"

#include <QObject>
#include <QPointer>

#include <vector>

namespace tessaro {

namespace {

// The repeated-error id of daemon errors.
constexpr int TelnetErrorId = 128;

const char* const ListUsage = "400 Invalid list command args. Usage: list projects\r\n";
const char* const LoadUsage = "400 Invalid load command args. Usage: load <project name>\r\n";
const char* const StopUsage = "400 Invalid stop command args. Usage: stop automation\r\n";
const char* const NotFound = "404 File Not Found\r\n";

void LogInfo(const CString& text)
{
    SystemLog::Instance().Info(text, CDateTime::GetUTCSystemTime());
}

} // namespace

TelnetCommandInterpreter::TelnetCommandInterpreter() : TelnetCommandInterpreter(Environment()) {}

// Empty callbacks are replaced by the program's own functions here, so the commands can call both
// without testing them.
TelnetCommandInterpreter::TelnetCommandInterpreter(Environment environment)
    : m_env(std::move(environment)), m_context(std::make_unique<QObject>())
{
    if (!m_env.autoStart) {
        m_env.autoStart = [](const CString& name) {
            RealtimeAutoStart::Instance();
            RunProjectAutoStart(name);
        };
    }
    if (!m_env.stopAutomation) {
        m_env.stopAutomation = [] {
            RealtimeAutoStart::Instance();
            StopAutomationAndAcquisition();
        };
    }
}

TelnetCommandInterpreter::~TelnetCommandInterpreter()
{
    // Must come first: members are destroyed in reverse order of declaration, so m_context would
    // otherwise go while the daemon could still deliver commands that post with it.
    DestroyDaemon();
}

Project& TelnetCommandInterpreter::GetProject() const
{
    // Looked up at each call, so the program's instance is not touched when the environment names
    // a project.
    return m_env.project ? *m_env.project : Project::Instance();
}

ProcessControlMode& TelnetCommandInterpreter::GetMode() const
{
    return m_env.mode ? *m_env.mode : ProcessControlMode::Instance();
}

bool TelnetCommandInterpreter::StartDaemon(const TelnetDaemonSettings& settings)
{
    // The running daemon goes before the settings are looked at, so calling this with disabled
    // settings simply ends the service.
    DestroyDaemon();
    if (!settings.enabled)
        return false;
    auto daemon = std::make_unique<TelnetDaemon>(*this);
    try {
        daemon->Start(settings);
    } catch (const CException& error) {
        SystemLog::Instance().Error(TranslateText("TA002172", "Telnet error") + ": " +
                                        error.GetErrorMessage(),
                                    CDateTime::GetUTCSystemTime());
        return false;
    }
    // Stored only after Start returned. If Start throws, the local pointer destroys the daemon and
    // m_daemon stays null.
    m_daemon = std::move(daemon);
    return true;
}

void TelnetCommandInterpreter::DestroyDaemon()
{
    m_daemon.reset();
}

void TelnetCommandInterpreter::Respond(int client, const CString& line)
{
    // A posted load or stop may finish after DestroyDaemon; its reply is then dropped.
    if (m_daemon)
        m_daemon->Response(client, line);
}

// ---- Commands (daemon thread) ---------------------------------------------------------------------

void TelnetCommandInterpreter::SplitTelnetCommand(const CString& line, CString& command, CString& arguments)
{
    // Trimming also removes the line end, a carriage return included. For example " load  Plant
    // 2\r\n" becomes "load  Plant 2", then the command "load" and the arguments "Plant 2": the
    // second trim takes the extra space, while spaces inside a name stay.
    const QString trimmed = QString::fromUtf8(line.GetString()).trimmed();
    qsizetype end = -1;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            end = i;
            break;
        }
    }
    // A lone word such as "stop" has no arguments. They are cleared explicitly so that nothing the
    // caller had in the string remains.
    if (end < 0) {
        command = CString(trimmed);
        arguments = CString();
        return;
    }
    command = CString(trimmed.left(end));
    arguments = CString(trimmed.mid(end + 1).trimmed());
}

void TelnetCommandInterpreter::OnData(TelnetDaemon&, int client, const CString& line)
{
    CString command;
    CString arguments;
    SplitTelnetCommand(line, command, arguments);
    // The comparison is case-sensitive: "List" is answered as an unknown command.
    if (command == "list")
        ListProjects(client, arguments);
    else if (command == "load")
        LoadProject(client, arguments);
    else if (command == "stop")
        StopAutomation(client, arguments);
    else
        UnknownCommand(client, line, command);
}

void TelnetCommandInterpreter::ListProjects(int client, const CString& arguments)
{
    if (arguments != "projects") {
        Respond(client, ListUsage);
        return;
    }
    std::vector<CString> names;
    GetProject().GetProjectNames(names);
    CString reply;
    for (const CString& name : names)
        reply += name + "\r\n";
    // Without projects the reply is the status line alone.
    Respond(client, reply + "200 OK.\r\n");
}

void TelnetCommandInterpreter::LoadProject(int client, const CString& arguments)
{
    if (arguments.IsEmpty()) {
        Respond(client, LoadUsage);
        return;
    }
    // The name becomes a path: only a valid name of an existing project goes on.
    if (!Project::IsValidName(arguments) || !GetProject().Exists(arguments)) {
        Respond(client, NotFound);
        return;
    }
    // The work runs after this call has returned, so it holds its own copies of the name and the
    // client number instead of references.
    const CString name = arguments;
    PostWork([client, name](TelnetCommandInterpreter& interpreter) {
        const ProjectLoadTarget target{interpreter.GetProject(), interpreter.GetMode(),
                                       interpreter.m_env.autoStart, true};
        CString error;
        // The outcome is known only here, so a valid request gets no reply until the load has
        // ended. A project that disappeared since the check above is left to this call to report.
        if (LoadProjectByName(name, target, error))
            interpreter.Respond(client, "200 The File has been successfully loaded.\r\n");
        else
            interpreter.Respond(client, "500 Project loading failed.\r\n" + error + "\r\n");
    });
}

void TelnetCommandInterpreter::StopAutomation(int client, const CString& arguments)
{
    if (arguments != "automation") {
        Respond(client, StopUsage);
        return;
    }
    // The reply is sent after the stop callback has returned, so it confirms a finished call and
    // not merely an accepted request.
    PostWork([client](TelnetCommandInterpreter& interpreter) {
        interpreter.m_env.stopAutomation();
        LogInfo(TranslateText("TA002179", "Automation mode is stopped by external command."));
        interpreter.Respond(client, "200 Automation mode stopped.\r\n");
    });
}

void TelnetCommandInterpreter::UnknownCommand(int client, const CString& line, const CString& command)
{
    // An empty line gets neither a reply nor a log entry.
    if (line.IsEmpty())
        return;
    Respond(client, "400 Unknown command: " + command + "\r\n");
    // The line comes from outside: control characters do not reach the log as they are.
    QString shown = QString::fromUtf8(line.GetString());
    // Tabs, line breaks and escape characters each become one question mark, so "dir\tx" is logged
    // as "dir?x" and the entry stays on one line.
    for (QChar& c : shown) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    // The received text is passed as an argument and not as the format, so percent signs in it are
    // not interpreted.
    LogInfo(FormatString(TranslateText("TA002180", "Unknown telnet command: %s.").GetString(),
                         CString(shown).GetString()));
}

void TelnetCommandInterpreter::PostWork(std::function<void(TelnetCommandInterpreter&)> work)
{
    RunLater* service = RunLater::Instance(true);
    // Without the service the work is dropped and the client gets no reply.
    if (!service)
        return;
    // The context is the interpreter's: a call posted before it went is dropped.
    service->Post(
        [this, work = std::move(work)] {
            // The work makes two hops: first through RunLater, then into the mode's automation
            // queue. The context given to Post covers only the first. For the second, this pointer
            // turns null when m_context is destroyed with the interpreter, and the queued call
            // tests it before it uses "this".
            const QPointer<QObject> alive(m_context.get());
            GetMode().PostAutomationWork([this, alive, work] {
                if (alive)
                    work(*this);
            });
        },
        m_context.get());
}

// ---- Events -----------------------------------------------------------------------------------------

CString TelnetCommandInterpreter::FormatTelnetEvent(int kind, int value)
{
    // Only the start event uses the value: 2323 gives "server started on port 2323." in the
    // untranslated text.
    switch (kind) {
    case TelnetDaemon::EventServerStarted:
        return FormatString(TranslateText("TA002173", "server started on port %d.").GetString(), value);
    case TelnetDaemon::EventServerStopped:
        return TranslateText("TA002174", "server stopped.");
    case TelnetDaemon::EventClientConnected:
        return TranslateText("TA002175", "client connected.");
    case TelnetDaemon::EventClientDisconnected:
        return TranslateText("TA002176", "client disconnected.");
    default:
        return CString();
    }
}

void TelnetCommandInterpreter::OnEvent(TelnetDaemon&, int, int kind, int value)
{
    // The client number is not logged. A kind that FormatTelnetEvent does not know leaves an entry
    // with nothing after the colon.
    LogInfo(TranslateText("TA002171", "Telnet event") + ": " + FormatTelnetEvent(kind, value));
}

void TelnetCommandInterpreter::OnError(TelnetDaemon&, int, int, const CString& text)
{
    // Errors of a running daemon share one repeated-error id, unlike a failed start, which
    // StartDaemon logs as a single error. The client number and the error code are left out of the
    // entry.
    SystemLog::Instance().RepeatedError(TelnetErrorId,
                                        TranslateText("TA002172", "Telnet error") + ": " + text,
                                        CDateTime::GetUTCSystemTime());
}

} // namespace tessaro
