// The telnet daemon on a free loopback port, driven by netcat: lines cut from the byte stream
// (option bytes dropped, over-long lines refused), the password login, the client limit, the
// refusal to serve beyond this computer without a password, and its settings.
#include "platform/vossik/TelnetDaemon.h"

#include "TelnetLineCheck.h"
#include "common/TestData.h"
#include "platform/dravune/AppConfig.h"
#include "platform/framework/Exceptions.h"
#include "platform/vossik/TelnetDaemonDataHandler.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <crypt.h>

#include <algorithm>
#include <cstring>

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
    void OnError(TelnetDaemon&, int, int code, const CString&) override
    {
        const std::scoped_lock lock(mutex);
        errors.push_back(code);
    }
    int CountEvents(int kind)
    {
        const std::scoped_lock lock(mutex);
        return int(std::count(events.begin(), events.end(), kind));
    }

    std::mutex mutex; // guards events and errors (the daemon's thread writes them)
    std::vector<int> events;
    std::vector<int> errors;
};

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
    // A wrong password closes the connection before any line is served.
    EXPECT_EQ(Talk(daemon.GetPort(), "guess\r\nlist\r\n"), "530 Login incorrect.\r\n");
    daemon.Stop();
    EXPECT_EQ(handler.errors, std::vector<int>{TelnetDaemon::ErrorLogin});

    EXPECT_TRUE(TelnetDaemon::CheckPassword("open sesame", settings.passwordHash));
    EXPECT_FALSE(TelnetDaemon::CheckPassword("open sesame ", settings.passwordHash));
    EXPECT_FALSE(TelnetDaemon::CheckPassword("", ""));
    EXPECT_FALSE(TelnetDaemon::CheckPassword("x", "!locked"));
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

    settings = read("[Telnet]\nEnabled=1\nPort=0\nBindAddress=::1\nMaxClients=2\nPasswordHash=$6$s$abc\n");
    EXPECT_TRUE(settings.enabled);
    EXPECT_EQ(settings.port, 0);
    EXPECT_EQ(settings.bindAddress, "::1");
    EXPECT_EQ(settings.maxClients, 2);
    EXPECT_EQ(settings.passwordHash, "$6$s$abc");

    settings = read("[Telnet]\nPort=70000\nMaxClients=0\n");
    EXPECT_EQ(settings.port, 2323);
    EXPECT_EQ(settings.maxClients, 4);
    AppConfig::SetFiles({});
}

} // namespace
} // namespace tessaro::test
