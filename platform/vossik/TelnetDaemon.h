#pragma once
// TelnetDaemon: a line-command server for remote operators, listening on TCP in a thread of its
// own. Each connection's bytes are cut into lines by a TelnetLineReader: a line over
// TelnetLineReader::MaxLineLength bytes is answered "400 Line too long." and dropped; every other
// line of a logged-in client goes to the data handler.
//
// Who may connect: the server binds one address. An address beyond this computer (outside
// 127.0.0.0/8 and ::1) is served only with a password, given as a crypt(3) hash; without one Start
// refuses. With a hash, a client's first line must be the password (checked with libcrypt): else
// "530 Login incorrect." and the connection closes. That answer comes only after a delay that grows
// with every wrong password from the same address (TelnetLoginGuard), and only the first wrong
// password of such a burst is reported. A client that has not sent its first line within
// LoginTimeout seconds is told "421 Login timed out." and closed. At most MaxClients clients are
// logged in at once; clients still logging in have room for LoginAllowance more connections, so
// that connections that never log in do not lock out the operator. A client beyond is told
// "421 Too many clients." and closed, as is one whose right password comes while MaxClients
// others are logged in. Passwords are neither logged nor kept beyond their check.
//
// A client that leaves more than MaxUnsentBytes of replies unread is closed.
//
// Telnet sends everything in clear text, the password included: reach a daemon on another computer
// through an SSH tunnel to its loopback address.
//
// Threads: Start, Stop and the destructor belong to the thread that made the daemon (never the
// daemon's own); Response may be called from any thread; the handler is called on the daemon's
// thread and must outlive the daemon's run.
#include "platform/framework/CString.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class QHostAddress;
class QThread;

namespace tessaro {

class TelnetDaemonDataHandler;

// The per-instance settings of the daemon, section "Telnet" of the program's configuration.
struct TelnetDaemonSettings
{
    static constexpr const char* Section = "Telnet";
    static constexpr int DefaultPort = 2323;
    static constexpr int DefaultMaxClients = 4;
    static constexpr int MaxMaxClients = 64;
    static constexpr int DefaultLoginTimeout = 10;
    static constexpr int MaxLoginTimeout = 3600;

    bool enabled = false;                   // "Enabled"
    int port = DefaultPort;                 // "Port"; 0: any free port
    QString bindAddress = "127.0.0.1";      // "BindAddress"
    int maxClients = DefaultMaxClients;     // "MaxClients", 1 to MaxMaxClients
    QByteArray passwordHash;                // "PasswordHash", a crypt(3) hash; empty: none
    int loginTimeout = DefaultLoginTimeout; // "LoginTimeout", seconds, 1 to MaxLoginTimeout

    // Reads the section; a missing or out-of-range value reads as its default.
    static TelnetDaemonSettings Read();
};

class TelnetDaemon
{
public:
    enum EventKind
    {
        EventServerStarted = 0,
        EventServerStopped = 1,
        EventClientConnected = 2,
        EventClientDisconnected = 3,
    };
    enum ErrorCode
    {
        ErrorServer = 1, // accepting connections failed
        ErrorSocket = 2, // a connection failed, or its client left too many replies unread
        ErrorLogin = 3,  // the first wrong password of a burst from an address
    };

    // Connections still logging in beyond the room MaxClients leaves.
    static constexpr int LoginAllowance = 2;
    // The replies a client may leave unread before it is closed.
    static constexpr qint64 MaxUnsentBytes = 1024 * 1024;

    // What login times and password delays are measured by: steady_clock unless given. It is
    // called on the daemon's thread.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // The handler must outlive the daemon.
    explicit TelnetDaemon(TelnetDaemonDataHandler& handler, Clock clock = {});
    ~TelnetDaemon();
    TelnetDaemon(const TelnetDaemon&) = delete;
    TelnetDaemon& operator=(const TelnetDaemon&) = delete;

    // Starts listening (a running daemon is stopped first). Throws CCustomException with the reason
    // when the address is not an IP address, lies beyond this computer without a password hash,
    // or cannot be bound; nothing runs then.
    void Start(const TelnetDaemonSettings& settings);
    // Closes every connection and the server; nothing when not running.
    void Stop();
    bool IsRunning() const { return m_server != nullptr; }
    // The port listened on (the chosen one for port 0); 0 when not running.
    quint16 GetPort() const { return m_port; }

    // Sends the text to the client, or with client 0 to every logged-in client. A client that has
    // gone meanwhile is skipped (a client that closed its sending side counts as gone: replies
    // made later, on another thread, do not reach it). Any thread; on the daemon's own thread
    // the text is written at once.
    void Response(int client, const CString& text);

    // Whether the address belongs to this computer only (127.0.0.0/8, ::1).
    static bool IsLoopbackAddress(const QHostAddress& address);
    // Whether the password matches the crypt(3) hash; false for an empty or unusable hash.
    static bool CheckPassword(const QByteArray& password, const QByteArray& hash);

private:
    class Server;

    TelnetDaemonDataHandler& m_handler;
    const Clock m_clock;
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<Server> m_server;           // lives on m_thread while running
    std::atomic<Server*> m_responding{nullptr}; // the server Response posts to; null once stopping
    quint16 m_port = 0;
};

} // namespace tessaro
