#include "platform/vossik/TelnetDaemon.h"

#include "platform/dravune/AppConfig.h"
#include "platform/framework/Exceptions.h"
#include "platform/vossik/TelnetDaemonDataHandler.h"
#include "platform/vossik/TelnetLineReader.h"
#include "platform/vossik/TelnetLoginGuard.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>

#include <crypt.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace tessaro {

namespace {

const QByteArray LineTooLongReply = "400 Line too long.\r\n";
const QByteArray LoginIncorrectReply = "530 Login incorrect.\r\n";
const QByteArray LoggedInReply = "230 Logged in.\r\n";
const QByteArray TooManyClientsReply = "421 Too many clients.\r\n";
const QByteArray LoginTimedOutReply = "421 Login timed out.\r\n";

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
    const int timeout = AppConfig::GetInt(Section, "LoginTimeout", DefaultLoginTimeout);
    settings.loginTimeout = timeout >= 1 && timeout <= MaxLoginTimeout ? timeout : DefaultLoginTimeout;
    return settings;
}

// ---- The server on the daemon's thread --------------------------------------------------------------

// Entries leave m_clients only in Forget (a queued call) and in Close: a socket's signals, which a
// write or a read emits synchronously, mark a client as dropped but never erase it under a loop.
class TelnetDaemon::Server final : public QObject
{
public:
    Server(TelnetDaemon& daemon, TelnetDaemonSettings settings, Clock clock)
        : m_daemon(daemon), m_settings(std::move(settings)), m_clock(std::move(clock))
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
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        QObject::connect(m_timer, &QTimer::timeout, this, [this] { CheckTimes(); });
        port = m_server->serverPort();
        Handler().OnEvent(m_daemon, 0, EventServerStarted, port);
        return true;
    }

    void Close()
    {
        if (!m_server)
            return;
        m_server->close();
        m_timer->stop();
        for (auto& [id, client] : m_clients) {
            if (!client.socket)
                continue;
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
            if ((client == 0 || client == id) && entry.login == Login::Done && !entry.dropped)
                WriteToClient(id, entry, data);
        }
    }

