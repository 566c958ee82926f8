#include "platform/vossik/TelnetDaemon.h"

#include "platform/dravune/AppConfig.h"
#include "platform/framework/Exceptions.h"
#include "platform/vossik/TelnetDaemonDataHandler.h"
#include "platform/vossik/TelnetLineReader.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>

#include <crypt.h>

#include <map>
#include <vector>

namespace tessaro {

namespace {

const QByteArray LineTooLongReply = "400 Line too long.\r\n";
const QByteArray LoginIncorrectReply = "530 Login incorrect.\r\n";
const QByteArray LoggedInReply = "230 Logged in.\r\n";
const QByteArray TooManyClientsReply = "421 Too many clients.\r\n";

// Compares without an early end, so the time taken tells nothing of where a guess went wrong.
bool SameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

// ---- Settings -------------------------------------------------------------------------------------

TelnetDaemonSettings TelnetDaemonSettings::Read()
{
    TelnetDaemonSettings settings;
    settings.enabled = AppConfig::GetInt(Section, "Enabled", 0) != 0;
    const int port = AppConfig::GetInt(Section, "Port", DefaultPort);
    settings.port = port >= 0 && port <= 65535 ? port : DefaultPort;
    settings.bindAddress =
        QString::fromUtf8(AppConfig::GetString(Section, "BindAddress", "127.0.0.1").GetString()).trimmed();
    const int clients = AppConfig::GetInt(Section, "MaxClients", DefaultMaxClients);
    settings.maxClients = clients >= 1 && clients <= MaxMaxClients ? clients : DefaultMaxClients;
    settings.passwordHash =
        QByteArray(AppConfig::GetString(Section, "PasswordHash", "").GetString()).trimmed();
    return settings;
}

// ---- The server on the daemon's thread --------------------------------------------------------------

class TelnetDaemon::Server final : public QObject
{
public:
    Server(TelnetDaemon& daemon, TelnetDaemonSettings settings)
        : m_daemon(daemon), m_settings(std::move(settings))
    {}

    // Binds and listens; the reason in `error` when that fails.
    bool Listen(const QHostAddress& address, quint16& port, QString& error)
    {
        m_server = new QTcpServer(this);
        QObject::connect(m_server, &QTcpServer::newConnection, this, [this] { AcceptAll(); });
        QObject::connect(m_server, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
            Handler().OnError(m_daemon, 0, ErrorServer, CString(m_server->errorString()));
        });
        if (!m_server->listen(address, quint16(m_settings.port))) {
            error = m_server->errorString();
            delete m_server;
            m_server = nullptr;
            return false;
        }
        port = m_server->serverPort();
        Handler().OnEvent(m_daemon, 0, EventServerStarted, port);
        return true;
    }

    void Close()
    {
        if (!m_server)
            return;
        m_server->close();
        for (auto& [id, client] : m_clients) {
            client.socket->disconnect(this);
            client.socket->abort();
            delete client.socket;
        }
        m_clients.clear();
        // Refused and dropped clients still closing go too: sockets die on the thread they work on.
        for (QTcpSocket* socket : findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)) {
            socket->disconnect();
            socket->abort();
            delete socket;
        }
        delete m_server;
        m_server = nullptr;
        Handler().OnEvent(m_daemon, 0, EventServerStopped, 0);
    }

    void Send(int client, const QByteArray& data)
    {
        for (auto& [id, entry] : m_clients) {
            if ((client == 0 || client == id) && entry.loggedIn)
                Write(*entry.socket, data);
        }
    }

private:
    struct Client
    {
        QTcpSocket* socket = nullptr; // child of the server object
        TelnetLineReader reader;
        bool loggedIn = false;
    };

    TelnetDaemonDataHandler& Handler() const { return m_daemon.m_handler; }

    // Ends the sending side and reads (and drops) what the client still sends until it closes,
    // at most CloseWaitMs: closing with unread bytes would reset the connection, and the client
    // would lose the last reply.
    static void CloseGently(QTcpSocket& socket)
    {
        QTcpSocket* const closing = &socket;
        QObject::connect(closing, &QTcpSocket::readyRead, closing, [closing] { closing->readAll(); });
        QObject::connect(closing, &QTcpSocket::disconnected, closing, &QObject::deleteLater);
        QTimer::singleShot(CloseWaitMs, closing, [closing] {
            closing->abort();
            closing->deleteLater();
        });
        if (closing->state() != QAbstractSocket::ConnectedState ||
            ::shutdown(int(closing->socketDescriptor()), SHUT_WR) != 0)
            closing->disconnectFromHost();
    }

    // Writes at once: a socket whose peer closed its sending side is closed by the next read,
    // and what is still buffered then is lost.
    static void Write(QTcpSocket& socket, const QByteArray& data)
    {
        socket.write(data);
        socket.flush();
    }

