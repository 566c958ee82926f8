#pragma once
// TelnetDaemonDataHandler: what a telnet daemon (TelnetDaemon) hands its work to. Every call comes
// on the daemon's thread; `client` identifies the connection (1, 2, ...; 0 for events of the
// server itself), to be given back to TelnetDaemon::Response.
#include "platform/framework/CString.h"

namespace tessaro {

class TelnetDaemon;

class TelnetDaemonDataHandler
{
public:
    virtual ~TelnetDaemonDataHandler() = default;
    // A command line of a logged-in client, without its line end and telnet option bytes.
    virtual void OnData(TelnetDaemon& daemon, int client, const CString& line) = 0;
    // A change of the server or of a connection (TelnetDaemon::EventKind) with its value (the
    // port for a started server, else 0).
    virtual void OnEvent(TelnetDaemon& daemon, int client, int kind, int value) = 0;
    // A failure of the server or of a connection (TelnetDaemon::ErrorCode) and its text.
    virtual void OnError(TelnetDaemon& daemon, int client, int code, const CString& text) = 0;
};

} // namespace tessaro
