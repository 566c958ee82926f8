#pragma once
// ShellOpenChannel: how a second start of the program hands its open request to the running
// instance. The running instance listens on a local socket named per user and instance index; a
// client writes one request text ("[open("/a/b.irt")]", see ShellCommandText.h) ended by a zero
// byte. A request shorter than kMaxCommandLength bytes is acknowledged at once, before it runs,
// and then handed to the interpreter; a longer one is dropped unanswered. While the gate is closed
// (the application is busy: a modal dialog is open, a document is being opened or closed) taken
// requests wait, in their order, and run once the gate opens; while kMaxWaitingRequests wait, a
// further request is dropped unanswered. A request never runs inside another one's run. Connections are few
// and short: a client that sends nothing within the time limit is dropped, and extra connections beyond the
// limit are refused. User-interface thread only (the server); the client call may run on any thread.
#include "platform/framework/CString.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace tessaro {

class ShellOpenChannel : public QObject
{
    Q_OBJECT
public:
    // Requests of this many bytes or more are dropped without an answer.
    static constexpr int kMaxCommandLength = 520;
    // The positive acknowledgement a client receives for a request that was taken.
    static constexpr char kAck[] = "ACK 8000\n";
    // Connections served at the same time; later ones are closed at once.
    static constexpr int kMaxConnections = 8;
    // How long a connection may take to deliver its request.
    static constexpr int kRequestTimeoutMs = 5000;
    // Taken requests that may wait for the gate to open, and how often the gate is asked again.
    static constexpr int kMaxWaitingRequests = 16;
    static constexpr int kGateRetryMs = 200;

    using Interpreter = std::function<void(const CString& command)>;
    using Gate = std::function<bool()>;

    explicit ShellOpenChannel(QObject* parent = nullptr);
    ~ShellOpenChannel() override;

    // The socket path of an instance: in the per-user runtime folder, named after the application,
    // the user id and the instance index.
    static QString GetServerName(int instanceIndex);

    // Starts listening for the instance; a socket left behind by a crashed instance of the same
    // index is replaced (the caller holds that index, so no live server owns it). Only the user
    // may connect. False when the socket cannot be made.
    bool Listen(int instanceIndex);
    void Close();
    bool IsListening() const;

    // Receives each taken request, unchanged. The gate, asked after the acknowledgement and again
    // every kGateRetryMs while requests wait, decides whether they run now (true) or wait
    // (false); without a gate every request runs at once.
    void SetInterpreter(Interpreter interpreter) { m_interpreter = std::move(interpreter); }
    void SetGate(Gate gate) { m_gate = std::move(gate); }
    // The number of taken requests waiting for the gate.
    int GetWaitingCount() const { return static_cast<int>(m_waiting.size()); }

    // Waits between two attempts to reach an instance that is still starting; without one the
    // client sleeps a tenth of a second.
    using RetryPause = std::function<void()>;

    // Client side: sends one request to the instance's channel and waits for the answer. True when
    // the request was acknowledged; false (reason in error) when no instance listened within the
    // time (an instance still starting is waited for), the time ran out or the request was
    // dropped. Blocks for at most about timeoutMs.
    static bool SendRequest(int instanceIndex, const CString& command, int timeoutMs = 5000,
                            QString* error = nullptr, const RetryPause& pause = {});

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);
    // Runs the waiting requests in order while the gate is open; asks again later when it closes.
    void RunWaitingRequests();

    QLocalServer* m_server = nullptr; // owned through the QObject parent
    QTimer* m_gateRetry = nullptr;    // owned through the QObject parent
    Interpreter m_interpreter;
    Gate m_gate;
    std::deque<CString> m_waiting;
    bool m_running = false; // a request is being interpreted
};

} // namespace tessaro
