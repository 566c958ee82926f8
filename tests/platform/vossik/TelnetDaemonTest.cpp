// The telnet daemon on a free loopback port, driven by netcat and by sockets of the test: lines cut
// from the byte stream (option bytes dropped, over-long lines refused), the password login with its
// time limit and its delays after wrong passwords (on a clock of the test), the client limit,
// clients that reset or never read, the refusal to serve beyond this computer without a password,
// and its settings.
#include "platform/vossik/TelnetDaemon.h"

#include "TelnetLineCheck.h"
#include "common/TestData.h"
#include "platform/dravune/AppConfig.h"
#include "platform/framework/Exceptions.h"
#include "platform/vossik/TelnetDaemonDataHandler.h"
#include "platform/vossik/TelnetLoginGuard.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <crypt.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>

namespace tessaro::test {
namespace {

TEST(TelnetLineReader, CutsLinesAndDropsOptions)
{
    using Item = TelnetLineReader::Item;
    const QByteArray longest(TelnetLineReader::MaxLineLength, 'x');
    const struct
    {
        const char* name;
        QByteArray input;
        std::vector<QByteArray> lines; // "!" stands for a too-long line
        int pending;
    } cases[] = {
        {"line ends", QByteArray("a\r\nb\nc\rd\r") + '\0' + "e", {"a", "b", "c", "d"}, 1},
        {"empty lines", "\r\n\n", {"", ""}, 0},
        {"options", "\xff\xfb\x01\xff\xfd\x03li\xff\xfe\x22st\n", {"list"}, 0},
        {"escaped 255",
         "a\xff\xff\x62\n",
         {"a\xff"
          "b"},
         0},
        {"sub-negotiation",
         "a\xff\xfa\x18\x01x\xff\xff\xff\xf0"
         "b\n",
         {"ab"},
         0},
        {"at the cap", longest + "\n", {longest}, 0},
        {"over the cap", longest + "yz\r\nnext\n", {"!", "next"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TelnetLineReader reader;
        std::vector<Item> items;
        reader.Feed(c.input, items);
        std::vector<QByteArray> lines;
        for (const Item& item : items)
            lines.push_back(item.kind == Item::TooLong ? QByteArray("!") : item.line);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(reader.GetPendingLength(), c.pending);
        EXPECT_NO_THROW(CheckTelnetBytes(c.input));
    }
}

// Byte streams of every kind (the fuzz target's corpus) read by the same rules.
TEST(TelnetLineReaderCorpus, EveryCorpusInputReadsCleanly)
{
    const QDir corpus(SourcePath(QStringLiteral("tests/platform/vossik/telnet_corpus")));
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_NO_THROW(CheckTelnetBytes(file.readAll()));
    }
}

// Echoes every line back and records what the daemon reports.
class EchoHandler final : public TelnetDaemonDataHandler
{
public:
    void OnData(TelnetDaemon& daemon, int client, const CString& line) override
    {
        daemon.Response(client, "echo " + line + "\r\n");
    }
    void OnEvent(TelnetDaemon&, int, int kind, int) override
    {
        const std::scoped_lock lock(mutex);
        events.push_back(kind);
    }
    void OnError(TelnetDaemon&, int, int code, const CString& text) override
    {
        const std::scoped_lock lock(mutex);
        errors.push_back(code);
        errorTexts.push_back(text.str());
    }
    int CountEvents(int kind)
    {
        const std::scoped_lock lock(mutex);
        return int(std::count(events.begin(), events.end(), kind));
    }
    std::vector<int> GetErrors()
    {
        const std::scoped_lock lock(mutex);
        return errors;
    }
    // Waits (bounded) until the daemon has reported `count` events of the kind.
    bool WaitForEvents(int kind, int count)
    {
        for (int i = 0; i < 1000 && CountEvents(kind) < count; ++i)
            QThread::msleep(10);
        return CountEvents(kind) >= count;
    }

    std::mutex mutex; // guards events and errors (the daemon's thread writes them)
    std::vector<int> events;
    std::vector<int> errors;
    std::vector<std::string> errorTexts;
};

// The daemon's clock in the hands of the test: it moves only when told.
class TestClock
{
public:
    TelnetDaemon::Clock Function()
    {
        return
            [this] { return std::chrono::steady_clock::time_point(std::chrono::milliseconds(m_ms.load())); };
    }
    void Set(std::int64_t ms) { m_ms = ms; }

private:
    std::atomic<std::int64_t> m_ms{1000000};
};

// A client socket of the test, connected to the daemon.
std::unique_ptr<QTcpSocket> Connect(quint16 port)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(socket->waitForConnected(5000));
    return socket;
}

void Say(QTcpSocket& socket, const QByteArray& line)
{
    socket.write(line + "\r\n");
    EXPECT_TRUE(socket.waitForBytesWritten(5000));
}

// What the socket receives until it has as many bytes as `expected` or its peer closes (at most 10 s).
QByteArray Receive(QTcpSocket& socket, const QByteArray& expected)
{
    QByteArray received = socket.readAll();
    for (int i = 0;
         i < 100 && received.size() < expected.size() && socket.state() == QAbstractSocket::ConnectedState;
         ++i) {
        socket.waitForReadyRead(100);
        received += socket.readAll();
    }
    return received;
}

// Whether the socket's peer closes it (within 10 s).
bool ClosedByPeer(QTcpSocket& socket)
{
    for (int i = 0; i < 100 && socket.state() == QAbstractSocket::ConnectedState; ++i) {
        socket.waitForReadyRead(100);
        socket.readAll();
    }
    return socket.state() != QAbstractSocket::ConnectedState;
}

// Whether nothing arrives for a moment: the daemon holds its answer.
bool Silent(QTcpSocket& socket)
{
    return !socket.waitForReadyRead(300) && socket.bytesAvailable() == 0;
}

// What the daemon answers a client that sends `input` and waits a second after it (bounded).
QByteArray Talk(quint16 port, const QByteArray& input)
{
    QProcess nc;
    nc.start(QStringLiteral("nc"), {"-q", "1", "-w", "3", "127.0.0.1", QString::number(port)});
    EXPECT_TRUE(nc.waitForStarted(5000));
    nc.write(input);
    nc.closeWriteChannel();
    EXPECT_TRUE(nc.waitForFinished(10000));
    return nc.readAllStandardOutput();
}

TelnetDaemonSettings Loopback()
{
    TelnetDaemonSettings settings;
    settings.enabled = true;
    settings.port = 0;
    return settings;
}

QByteArray Hash(const char* password)
{
    auto data = std::make_unique<crypt_data>();
    return QByteArray(crypt_r(password, "$6$calvetro$", data.get()));
}

TEST(TelnetDaemon, AnswersLinesOfALoopbackClient)
{
    EchoHandler handler;
    TelnetDaemon daemon(handler);
    daemon.Start(Loopback());
    ASSERT_NE(daemon.GetPort(), 0);
    const QByteArray tooLong(TelnetLineReader::MaxLineLength + 1, 'x');
    EXPECT_EQ(Talk(daemon.GetPort(), "hello\r\n" + tooLong +
                                         "\r\n\xff\xfb\x01"
                                         "bye\n"),
              "echo hello\r\n400 Line too long.\r\necho bye\r\n");
    daemon.Stop();
    EXPECT_FALSE(daemon.IsRunning());
    EXPECT_EQ(handler.CountEvents(TelnetDaemon::EventServerStarted), 1);
    EXPECT_EQ(handler.CountEvents(TelnetDaemon::EventServerStopped), 1);
    EXPECT_EQ(handler.CountEvents(TelnetDaemon::EventClientConnected), 1);
}

TEST(TelnetDaemon, AskedForAPasswordTheFirstLineMustBeIt)
{
    EchoHandler handler;
    TelnetDaemon daemon(handler);
    TelnetDaemonSettings settings = Loopback();
    settings.passwordHash = Hash("open sesame");
    daemon.Start(settings);
    EXPECT_EQ(Talk(daemon.GetPort(), "open sesame\r\nlist\r\n"), "230 Logged in.\r\necho list\r\n");
    daemon.Stop();
    EXPECT_TRUE(handler.errors.empty());

    EXPECT_TRUE(TelnetDaemon::CheckPassword("open sesame", settings.passwordHash));
    EXPECT_FALSE(TelnetDaemon::CheckPassword("open sesame ", settings.passwordHash));
    EXPECT_FALSE(TelnetDaemon::CheckPassword("", ""));
    EXPECT_FALSE(TelnetDaemon::CheckPassword("x", "!locked"));
}

// Wrong passwords are answered late, later with each one from the same address, and one check at a
// time per address whatever the number of connections; the log hears of the first only.
TEST(TelnetDaemon, WrongPasswordsAreAnsweredAfterAGrowingDelay)
{
    EchoHandler handler;
    TestClock clock;
    clock.Set(0);
    TelnetDaemon daemon(handler, clock.Function());
    TelnetDaemonSettings settings = Loopback();
    settings.passwordHash = Hash("open sesame");
    daemon.Start(settings);

    const auto first = Connect(daemon.GetPort());
    Say(*first, "guess\r\nlist");
    for (int i = 0; i < 1000 && handler.GetErrors().empty(); ++i)
        QThread::msleep(10);
    ASSERT_EQ(handler.GetErrors(), std::vector<int>{TelnetDaemon::ErrorLogin});
    EXPECT_TRUE(Silent(*first));
    clock.Set(1000);
    // No line after a wrong password is served.
    EXPECT_EQ(Receive(*first, "530 Login incorrect.\r\n"), "530 Login incorrect.\r\n");
    EXPECT_TRUE(ClosedByPeer(*first));

    // A logged-in client from another address: once a client is accepted, two round trips of it
    // make sure the daemon has read what that client sent before them.
    QTcpSocket observer;
    ASSERT_TRUE(observer.bind(QHostAddress(QStringLiteral("127.0.0.2"))));
    observer.connectToHost(QHostAddress::LocalHost, daemon.GetPort());
    ASSERT_TRUE(observer.waitForConnected(5000));
    Say(observer, "open sesame");
    ASSERT_EQ(Receive(observer, "230 Logged in.\r\n"), "230 Logged in.\r\n");
    int accepted = 2;
    const auto connect = [&] {
        auto socket = Connect(daemon.GetPort());
        EXPECT_TRUE(handler.WaitForEvents(TelnetDaemon::EventClientConnected, ++accepted));
        return socket;
    };
    const auto sync = [&observer] {
        for (int i = 0; i < 2; ++i) {
            Say(observer, "ping");
            ASSERT_EQ(Receive(observer, "echo ping\r\n"), "echo ping\r\n");
        }
    };

    // The second wrong password waits two seconds, the third four; the right one from the same
    // address waits for the answer to the third.
    const QByteArray incorrect = "530 Login incorrect.\r\n";
    const auto second = connect();
    Say(*second, "guess again");
    sync();
    clock.Set(2999);
    EXPECT_TRUE(Silent(*second));
    clock.Set(3000);
    EXPECT_EQ(Receive(*second, incorrect), incorrect);
    const auto third = connect();
    Say(*third, "and again");
    sync();
    const auto right = connect();
    Say(*right, "open sesame\r\nlist");
    sync();
    EXPECT_TRUE(Silent(*right));
    clock.Set(6999);
    EXPECT_TRUE(Silent(*third));
    clock.Set(7000);
    EXPECT_EQ(Receive(*third, incorrect), incorrect);
    EXPECT_EQ(Receive(*right, "230 Logged in.\r\necho list\r\n"), "230 Logged in.\r\necho list\r\n");
    daemon.Stop();
    EXPECT_EQ(handler.GetErrors(), std::vector<int>{TelnetDaemon::ErrorLogin});
    EXPECT_EQ(handler.errorTexts, std::vector<std::string>{"Login incorrect from 127.0.0.1."});
}

TEST(TelnetLoginGuard, DelaysDoubleToTheCapPerAddressAndBurstsEnd)
{
    using namespace std::chrono;
    using Guard = TelnetLoginGuard;
    Guard guard;
    const Guard::TimePoint start{};
    const QString host = QStringLiteral("192.0.2.7");
    const QString other = QStringLiteral("192.0.2.8");
    EXPECT_EQ(guard.GetCheckTime(host, start), start);
    Guard::TimePoint now = start;
    const int expected[] = {1, 2, 4, 8, 16, 32, 32};
    for (const int seconds : expected) {
        SCOPED_TRACE(seconds);
        now = guard.GetCheckTime(host, now);
        const Guard::Failure failure = guard.OnWrongPassword(host, now);
        EXPECT_EQ(failure.delay, Guard::Duration(seconds * 1000));
        EXPECT_EQ(failure.burstStarts, seconds == 1);
        EXPECT_EQ(guard.GetCheckTime(host, now), now + failure.delay);
        EXPECT_EQ(guard.GetCheckTime(other, now), now);
    }
    // A login ends the burst; so does a quiet spell.
    guard.OnLogin(host);
    EXPECT_EQ(guard.GetCheckTime(host, now), now);
    EXPECT_TRUE(guard.OnWrongPassword(host, now).burstStarts);
    EXPECT_FALSE(guard.OnWrongPassword(host, now + seconds(5)).burstStarts);
    now += Guard::ForgetAfter + seconds(5);
    EXPECT_EQ(guard.GetCheckTime(host, now), now);
    const Guard::Failure fresh = guard.OnWrongPassword(host, now);
    EXPECT_TRUE(fresh.burstStarts);
    EXPECT_EQ(fresh.delay, Guard::FirstDelay);
}

// Connections that never send a line have room of their own and end after the login time, so
// the operator gets in.
TEST(TelnetDaemon, ConnectionsThatNeverLogInDoNotLockTheOperatorOut)
{
    EchoHandler handler;
    TestClock clock;
    clock.Set(0);
    TelnetDaemon daemon(handler, clock.Function());
    TelnetDaemonSettings settings = Loopback();
    settings.passwordHash = Hash("open sesame");
    settings.maxClients = 2;
    settings.loginTimeout = 10;
    daemon.Start(settings);

    std::vector<std::unique_ptr<QTcpSocket>> silent;
    for (int i = 0; i < settings.maxClients; ++i)
        silent.push_back(Connect(daemon.GetPort()));
    ASSERT_TRUE(handler.WaitForEvents(TelnetDaemon::EventClientConnected, settings.maxClients));
    const auto operatorClient = Connect(daemon.GetPort());
    Say(*operatorClient, "open sesame\r\nlist");
    EXPECT_EQ(Receive(*operatorClient, "230 Logged in.\r\necho list\r\n"), "230 Logged in.\r\necho list\r\n");

    // One logged in, two waiting: the allowance takes one more, and then it is full.
    silent.push_back(Connect(daemon.GetPort()));
    ASSERT_TRUE(handler.WaitForEvents(TelnetDaemon::EventClientConnected, settings.maxClients + 2));
    const auto refused = Connect(daemon.GetPort());
    EXPECT_EQ(Receive(*refused, "421 Too many clients.\r\n"), "421 Too many clients.\r\n");
    for (const auto& socket : silent)
        EXPECT_TRUE(Silent(*socket));

    // Once the login time has passed, the waiting ones are closed before a newcomer is counted.
    clock.Set(10000);
    const auto second = Connect(daemon.GetPort());
    Say(*second, "open sesame");
    EXPECT_EQ(Receive(*second, "230 Logged in.\r\n"), "230 Logged in.\r\n");
    for (const auto& socket : silent) {
        EXPECT_EQ(Receive(*socket, "421 Login timed out.\r\n"), "421 Login timed out.\r\n");
        EXPECT_TRUE(ClosedByPeer(*socket));
    }
    // Logged in are as many as allowed: a right password beyond is refused.
    const auto third = Connect(daemon.GetPort());
    Say(*third, "open sesame");
    EXPECT_EQ(Receive(*third, "421 Too many clients.\r\n"), "421 Too many clients.\r\n");
    daemon.Stop();
}

// Replies to every client while one of them has reset its connection: the write to it fails at
// once, inside the loop over the clients; the client is let go only after the loop.
class BroadcastHandler final : public TelnetDaemonDataHandler
{
public:
    void OnData(TelnetDaemon& daemon, int, const CString&) override
    {
        std::unique_lock lock(m_mutex);
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_go; });
        m_replying = true;
        lock.unlock();
        daemon.Response(0, "all\r\n");
        lock.lock();
        m_replying = false;
    }
    void OnEvent(TelnetDaemon&, int, int kind, int) override
    {
        const std::scoped_lock lock(m_mutex);
        if (kind == TelnetDaemon::EventClientConnected)
            ++m_connected;
        if (kind == TelnetDaemon::EventClientDisconnected && m_replying)
            m_droppedWhileReplying = true;
    }
    void OnError(TelnetDaemon&, int, int, const CString&) override {}

