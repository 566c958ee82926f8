/*
 * Passes command texts from one process to another over a local socket, as UTF-8 ended by a zero
 * byte. On the listening side OnNewConnection limits and times the sockets, OnReadyRead collects a
 * request, acknowledges it and queues it, and RunWaitingRequests hands the queue to the
 * interpreter while the gate allows. SendRequest is the blocking client side and needs no
 * listening channel of its own. The per-connection state lives in properties of the socket, so it
 * goes away with it.
 */
#include "app/ShellOpenChannel.h"

#include "platform/dravune/DravunePaths.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <chrono>
#include <memory>

#include <unistd.h>

namespace tessaro {

namespace {

constexpr int kConnectRetryMs = 100;
const char* const kActiveConnections = "calvetroShellConnections";

// The count is a property of the server object: unset it reads as 0, so a new server starts from
// zero.
int ActiveConnections(const QObject& server)
{
    return server.property(kActiveConnections).toInt();
}

void AddActiveConnections(QObject& server, int delta)
{
    server.setProperty(kActiveConnections, ActiveConnections(server) + delta);
}

// Never negative, because Qt's wait functions take -1 as no time limit.
int RemainingMs(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::int64_t>(0, left.count()));
}

} // namespace

ShellOpenChannel::ShellOpenChannel(QObject* parent) : QObject(parent), m_gateRetry(new QTimer(this))
{
    m_gateRetry->setSingleShot(true);
    m_gateRetry->setInterval(kGateRetryMs);
    connect(m_gateRetry, &QTimer::timeout, this, &ShellOpenChannel::RunWaitingRequests);
}

ShellOpenChannel::~ShellOpenChannel()
{
    Close();
}

QString ShellOpenChannel::GetServerName(int instanceIndex)
{
    // Client and server must arrive at the same name, so both need the same application name and
    // runtime folder. User 1000 and instance 0 give a name ending in "-shell-1000-0".
    QString name = QCoreApplication::applicationName();
    if (!IsSafeFileName(name))
        name = QStringLiteral("calvetro");
    return GetRuntimeFolder() + QLatin1Char('/') + name +
           QStringLiteral("-shell-%1-%2").arg(static_cast<qulonglong>(::getuid())).arg(instanceIndex);
}

bool ShellOpenChannel::Listen(int instanceIndex)
{
    Close();
    if (instanceIndex < 0 || !EnsureFolder(GetRuntimeFolder()))
        return false;
    const QString name = GetServerName(instanceIndex);
    m_server = new QLocalServer(this);
    // The access option only takes effect when set before listen().
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(kMaxConnections);
    // A socket file left by a crashed process would make listen() fail. The removal does not check
    // for a live owner, so the index must belong to this instance alone.
    QLocalServer::removeServer(name);
    if (!m_server->listen(name)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &ShellOpenChannel::OnNewConnection);
    return true;
}

void ShellOpenChannel::Close()
{
    if (!m_server)
        return;
    m_server->close();
    // Accepted sockets are children of the server and are deleted with it. Requests already queued
    // stay in m_waiting.
    delete m_server;
    m_server = nullptr;
}

bool ShellOpenChannel::IsListening() const
{
    return m_server && m_server->isListening();
}