    void AcceptAll()
    {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            socket->setParent(this);
            if (int(m_clients.size()) >= m_settings.maxClients) {
                Write(*socket, TooManyClientsReply);
                CloseGently(*socket);
                continue;
            }
            const int id = m_nextId++;
            Client& client = m_clients[id];
            client.socket = socket;
            client.loggedIn = m_settings.passwordHash.isEmpty();
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, id] { Read(id); });
            QObject::connect(socket, &QTcpSocket::disconnected, this, [this, id] { Drop(id); });
            QObject::connect(socket, &QTcpSocket::errorOccurred, this,
                             [this, id](QAbstractSocket::SocketError error) {
                                 if (error != QAbstractSocket::RemoteHostClosedError)
                                     ReportSocketError(id);
                             });
            Handler().OnEvent(m_daemon, id, EventClientConnected, 0);
        }
    }

    void Read(int id)
    {
        auto found = m_clients.find(id);
        if (found == m_clients.end())
            return;
        std::vector<TelnetLineReader::Item> items;
        found->second.reader.Feed(found->second.socket->readAll(), items);
        for (const TelnetLineReader::Item& item : items) {
            // The handler's replies may close nothing here, but a failed login does.
            found = m_clients.find(id);
            if (found == m_clients.end())
                return;
            Client& client = found->second;
            if (!client.loggedIn) {
                Login(id, client, item);
                continue;
            }
            if (item.kind == TelnetLineReader::Item::TooLong)
                Write(*client.socket, LineTooLongReply);
            else
                Handler().OnData(m_daemon, id, CString(item.line.constData()));
        }
    }

    void Login(int id, Client& client, const TelnetLineReader::Item& item)
    {
        if (item.kind == TelnetLineReader::Item::Line && CheckPassword(item.line, m_settings.passwordHash)) {
            client.loggedIn = true;
            Write(*client.socket, LoggedInReply);
            return;
        }
        Handler().OnError(
            m_daemon, id, ErrorLogin,
            CString(QStringLiteral("Login incorrect from %1.").arg(client.socket->peerAddress().toString())));
        QTcpSocket* socket = client.socket;
        Write(*socket, LoginIncorrectReply);
        Drop(id);
        CloseGently(*socket);
    }

    void ReportSocketError(int id)
    {
        const auto found = m_clients.find(id);
        if (found != m_clients.end())
            Handler().OnError(m_daemon, id, ErrorSocket, CString(found->second.socket->errorString()));
    }

    // Forgets the client; its socket is deleted once it has closed.
    void Drop(int id)
    {
        const auto found = m_clients.find(id);
        if (found == m_clients.end())
            return;
        QTcpSocket* socket = found->second.socket;
        m_clients.erase(found);
        socket->disconnect(this);
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->state() == QAbstractSocket::UnconnectedState)
            socket->deleteLater();
        Handler().OnEvent(m_daemon, id, EventClientDisconnected, 0);
    }

    static constexpr int CloseWaitMs = 5000;

    TelnetDaemon& m_daemon;
    const TelnetDaemonSettings m_settings;
    QTcpServer* m_server = nullptr; // child of this object
    std::map<int, Client> m_clients;
    int m_nextId = 1;
};

// ---- The daemon -------------------------------------------------------------------------------------

TelnetDaemon::TelnetDaemon(TelnetDaemonDataHandler& handler) : m_handler(handler) {}

TelnetDaemon::~TelnetDaemon()
{
    Stop();
}

void TelnetDaemon::Start(const TelnetDaemonSettings& settings)
{
    Stop();
    const QHostAddress address(settings.bindAddress);
    if (address.isNull())
        throw CCustomException(CString(
            QStringLiteral("The telnet address '%1' is not an IP address.").arg(settings.bindAddress)));
    if (!IsLoopbackAddress(address) && settings.passwordHash.isEmpty())
        throw CCustomException(
            CString(QStringLiteral("The telnet server listens on %1, beyond this computer, "
                                   "only with a password (\"PasswordHash\").")
                        .arg(settings.bindAddress)));

    auto thread = std::make_unique<QThread>();
    thread->setObjectName(QStringLiteral("Telnet daemon"));
    auto server = std::make_unique<Server>(*this, settings);
    server->moveToThread(thread.get());
    thread->start();
    bool listening = false;
    quint16 port = 0;
    QString error;
    QMetaObject::invokeMethod(
        server.get(), [&] { listening = server->Listen(address, port, error); },
        Qt::BlockingQueuedConnection);
    if (!listening) {
        thread->quit();
        thread->wait();
        throw CCustomException(CString(QStringLiteral("The telnet server cannot listen on %1 port %2: %3")
                                           .arg(settings.bindAddress)
                                           .arg(settings.port)
                                           .arg(error)));
    }
    m_thread = std::move(thread);
    m_server = std::move(server);
    m_responding = m_server.get();
    m_port = port;
}

void TelnetDaemon::Stop()
{
    if (!m_server)
        return;
    m_responding = nullptr;
    Server* server = m_server.get();
    QMetaObject::invokeMethod(
        server, [server] { server->Close(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    // The thread has ended: the server and what it still owns may go from here.
    m_server.reset();
    m_thread.reset();
    m_port = 0;
}

void TelnetDaemon::Response(int client, const CString& text)
{
    Server* server = m_responding.load();
    if (!server)
        return;
    const QByteArray data(text.GetString());
    // A reply made while a line is handled goes out at once, before the connection's next event
    // (a client that closes its sending side right after its line still gets it).
    if (QThread::currentThread() == server->thread()) {
        server->Send(client, data);
        return;
    }
    QMetaObject::invokeMethod(
        server, [server, client, data] { server->Send(client, data); }, Qt::QueuedConnection);
}

bool TelnetDaemon::IsLoopbackAddress(const QHostAddress& address)
{
    return address.isLoopback();
}

bool TelnetDaemon::CheckPassword(const QByteArray& password, const QByteArray& hash)
{
    if (hash.isEmpty())
        return false;
    auto data = std::make_unique<crypt_data>();
    const char* result = crypt_r(password.constData(), hash.constData(), data.get());
    // Unusable hashes give null or a result starting with "*".
    if (!result || result[0] == '*')
        return false;
    return SameBytes(QByteArray(result), hash);
}

} // namespace tessaro