    bool WaitUntil(const std::function<bool()>& condition)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), condition);
    }
    bool WaitForConnected(int count)
    {
        for (int i = 0; i < 1000; ++i) {
            {
                const std::scoped_lock lock(m_mutex);
                if (m_connected >= count)
                    return true;
            }
            QThread::msleep(10);
        }
        return false;
    }
    bool WaitForEntered()
    {
        return WaitUntil([this] { return m_entered; });
    }
    void Go()
    {
        const std::scoped_lock lock(m_mutex);
        m_go = true;
        m_changed.notify_all();
    }
    bool DroppedWhileReplying()
    {
        const std::scoped_lock lock(m_mutex);
        return m_droppedWhileReplying;
    }

private:
    std::mutex m_mutex; // guards every member below
    std::condition_variable m_changed;
    int m_connected = 0;
    bool m_entered = false;
    bool m_go = false;
    bool m_replying = false;
    bool m_droppedWhileReplying = false;
};

// Closes the socket with a reset (no orderly end).
void Reset(QTcpSocket& socket)
{
    const linger hard{1, 0};
    ASSERT_EQ(::setsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard), 0);
    socket.abort();
}

TEST(TelnetDaemon, AClientThatResetsDuringABroadcastIsLetGoAfterIt)
{
    BroadcastHandler handler;
    TelnetDaemon daemon(handler);
    daemon.Start(Loopback());
    const auto gone = Connect(daemon.GetPort());
    const auto asking = Connect(daemon.GetPort());
    ASSERT_TRUE(handler.WaitForConnected(2));
    Say(*asking, "go");
    // The daemon's thread waits inside the line's handler while the first client resets.
    ASSERT_TRUE(handler.WaitForEntered());
    Reset(*gone);
    handler.Go();
    EXPECT_EQ(Receive(*asking, "all\r\n"), "all\r\n");
    daemon.Stop();
    EXPECT_FALSE(handler.DroppedWhileReplying());
}

