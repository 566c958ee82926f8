// The alarm e-mail sender against a real SMTP server on 127.0.0.1 (aiosmtpd), and against a
// closed port and a server that never answers. Each wait is bounded.
#include "platform/vossik/MailAlarmFrequencyLimiter.h"
#include "platform/vossik/OverlappedMailAlarmSender.h"
#include "tests/common/SmtpTestServer.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QTcpServer>
#include <QTemporaryDir>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace tessaro;
using namespace std::chrono_literals;

namespace {

// Given to the test server as the password it accepts and, where a login should succeed, to the
// sender as well.
constexpr const char* Password = "unusual mail secret 7f3a";

// The results of a sender, as "skipped", "sent" or "failed <code>", each with its subject.
class ResultRecorder final : public OverlappedMailAlarmResultHandler
{
public:
    void OnMailSkipped(const CString&, const CString& subject) override { Add("skipped " + subject.str()); }
    void OnMailSent(const CString&, const CString& subject) override { Add("sent " + subject.str()); }
    void OnMailFailed(const CString&, const CString& subject, int code, const CString& reason) override
    {
        {
            // The reason is stored before the result is announced, so a test that has seen the
            // failure through WaitFor also finds its reason. The inner block releases the lock
            // first because Add takes the same mutex, which is not recursive.
            const std::scoped_lock lock(m_mutex);
            m_reasons.push_back(reason.str());
        }
        Add("failed " + std::to_string(code) + " " + subject.str());
    }

    // The reasons of the failures so far.
    std::vector<std::string> Reasons()
    {
        const std::scoped_lock lock(m_mutex);
        return m_reasons;
    }

    // The results once there are `count` of them (at most 60 s).
    std::vector<std::string> WaitFor(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        // The condition is tested before sleeping, so results that came in earlier are not missed.
        // After a timeout the list is returned as it is, possibly shorter than asked for; callers
        // compare it whole or check its size before indexing.
        m_changed.wait_for(lock, 60s, [&] { return m_results.size() >= count; });
        return m_results;
    }

private:
    void Add(std::string result)
    {
        {
            const std::scoped_lock lock(m_mutex);
            m_results.push_back(std::move(result));
        }
        m_changed.notify_all();
    }

    std::mutex m_mutex; // guards m_results and m_reasons
    std::condition_variable m_changed;
    std::vector<std::string> m_results;
    std::vector<std::string> m_reasons;
};

QByteArray SmallJpeg()
{
    // The size is what the first test looks for after decoding the received attachment.
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 10));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(image);
    return bytes;
}

// Leaves login, password and CA file unset; a test adds those it needs.
CustomMailServerParams LoopbackServer(int port)
{
    CustomMailServerParams server;
    server.smtp = "127.0.0.1";
    server.port = port;
    server.fromEmail = "camera@plant.example";
    return server;
}

int ClosedPort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port. Its number is read while the probe still listens,
    // and leaving the function then closes it.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // closed when the probe goes
}

class MailLoopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The limiter is shared by the senders of this process, so a rule left by another test
        // could refuse the e-mails of this one.
        CMailAlarmSender::FrequencyLimiter().SetRule("");
        const QString problem = test::FindSmtpTestServerProblem();
        // Skips the test instead of failing it where the SMTP server cannot run; the test body is
        // not entered then.
        if (!problem.isEmpty())
            GTEST_SKIP() << "no loopback SMTP server: " << problem.toStdString();
        ASSERT_TRUE(m_folder.isValid());
        // The files are made in the temporary folder of this test and go away with it.
        ASSERT_TRUE(
            test::MakeTestCertificate(m_folder.path(), QStringLiteral("server"), m_certificate, m_key));
    }

    QTemporaryDir m_folder;
    QString m_certificate;
    QString m_key;
};

} // namespace