private:
    using Item = TelnetLineReader::Item;
    using TimePoint = TelnetLoginGuard::TimePoint;

    enum class Login
    {
        Waiting, // for the first line, until `due`
        Held,    // the password line waits for its address's delay, until `due`
        Refused, // a wrong password: "530 Login incorrect." is owed at `due`
        Done,    // logged in
    };

    struct Client
    {
        QTcpSocket* socket = nullptr; // child of the server object; null once dropped
        bool dropped = false;         // forgotten at the next turn of the event loop
        QString address;
        TelnetLineReader reader;
        std::deque<Item> lines; // read, not yet served
        Login login = Login::Done;
        TimePoint due;
        Item password; // while held
    };

    TelnetDaemonDataHandler& Handler() const { return m_daemon.m_handler; }

    Client* Find(int id)
    {
        const auto found = m_clients.find(id);
        return found == m_clients.end() || found->second.dropped ? nullptr : &found->second;
    }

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
    // and what is still buffered then is lost. A write to a peer that has gone emits the socket's
    // signals (and so may drop a client) before it returns.
    static void Write(QTcpSocket& socket, const QByteArray& data)
    {
        socket.write(data);
        socket.flush();
    }

    // Writes to a client; one that leaves too much unread is closed instead of buffered without end.
    void WriteToClient(int id, Client& client, const QByteArray& data)
    {
        Write(*client.socket, data);
        if (client.dropped || client.socket->bytesToWrite() <= MaxUnsentBytes)
            return;
        Handler().OnError(m_daemon, id, ErrorSocket,
                          CString(QStringLiteral("The client at %1 does not read its replies; it is closed.")
                                      .arg(client.address)));
        QTcpSocket* socket = client.socket;
        Drop(id);
        socket->abort();
    }

    // Sends the last reply and closes the connection.
    void SendAndClose(int id, const QByteArray& reply)
    {
        Client* client = Find(id);
        if (!client)
            return;
        QTcpSocket* socket = client->socket;
        Write(*socket, reply);
        Drop(id);
        CloseGently(*socket);
    }

    bool HasRoom() const
    {
        int loggedIn = 0;
        int loggingIn = 0;
        for (const auto& [id, client] : m_clients) {
            if (!client.dropped)
                ++(client.login == Login::Done ? loggedIn : loggingIn);
        }
        if (m_settings.passwordHash.isEmpty())
            return loggedIn < m_settings.maxClients;
        return loggingIn < m_settings.maxClients - loggedIn + LoginAllowance;
    }

    int CountLoggedIn() const
    {
        return int(std::count_if(m_clients.begin(), m_clients.end(), [](const auto& item) {
            return !item.second.dropped && item.second.login == Login::Done;
        }));
    }

    void AcceptAll()
    {
        // Logins that ran out of time leave before the newcomers are counted.
        CheckTimes();
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            socket->setParent(this);
            if (!HasRoom()) {
                Write(*socket, TooManyClientsReply);
                CloseGently(*socket);
                continue;
            }
            const int id = m_nextId++;
            Client& client = m_clients[id];
            client.socket = socket;
            client.address = socket->peerAddress().toString();
            if (!m_settings.passwordHash.isEmpty()) {
                client.login = Login::Waiting;
                client.due = m_clock() + std::chrono::seconds(m_settings.loginTimeout);
            }
            // Lines wait in the socket while a password is held: what it buffers stays bounded.
            socket->setReadBufferSize(ReadBufferBytes);
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, id] { Read(id); });
            QObject::connect(socket, &QTcpSocket::disconnected, this, [this, id] { Drop(id); });
            QObject::connect(socket, &QTcpSocket::errorOccurred, this,
                             [this, id](QAbstractSocket::SocketError error) {
                                 if (error != QAbstractSocket::RemoteHostClosedError)
                                     ReportSocketError(id);
                             });
            Handler().OnEvent(m_daemon, id, EventClientConnected, 0);
        }
        ArmTimer();
    }

    void Read(int id)
    {
        Client* client = Find(id);
        if (!client || client->login == Login::Held || client->login == Login::Refused)
            return;
        std::vector<Item> items;
        client->reader.Feed(client->socket->readAll(), items);
        for (Item& item : items)
            client->lines.push_back(std::move(item));
        Serve(id);
    }

    // Serves the lines read, in order, until the client goes or its login waits.
    void Serve(int id)
    {
        for (Client* client = Find(id); client && !client->lines.empty(); client = Find(id)) {
            if (client->login == Login::Held || client->login == Login::Refused)
                return;
            const Item item = std::move(client->lines.front());
            client->lines.pop_front();
            if (client->login == Login::Waiting)
                TakePassword(id, *client, item);
            else if (item.kind == Item::TooLong)
                WriteToClient(id, *client, LineTooLongReply);
            else
                Handler().OnData(m_daemon, id, CString(item.line.constData()));
        }
    }

    void TakePassword(int id, Client& client, const Item& item)
    {
        const TimePoint now = m_clock();
        client.login = Login::Held;
        client.password = item;
        client.due = m_guard.GetCheckTime(client.address, now);
        if (client.due <= now)
            Answer(id, client, now);
        ArmTimer();
    }

    // Checks a held password once its address's delay has passed.
    void Answer(int id, Client& client, TimePoint now)
    {
        client.due = m_guard.GetCheckTime(client.address, now);
        if (client.due > now)
            return; // another connection from the address was answered meanwhile
        const Item password = std::exchange(client.password, Item());
        if (password.kind == Item::Line && CheckPassword(password.line, m_settings.passwordHash)) {
            m_guard.OnLogin(client.address);
            if (CountLoggedIn() >= m_settings.maxClients) {
                SendAndClose(id, TooManyClientsReply);
                return;
            }
            client.login = Login::Done;
            WriteToClient(id, client, LoggedInReply);
            return;
        }
        const TelnetLoginGuard::Failure failure = m_guard.OnWrongPassword(client.address, now);
        if (failure.burstStarts)
            Handler().OnError(m_daemon, id, ErrorLogin,
                              CString(QStringLiteral("Login incorrect from %1.").arg(client.address)));
        client.login = Login::Refused;
        client.due = now + failure.delay;
        client.lines.clear();
    }

    // Acts on the logins whose time has come, then waits for the next.
    void CheckTimes()
    {
        const TimePoint now = m_clock();
        std::vector<int> due;
        for (const auto& [id, client] : m_clients) {
            if (!client.dropped && client.login != Login::Done && client.due <= now)
                due.push_back(id);
        }
        for (const int id : due) {
            Client* client = Find(id);
            if (!client)
                continue;
            switch (client->login) {
            case Login::Waiting:
                SendAndClose(id, LoginTimedOutReply);
                break;
            case Login::Refused:
                SendAndClose(id, LoginIncorrectReply);
                break;
            case Login::Held:
                Answer(id, *client, now);
                if (client->login == Login::Done) {
                    Serve(id);
                    // What arrived while the password was held is read at the next turn.
                    QMetaObject::invokeMethod(
                        this, [this, id] { Read(id); }, Qt::QueuedConnection);
                }
                break;
            case Login::Done:
                break;
            }
        }
        ArmTimer();
    }

    // Wakes for the earliest login time, at least every MaxTimerStepMs (the clock need not be the
    // timer's).
    void ArmTimer()
    {
        std::optional<TimePoint> next;
        for (const auto& [id, client] : m_clients) {
            if (!client.dropped && client.login != Login::Done && (!next || client.due < *next))
                next = client.due;
        }
        if (!next) {
            m_timer->stop();
            return;
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*next - m_clock());
        m_timer->start(int(std::clamp<std::int64_t>(wait.count(), 0, MaxTimerStepMs)));
    }

    void ReportSocketError(int id)
    {
        if (const Client* client = Find(id))
            Handler().OnError(m_daemon, id, ErrorSocket, CString(client->socket->errorString()));
    }

    // Lets the client go: its socket is deleted once it has closed; the entry and the report follow
    // at the next turn of the event loop.
    void Drop(int id)
    {
        Client* client = Find(id);
        if (!client)
            return;
        client->dropped = true;
        QTcpSocket* socket = std::exchange(client->socket, nullptr);
        socket->disconnect(this);
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->state() == QAbstractSocket::UnconnectedState)
            socket->deleteLater();
        QMetaObject::invokeMethod(
            this, [this, id] { Forget(id); }, Qt::QueuedConnection);
    }

    void Forget(int id)
    {
        if (m_clients.erase(id) != 0)
            Handler().OnEvent(m_daemon, id, EventClientDisconnected, 0);
    }

    static constexpr int CloseWaitMs = 5000;
    static constexpr int MaxTimerStepMs = 1000;
    static constexpr qint64 ReadBufferBytes = 64 * 1024;

    TelnetDaemon& m_daemon;
    const TelnetDaemonSettings m_settings;
    const Clock m_clock;
    QTcpServer* m_server = nullptr; // child of this object
    QTimer* m_timer = nullptr;      // child of this object, while listening
    std::map<int, Client> m_clients;
    TelnetLoginGuard m_guard;
    int m_nextId = 1;
};

// ---- The daemon -------------------------------------------------------------------------------------

TelnetDaemon::TelnetDaemon(TelnetDaemonDataHandler& handler, Clock clock)
    : m_handler(handler),
      m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); }))
{}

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
    auto server = std::make_unique<Server>(*this, settings, m_clock);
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