// Answers every line with a kilobyte.
class BulkHandler final : public TelnetDaemonDataHandler
{
public:
    void OnData(TelnetDaemon& daemon, int client, const CString&) override
    {
        ++lines;
        daemon.Response(client, CString(std::string(1022, 'p') + "\r\n"));
    }
    void OnEvent(TelnetDaemon&, int, int kind, int) override
    {
        if (kind == TelnetDaemon::EventClientDisconnected)
            ++disconnected;
    }
    void OnError(TelnetDaemon&, int, int, const CString& text) override
    {
        const std::scoped_lock lock(mutex);
        errors.push_back(text.str());
    }
    std::vector<std::string> GetErrors()
    {
        const std::scoped_lock lock(mutex);
        return errors;
    }
    // Waits (bounded) until the condition holds.
    static bool WaitFor(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 1000 && !condition(); ++i)
            QThread::msleep(10);
        return condition();
    }

    std::atomic<int> lines{0};
    std::atomic<int> disconnected{0};
    std::mutex mutex; // guards errors
    std::vector<std::string> errors;
};

// 50,000 lines that each ask for a kilobyte.
std::unique_ptr<QTcpSocket> Flood(quint16 port)
{
    auto socket = Connect(port);
    QByteArray lines;
    for (int i = 0; i < 50000; ++i)
        lines += "list projects\r\n";
    socket->write(lines);
    for (int i = 0; i < 100 && socket->bytesToWrite() > 0; ++i)
        socket->waitForBytesWritten(100);
    return socket;
}