TEST_F(MailLoopback, StartTlsBeforeLoginThenTheWholeMessageArrives)
{
    test::SmtpTestServer smtp;
    ASSERT_TRUE(smtp.Start(QStringLiteral("starttls"), m_certificate, m_key, Password));
    CustomMailServerParams server = LoopbackServer(smtp.GetPort());
    server.login = "alarm";
    server.password = Password;
    // The test certificate is its own CA file here, which lets the sender's certificate check
    // succeed.
    server.caFile = CString(m_certificate);
    // Declared outside the block below so that the recorder outlives the reference to the sender
    // that reports to it.
    ResultRecorder results;
    // Holds both cases of subject handling at once: characters outside ASCII, which need encoding,
    // and a line break that would start a second header if it went out as it is.
    const CString subject = "Ofen 3 \xc3\xbc"
                            "ber 300 \xc2\xb0"
                            "C\r\nBcc: intruder@evil.example";
    const CString body = "## Conditions ##\r\nDoor: true\r\nFurnace: false\r\n";
    const QByteArray picture = SmallJpeg();
    {
        const CRefcountPtr<OverlappedMailAlarmSender> sender(new OverlappedMailAlarmSender(server, &results));
        sender->Send("ops@plant.example; shift@plant.example", subject, body, picture);
        const std::vector<std::string> outcome = results.WaitFor(1);
        // After a timeout the list may be empty, so its size is checked before the first entry is
        // read.
        ASSERT_EQ(outcome.size(), 1u);
        // The handler gets the subject as it was passed to Send, line break included, and not the
        // form that goes into the header.
        EXPECT_EQ(outcome[0], "sent " + subject.str());
    }

    const std::optional<QJsonObject> auth = smtp.WaitFor(QStringLiteral("auth"), 10000);
    ASSERT_TRUE(auth);
    // A login seen over TLS shows that STARTTLS came before it.
    EXPECT_TRUE(auth->value(QStringLiteral("tls")).toBool());
    EXPECT_TRUE(auth->value(QStringLiteral("accepted")).toBool());
    const std::optional<QJsonObject> mail = smtp.WaitFor(QStringLiteral("message"), 10000);
    ASSERT_TRUE(mail);
    EXPECT_TRUE(mail->value(QStringLiteral("tls")).toBool());
    EXPECT_EQ(mail->value(QStringLiteral("from")).toString(), QStringLiteral("camera@plant.example"));
    // These are the recipients given in the SMTP dialogue, apart from the To header checked next.
    // One string with a semicolon went in; two recipients and a header joined with a comma come
    // out.
    EXPECT_EQ(mail->value(QStringLiteral("to")).toArray(),
              QJsonArray({QStringLiteral("ops@plant.example"), QStringLiteral("shift@plant.example")}));
    EXPECT_EQ(mail->value(QStringLiteral("headerTo")).toString(),
              QStringLiteral("ops@plant.example, shift@plant.example"));
    // The subject arrives as one line; its line break became blanks, no Bcc header was made.
    EXPECT_EQ(mail->value(QStringLiteral("subject")).toString(),
              QString::fromUtf8("Ofen 3 \xc3\xbc"
                                "ber 300 \xc2\xb0"
                                "C  Bcc: intruder@evil.example"));
    const QJsonArray texts = mail->value(QStringLiteral("texts")).toArray();
    ASSERT_EQ(texts.size(), 1);
    // The record carries the text in base64, so the body, line ends included, is compared byte for
    // byte.
    EXPECT_EQ(QByteArray::fromBase64(texts[0].toString().toLatin1()), QByteArray(body.GetString()));
    const QJsonArray attachments = mail->value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(attachments.size(), 1);
    const QJsonObject attachment = attachments[0].toObject();
    EXPECT_EQ(attachment.value(QStringLiteral("type")).toString(), QStringLiteral("image/jpeg"));
    EXPECT_EQ(attachment.value(QStringLiteral("name")).toString(), QStringLiteral("snapshot.jpg"));
    const QImage decoded = QImage::fromData(
        QByteArray::fromBase64(attachment.value(QStringLiteral("data")).toString().toLatin1()), "JPEG");
    // Only the size is compared: JPEG is lossy, so the pixel values need not equal the fill
    // colour.
    EXPECT_EQ(decoded.size(), QSize(16, 8));
}

TEST_F(MailLoopback, WithoutAPictureThereIsNoAttachment)
{
    test::SmtpTestServer smtp;
    ASSERT_TRUE(smtp.Start(QStringLiteral("starttls"), m_certificate, m_key, Password));
    CustomMailServerParams server = LoopbackServer(smtp.GetPort());
    server.caFile = CString(m_certificate);
    ResultRecorder results;
    {
        const CRefcountPtr<OverlappedMailAlarmSender> sender(new OverlappedMailAlarmSender(server, &results));
        // The body is empty as well, and the e-mail must still be sent.
        sender->Send("ops@plant.example", "empty", CString(), QByteArray());
        EXPECT_EQ(results.WaitFor(1), (std::vector<std::string>{"sent empty"}));
    }
    const std::optional<QJsonObject> mail = smtp.WaitFor(QStringLiteral("message"), 10000);
    ASSERT_TRUE(mail);
    EXPECT_TRUE(mail->value(QStringLiteral("tls")).toBool()); // offered, so taken without a login too
    EXPECT_TRUE(mail->value(QStringLiteral("attachments")).toArray().isEmpty());
}

