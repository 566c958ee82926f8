#pragma once
// TelnetCommandInterpreter: the three line commands of a remote operator, served by a telnet
// daemon (platform/vossik TelnetDaemon):
//   "list projects"          every project name on a line of its own, then "200 OK."
//   "load <project name>"    switches to the project and starts acquisition and automation mode
//   "stop automation"        stops automation mode and live acquisition
// The command word is compared exactly; arguments are trimmed. A project name passes the projects'
// name check (no path) and must name an existing project, else "404 File Not Found". Loading and
// stopping run later on the user-interface thread, as automation work in posting order; their
// replies ("200 ...", or "500 Project loading failed." and the error on one line) go to the client
// that asked. Nothing else is run: there is no shell.
//
// The daemon runs only when the instance's "Telnet" section enables it (StartDaemon); without it
// nothing is answered.
//
// Threads: OnData, OnEvent and OnError run on the daemon's thread and only read the projects
// folder, write to the event log and post work; construction, StartDaemon, DestroyDaemon and the
// destructor belong to the user-interface thread.
#include "platform/framework/CString.h"
#include "platform/vossik/TelnetDaemonDataHandler.h"

#include <functional>
#include <memory>

class QObject;

namespace tessaro {

class ProcessControlMode;
class Project;
class TelnetDaemon;
struct TelnetDaemonSettings;

class TelnetCommandInterpreter final : public TelnetDaemonDataHandler
{
public:
    // What the commands work on: the program's project, mode, RunProjectAutoStart and
    // StopAutomationAndAcquisition unless given.
    struct Environment
    {
        Project* project = nullptr;
        ProcessControlMode* mode = nullptr;
        std::function<void(const CString& name)> autoStart;
        std::function<void()> stopAutomation;
    };

    TelnetCommandInterpreter();
    explicit TelnetCommandInterpreter(Environment environment);
    ~TelnetCommandInterpreter() override;
    TelnetCommandInterpreter(const TelnetCommandInterpreter&) = delete;
    TelnetCommandInterpreter& operator=(const TelnetCommandInterpreter&) = delete;

    // Starts a daemon with the settings when they enable it. False when they do not, or when the
    // daemon refused to start (the reason is logged).
    bool StartDaemon(const TelnetDaemonSettings& settings);
    // Stops and forgets the daemon, if any.
    void DestroyDaemon();
    TelnetDaemon* GetDaemon() const { return m_daemon.get(); }

    // Sends a reply line to the client through the daemon, if any.
    void Respond(int client, const CString& line);

    void OnData(TelnetDaemon& daemon, int client, const CString& line) override;
    void OnEvent(TelnetDaemon& daemon, int client, int kind, int value) override;
    void OnError(TelnetDaemon& daemon, int client, int code, const CString& text) override;

    // The command word (up to the first space, tab or line feed of the trimmed line) and the
    // trimmed rest.
    static void SplitTelnetCommand(const CString& line, CString& command, CString& arguments);
    // The text of a daemon event (TelnetDaemon::EventKind); empty for other kinds.
    static CString FormatTelnetEvent(int kind, int value);

private:
    void ListProjects(int client, const CString& arguments);
    void LoadProject(int client, const CString& arguments);
    void StopAutomation(int client, const CString& arguments);
    void UnknownCommand(int client, const CString& line, const CString& command);
    // Runs the work on the user-interface thread as automation work, unless the interpreter went.
    void PostWork(std::function<void(TelnetCommandInterpreter&)> work);
    Project& GetProject() const;
    ProcessControlMode& GetMode() const;

    Environment m_env;
    std::unique_ptr<TelnetDaemon> m_daemon;
    // Deferred commands posted to the user-interface thread are dropped with it.
    std::unique_ptr<QObject> m_context;
};

} // namespace tessaro