void ShellOpenChannel::OnNewConnection()
{
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket* socket = m_server->nextPendingConnection();
        if (!socket)
            break;
        // Qt's pending limit covers only connections not yet fetched; this one counts the accepted
        // sockets that still exist.
        if (ActiveConnections(*m_server) >= kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        AddActiveConnections(*m_server, 1);
        QPointer<QLocalServer> server = m_server;
        // Counting down on destruction happens once per socket, however the connection ended. The
        // guarded pointer is needed because sockets also die while the server itself is being
        // deleted.
        connect(socket, &QObject::destroyed, this, [server] {
            if (server)
                AddActiveConnections(*server, -1);
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Limits the whole life of the connection, also for a client that sends nothing. With the
        // socket as context, the timer lapses when the socket is deleted first.
        QTimer::singleShot(kRequestTimeoutMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        // Data that arrived before readyRead was connected may raise no further signal, so it is
        // read here.
        if (socket->bytesAvailable() > 0)
            OnReadyRead(socket);
    }
}

void ShellOpenChannel::OnReadyRead(QLocalSocket* socket)
{
    if (socket->property("calvetroDone").toBool())
        return;
    QByteArray buffer = socket->property("calvetroBuffer").toByteArray();
    // Never hold more than the longest request and its end mark.
    const qint64 room = kMaxCommandLength + 1 - buffer.size();
    buffer += socket->read(std::max<qint64>(room, 0));
    // A request may arrive in pieces, kept in the buffer property until the zero byte comes. Bytes
    // after that mark are ignored: one connection carries one request.
    const qsizetype end = buffer.indexOf('\0');
    if (end < 0) {
        // An accepted text has at most kMaxCommandLength - 1 bytes, so this many without an end
        // mark can no longer become valid.
        if (buffer.size() >= kMaxCommandLength) {
            // Too long: dropped without an answer.
            socket->setProperty("calvetroDone", true);
            socket->abort();
            socket->deleteLater();
        } else {
            socket->setProperty("calvetroBuffer", buffer);
        }
        return;
    }
    // Set before the request runs, since a nested event loop could deliver readyRead for this
    // socket again.
    socket->setProperty("calvetroDone", true);
    socket->setProperty("calvetroBuffer", QVariant());
    // Too long, or too many requests already waiting: dropped without an answer.
    if (end >= kMaxCommandLength || static_cast<int>(m_waiting.size()) >= kMaxWaitingRequests) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    const CString command(QString::fromUtf8(buffer.constData(), end));
    // The client learns that the request was taken before it runs.
    socket->write(kAck, sizeof(kAck) - 1);
    socket->flush();
    socket->disconnectFromServer();

    m_waiting.push_back(command);
    RunWaitingRequests();
}

void ShellOpenChannel::RunWaitingRequests()
{
    // A request that opens a dialog lets the event loop run; requests arriving meanwhile wait for
    // the outer run to take them.
    if (m_running)
        return;
    while (!m_waiting.empty()) {
        // The gate is asked anew before each request. While it is closed the request keeps its
        // place at the front and the timer calls back here.
        if (m_gate && !m_gate()) {
            m_gateRetry->start();
            return;
        }
        const CString command = m_waiting.front();
        m_waiting.pop_front();
        if (!m_interpreter)
            continue;
        m_running = true;
        // Resets the flag also when the interpreter throws; left set, it would stop the queue for
        // good.
        const auto running = qScopeGuard([this] { m_running = false; });
        m_interpreter(command);
    }
}

bool ShellOpenChannel::SendRequest(int instanceIndex, const CString& command, int timeoutMs, QString* error,
                                   const RetryPause& pause)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (instanceIndex < 0)
        return fail(QStringLiteral("no instance to hand the request to"));
    // One deadline covers connecting, writing and the answer: of 5000 ms, 1200 spent connecting
    // leave 3800 for the rest. True means the request was taken, not that it has finished.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    QLocalSocket socket;
    // The running instance may still be starting: it listens only late in its start-up.
    for (;;) {
        socket.connectToServer(GetServerName(instanceIndex));
        if (socket.waitForConnected(RemainingMs(deadline)))
            break;
        // Only a missing socket or one nobody listens on is worth retrying. With less than one
        // retry interval left, say 90 ms, it gives up at once.
        const bool notYetThere = socket.error() == QLocalSocket::ServerNotFoundError ||
                                 socket.error() == QLocalSocket::ConnectionRefusedError;
        if (!notYetThere || RemainingMs(deadline) < kConnectRetryMs)
            return fail(socket.errorString());
        socket.abort();
        // The callback replaces the sleep, so it sets the pace of the retries.
        if (pause)
            pause();
        else
            QThread::msleep(kConnectRetryMs);
    }

    QByteArray request = command.toQString().toUtf8();
    request.append('\0');
    socket.write(request);
    // The wait also returns false when nothing is left to write, so only remaining bytes count as
    // a failure.
    if (!socket.waitForBytesWritten(RemainingMs(deadline)) && socket.bytesToWrite() > 0)
        return fail(socket.errorString());

    const QByteArray expected(kAck, sizeof(kAck) - 1);
    QByteArray answer;
    while (answer.size() < expected.size()) {
        // The answer may already be buffered, in which case waiting for new data could time out
        // needlessly. A timeout or a closed connection leaves the answer short, and the comparison
        // below reports it.
        if (socket.bytesAvailable() <= 0 && !socket.waitForReadyRead(RemainingMs(deadline)))
            break;
        answer += socket.read(expected.size() - answer.size());
    }
    if (answer != expected)
        return fail(QStringLiteral("the running instance did not take the request"));
    return true;
}

} // namespace tessaro