TEST_F(MailLoopback, AServerWithoutTlsGetsNoLoginAndNoPassword)
{
    test::SmtpTestServer smtp;
    // The server runs without TLS in this mode, so it gets no certificate or key.
    ASSERT_TRUE(smtp.Start(QStringLiteral("plain"), QString(), QString(), Password));
    CustomMailServerParams server = LoopbackServer(smtp.GetPort());
    server.login = "alarm";
    server.password = Password;
    ResultRecorder results;
    {
        const CRefcountPtr<OverlappedMailAlarmSender> sender(new OverlappedMailAlarmSender(server, &results));
        sender->Send("ops@plant.example", "login", "text\r\n", QByteArray());
        // The handler reports curl's code plus 3, here 64 + 3 = 67. A curl failure is thus at
        // least 4 and stays apart from the sender's own small codes, such as the 1 of the
        // frequency rule.
        EXPECT_EQ(results.WaitFor(1), (std::vector<std::string>{
                                          "failed " + std::to_string(CURLE_USE_SSL_FAILED + 3) + " login"}));
        EXPECT_EQ(results.Reasons(),
                  std::vector<std::string>{"The server does not offer STARTTLS; the login was not sent."});
    }
    // Nothing was tried: no AUTH, no e-mail.
    EXPECT_TRUE(smtp.TakeRecords().empty());
}

TEST_F(MailLoopback, ARefusedLoginFailsWithTheServersReply)
{
    test::SmtpTestServer smtp;
    ASSERT_TRUE(smtp.Start(QStringLiteral("starttls"), m_certificate, m_key, Password));
    CustomMailServerParams server = LoopbackServer(smtp.GetPort());
    server.login = "alarm";
    // Differs from the password the server was started with, while the certificate is the right
    // one, so the failure can come only from the login.
    server.password = "not the password";
    server.caFile = CString(m_certificate);
    ResultRecorder results;
    {
        const CRefcountPtr<OverlappedMailAlarmSender> sender(new OverlappedMailAlarmSender(server, &results));
        sender->Send("ops@plant.example", "login", "text\r\n", QByteArray());
        // CURLE_LOGIN_DENIED is 67, so the handler sees 70.
        EXPECT_EQ(results.WaitFor(1),
                  (std::vector<std::string>{"failed " + std::to_string(CURLE_LOGIN_DENIED + 3) + " login"}));
        // The reason ends with the server's own reply, code and text, so this comparison also
        // depends on the wording the test server uses.
        EXPECT_EQ(results.Reasons(),
                  std::vector<std::string>{"The server refused the login; the server replied: 535 5.7.8 "
                                           "Authentication credentials invalid."});
    }
    const std::optional<QJsonObject> auth = smtp.WaitFor(QStringLiteral("auth"), 10000);
    ASSERT_TRUE(auth);
    // The attempt did reach the server and was turned down there, unlike in the test without TLS,
    // where no login is sent.
    EXPECT_FALSE(auth->value(QStringLiteral("accepted")).toBool());
}

TEST_F(MailLoopback, AWrongCertificateFailsWithItsCurlCode)
{
    QString otherCertificate;
    QString otherKey;
    // A second certificate under another name, so the files of the first, which the server uses,
    // stay in place.
    ASSERT_TRUE(
        test::MakeTestCertificate(m_folder.path(), QStringLiteral("other"), otherCertificate, otherKey));
    test::SmtpTestServer smtp;
    ASSERT_TRUE(smtp.Start(QStringLiteral("starttls"), m_certificate, m_key, Password));
    CustomMailServerParams server = LoopbackServer(smtp.GetPort());
    server.login = "alarm";
    server.password = Password;
    // The server shows the first certificate while the sender checks against this one, so the
    // check must fail.
    server.caFile = CString(otherCertificate);
    ResultRecorder results;
    {
        const CRefcountPtr<OverlappedMailAlarmSender> sender(new OverlappedMailAlarmSender(server, &results));
        sender->Send("ops@plant.example", "tls", "text\r\n", QByteArray());
        // CURLE_PEER_FAILED_VERIFICATION is 60, reported as 63.
        EXPECT_EQ(results.WaitFor(1),
                  (std::vector<std::string>{"failed " + std::to_string(CURLE_PEER_FAILED_VERIFICATION + 3) +
                                            " tls"}));
    }
    // The connection ends at the failed certificate check, before a login or a message, so the
    // server has recorded nothing.
    EXPECT_TRUE(smtp.TakeRecords().empty());

    // With the check turned off the same server takes the e-mail.
    server.verifyCertificate = false;
    {
        const CRefcountPtr<OverlappedMailAlarmSender> sender(new OverlappedMailAlarmSender(server, &results));
        sender->Send("ops@plant.example", "unchecked", "text\r\n", QByteArray());
        // The recorder still holds the failure from above, so two results are awaited and the last
        // one is compared.
        EXPECT_EQ(results.WaitFor(2).back(), "sent unchecked");
    }
}

