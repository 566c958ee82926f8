#pragma once
// A real SMTP server on 127.0.0.1 for the e-mail tests: tests/platform/vossik/smtp_test_server.py
// (Python's aiosmtpd) in a child process, with a self-signed certificate made by openssl. The
// server reports every AUTH attempt and every e-mail as a JSON record; the test reads them with
// bounded waits. Tests skip themselves when FindProblem() names something missing.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <optional>
#include <vector>

namespace tessaro::test {

inline QString SmtpTestPython()
{
    // The system interpreter carries the distribution's aiosmtpd.
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

// Why the loopback server cannot run here (empty when it can).
inline QString FindSmtpTestServerProblem()
{
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        return QStringLiteral("openssl is missing");
    QProcess probe;
    probe.start(SmtpTestPython(), {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")});
    if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return QStringLiteral("python3 with aiosmtpd (python3-aiosmtpd) is missing");
    return {};
}

// A self-signed certificate for 127.0.0.1 and localhost: "<name>.pem" and "<name>-key.pem" in the
// folder. False when openssl fails.
inline bool MakeTestCertificate(const QString& folder, const QString& name, QString& certificate,
                                QString& key)
{
    certificate = QDir(folder).filePath(name + QStringLiteral(".pem"));
    key = QDir(folder).filePath(name + QStringLiteral("-key.pem"));
    QProcess openssl;
    openssl.start(
        QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
         QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate, QStringLiteral("-days"),
         QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=") + name,
         QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0 && QFile::exists(certificate) && QFile::exists(key);
}

class SmtpTestServer
{
public:
    SmtpTestServer() = default;
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;
    ~SmtpTestServer()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Mode "starttls" (with the certificate and key) or "plain". `password` is the one the
    // login "alarm" needs. Waits at most 20 s for the port.
    bool Start(const QString& mode, const QString& certificate, const QString& key,
               const QByteArray& password)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SMTP_TEST_PASSWORD"), QString::fromUtf8(password));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{
            QStringLiteral(CALVETRO_SOURCE_DIR "/tests/platform/vossik/smtp_test_server.py"), mode};
        if (mode == QStringLiteral("starttls"))
            arguments << certificate << key;
        m_process.start(SmtpTestPython(), arguments);
        const std::optional<QJsonObject> port = WaitFor(QStringLiteral("port"), 20000);
        m_port = port ? port->value(QStringLiteral("port")).toInt() : 0;
        return m_port > 0;
    }

    int GetPort() const { return m_port; }

    // The first record of the event not yet taken, waiting at most `milliseconds`.
    std::optional<QJsonObject> WaitFor(const QString& event, int milliseconds)
    {
        for (int waited = 0;; waited += 100) {
            ReadRecords();
            for (std::size_t i = 0; i < m_records.size(); ++i)
                if (m_records[i].value(QStringLiteral("event")).toString() == event) {
                    QJsonObject record = m_records[i];
                    m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(i));
                    return record;
                }
            if (waited >= milliseconds || m_process.state() == QProcess::NotRunning)
                return std::nullopt;
            m_process.waitForReadyRead(100);
        }
    }

    // Every record received so far and not yet taken.
    std::vector<QJsonObject> TakeRecords()
    {
        ReadRecords();
        return std::exchange(m_records, {});
    }

private:
    void ReadRecords()
    {
        while (m_process.canReadLine())
            m_records.push_back(QJsonDocument::fromJson(m_process.readLine()).object());
    }

    QProcess m_process;
    int m_port = 0;
    std::vector<QJsonObject> m_records;
};

} // namespace tessaro::test