// A client floods the daemon with lines and never reads: it is closed once its unread replies
// pass the bound, instead of having them buffered without end.
TEST(TelnetDaemon, AClientThatNeverReadsIsClosed)
{
    BulkHandler handler;
    TelnetDaemon daemon(handler);
    daemon.Start(Loopback());
    const auto flooding = Flood(daemon.GetPort());
    EXPECT_TRUE(BulkHandler::WaitFor([&] { return handler.disconnected > 0; }));
    EXPECT_EQ(handler.GetErrors(),
              std::vector<std::string>{"The client at 127.0.0.1 does not read its replies; it is closed."});
    EXPECT_LT(handler.lines, 50000);
    daemon.Stop();
}

// The same client resets its connection while the daemon still answers its lines: the daemon
// lets it go and serves the next client.
TEST(TelnetDaemon, AFloodingClientThatResetsLeavesTheDaemonServing)
{
    BulkHandler handler;
    TelnetDaemon daemon(handler);
    daemon.Start(Loopback());
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        const int before = handler.lines;
        const auto flooding = Flood(daemon.GetPort());
        BulkHandler::WaitFor([&] { return handler.lines >= before + 2000; });
        Reset(*flooding);
        EXPECT_TRUE(BulkHandler::WaitFor([&] { return handler.disconnected >= round; }));
    }
    const auto next = Connect(daemon.GetPort());
    Say(*next, "list projects");
    const QByteArray reply = QByteArray(1022, 'p') + "\r\n";
    EXPECT_EQ(Receive(*next, reply), reply);
    daemon.Stop();
}