// Uses no fixture because it needs no SMTP server; it also runs where the loopback tests are
// skipped, and therefore resets the shared limiter itself.
TEST(MailSender, AClosedPortFailsWithCurlCode7)
{
    CMailAlarmSender::FrequencyLimiter().SetRule("");
    ResultRecorder results;
    {
        const CRefcountPtr<OverlappedMailAlarmSender> sender(
            new OverlappedMailAlarmSender(LoopbackServer(ClosedPort()), &results));
        sender->Send("ops@plant.example", "closed", "text\r\n", QByteArray());
        // Curl's code 7 for a failed connection plus 3 gives 10.
        EXPECT_EQ(results.WaitFor(1), (std::vector<std::string>{"failed 10 closed"}));
        const std::vector<std::string> reasons = results.Reasons();
        ASSERT_EQ(reasons.size(), 1u);
        // Only the beginning is compared, since the port number that follows differs from run to
        // run.
        EXPECT_TRUE(
            reasons[0].starts_with("Couldn't connect to server (Failed to connect to 127.0.0.1 port "))
            << reasons[0];
    }
}

TEST(MailSender, ASecondEmailWhileOneIsInFlightIsSkipped)
{
    CMailAlarmSender::FrequencyLimiter().SetRule("");
    // A server that takes connections (into the listen queue) but never greets: the first e-mail
    // stays in flight until the server goes away.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    ResultRecorder results;
    {
        const CRefcountPtr<OverlappedMailAlarmSender> sender(
            new OverlappedMailAlarmSender(LoopbackServer(silent.serverPort()), &results));
        sender->Send("ops@plant.example", "first", "text\r\n", QByteArray());
        sender->Send("ops@plant.example", "second", "text\r\n", QByteArray());
        // The skipped e-mail is reported first although it was sent second: the first one is still
        // waiting for the greeting and cannot finish yet.
        EXPECT_EQ(results.WaitFor(1), (std::vector<std::string>{"skipped second"}));
        // Closing the server ends the wait of the first e-mail, whose failure then arrives as the
        // second result.
        silent.close();
        const std::vector<std::string> outcome = results.WaitFor(2);
        ASSERT_EQ(outcome.size(), 2u);
        // The code in the middle is left open; just the kind of result and the subject are fixed.
        EXPECT_TRUE(outcome[1].starts_with("failed ") && outcome[1].ends_with(" first")) << outcome[1];
    }
}

TEST(MailSender, TheFrequencyRuleRefusesWithCode1AndInvalidAddressesNeverLeave)
{
    CMailAlarmSender::FrequencyLimiter().SetRule("1/h");
    ResultRecorder results;
    {
        CustomMailServerParams server = LoopbackServer(ClosedPort());
        const CRefcountPtr<OverlappedMailAlarmSender> sender(new OverlappedMailAlarmSender(server, &results));
        sender->Send("ops@plant.example", "one", "text\r\n", QByteArray());
        // Waits until the first e-mail is done. Otherwise the second could be skipped as one sent
        // while another is in flight, and the rule would not be tested.
        results.WaitFor(1);
        sender->Send("ops@plant.example", "two", "text\r\n", QByteArray());
        // The first e-mail uses up the one allowed per hour although its connection failed, so
        // attempts count and not only deliveries. The refusal has the sender's own code 1, without
        // the 3 added to curl's codes.
        EXPECT_EQ(results.WaitFor(2), (std::vector<std::string>{"failed 10 one", "failed 1 two"}));
    }
    // Lifts the limit again so that it cannot be the cause of the failures expected below, nor
    // reach into later tests.
    CMailAlarmSender::FrequencyLimiter().SetRule("");

    // Addresses are checked before any connection: a recipient that would inject a command, or a
    // sender that is not an address, fails at once.
    CustomMailServerParams server = LoopbackServer(ClosedPort());
    // The recipients are given as a finished list here, so no splitting or list check comes before
    // the sender's own check.
    const MailAlarmMessage injected{{"a@b.c>\r\nDATA"}, "x", "y", {}};
    // Called directly, Send returns curl's code itself, without the 3 that the handler's codes
    // carry.
    EXPECT_EQ(CMailAlarmSender(server).Send(injected), CURLE_BAD_FUNCTION_ARGUMENT);
    server.fromEmail = "camera";
    EXPECT_EQ(CMailAlarmSender(server).Send(MailAlarmMessage{{"a@b.c"}, "x", "y", {}}),
              CURLE_BAD_FUNCTION_ARGUMENT);
    // The sender address is made valid again so that the host name is the only thing left to
    // refuse.
    server.fromEmail = "camera@plant.example";
    // A slash would end the host part of the URL and begin a path, so the name is refused as a
    // malformed URL.
    server.smtp = "host/path";
    EXPECT_EQ(CMailAlarmSender(server).Send(MailAlarmMessage{{"a@b.c"}, "x", "y", {}}), CURLE_URL_MALFORMAT);
}