TEST(TelnetDaemon, RefusesAClientOverTheLimit)
{
    EchoHandler handler;
    TelnetDaemon daemon(handler);
    TelnetDaemonSettings settings = Loopback();
    settings.maxClients = 1;
    daemon.Start(settings);
    QTcpSocket first;
    first.connectToHost(QHostAddress::LocalHost, daemon.GetPort());
    ASSERT_TRUE(first.waitForConnected(5000));
    for (int i = 0; i < 500 && handler.CountEvents(TelnetDaemon::EventClientConnected) == 0; ++i)
        QThread::msleep(10);
    ASSERT_EQ(handler.CountEvents(TelnetDaemon::EventClientConnected), 1);
    EXPECT_EQ(Talk(daemon.GetPort(), "hello\r\n"), "421 Too many clients.\r\n");
    first.disconnectFromHost();
    daemon.Stop();
}

TEST(TelnetDaemon, ServesBeyondThisComputerOnlyWithAPassword)
{
    const struct
    {
        const char* address;
        const char* error; // the start of the refusal
    } cases[] = {
        {"0.0.0.0", "The telnet server listens on 0.0.0.0, beyond this computer, only with a password"},
        {"192.0.2.7", "The telnet server listens on 192.0.2.7, beyond this computer, only with a password"},
        {"::", "The telnet server listens on ::, beyond this computer, only with a password"},
        {"localhost", "The telnet address 'localhost' is not an IP address."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EchoHandler handler;
        TelnetDaemon daemon(handler);
        TelnetDaemonSettings settings = Loopback();
        settings.bindAddress = c.address;
        try {
            daemon.Start(settings);
            ADD_FAILURE() << "started";
        } catch (const CException& error) {
            EXPECT_EQ(error.GetErrorMessage().Left(int(strlen(c.error))), c.error);
        }
        EXPECT_FALSE(daemon.IsRunning());
        EXPECT_TRUE(handler.events.empty());
    }
    for (const char* loopback : {"127.0.0.1", "127.1.2.3", "::1"}) {
        SCOPED_TRACE(loopback);
        EXPECT_TRUE(TelnetDaemon::IsLoopbackAddress(QHostAddress(QString::fromLatin1(loopback))));
    }
}

TEST(TelnetDaemonSettings, ReadsTheSectionWithDefaultsForBadValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("AppConfig.ini"));
    const auto read = [&](const QByteArray& text) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        AppConfig::SetFiles({path});
        return TelnetDaemonSettings::Read();
    };
    TelnetDaemonSettings settings = read("");
    EXPECT_FALSE(settings.enabled);
    EXPECT_EQ(settings.port, 2323);
    EXPECT_EQ(settings.bindAddress, "127.0.0.1");
    EXPECT_EQ(settings.maxClients, 4);
    EXPECT_TRUE(settings.passwordHash.isEmpty());

    EXPECT_EQ(settings.loginTimeout, 10);

    settings = read("[Telnet]\nEnabled=1\nPort=0\nBindAddress=::1\nMaxClients=2\nPasswordHash=$6$s$abc\n"
                    "LoginTimeout=30\n");
    EXPECT_TRUE(settings.enabled);
    EXPECT_EQ(settings.port, 0);
    EXPECT_EQ(settings.bindAddress, "::1");
    EXPECT_EQ(settings.maxClients, 2);
    EXPECT_EQ(settings.passwordHash, "$6$s$abc");
    EXPECT_EQ(settings.loginTimeout, 30);

    settings = read("[Telnet]\nPort=70000\nMaxClients=0\nLoginTimeout=0\n");
    EXPECT_EQ(settings.port, 2323);
    EXPECT_EQ(settings.maxClients, 4);
    EXPECT_EQ(settings.loginTimeout, 10);
    AppConfig::SetFiles({});
}

} // namespace
} // namespace tessaro::test
