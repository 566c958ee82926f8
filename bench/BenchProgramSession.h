#pragma once
// The real program started by a benchmark: its own home, XDG folders (the runtime folder
// included) and session bus, on the offscreen platform with no display, so that a run neither
// reads nor changes the user's settings and reaches the program only over its own bus.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

namespace tessaro::bench {

#ifdef CALVETRO_PROGRAM
inline constexpr const char* kProgram = CALVETRO_PROGRAM;
#else
inline constexpr const char* kProgram = "calvetro";
#endif
inline constexpr const char* kService = "org.calvetro.Calvetro";

class BenchProgramSession
{
public:
    BenchProgramSession()
    {
        for (const char* folder : {"data", "config", "cache", "runtime", "home"})
            QDir(m_folders.path()).mkpath(QLatin1String(folder));
        QFile::setPermissions(FilePath("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                    QStringLiteral("--print-address")});
        if (m_bus.waitForReadyRead(10000))
            m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        else
            m_error = QStringLiteral("no session bus (dbus-daemon)");
    }

    ~BenchProgramSession()
    {
        m_program.terminate();
        if (!m_program.waitForFinished(30000))
            m_program.kill();
        m_program.waitForFinished(5000);
        m_bus.kill();
        m_bus.waitForFinished(5000);
    }

    BenchProgramSession(const BenchProgramSession&) = delete;
    BenchProgramSession& operator=(const BenchProgramSession&) = delete;

    // Empty unless the session bus could not be started.
    const QString& Error() const { return m_error; }
    const QString& BusAddress() const { return m_address; }
    // A path in the session's own temporary folder.
    QString FilePath(const char* name) const { return m_folders.filePath(QLatin1String(name)); }
    QProcess& Program() { return m_program; }

    // Starts the program; childSetUp, when given, runs in the child before the program does.
    void Start(const QStringList& arguments, std::function<void()> childSetUp = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("HOME"), FilePath("home"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), FilePath("data"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), FilePath("config"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), FilePath("cache"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), FilePath("runtime"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        m_program.setProcessEnvironment(environment);
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_program.setStandardOutputFile(QProcess::nullDevice());
        if (childSetUp)
            m_program.setChildProcessModifier(std::move(childSetUp));
        m_program.start(QString::fromUtf8(kProgram), arguments);
    }

    // Waits until the program has taken its bus name; false when it ends or the time runs out first.
    bool WaitForBusName(QDBusConnection& connection, qint64 timeoutMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (!connection.interface()->isServiceRegistered(QLatin1String(kService))) {
            if (waited.elapsed() > timeoutMs || m_program.state() == QProcess::NotRunning)
                return false;
            QThread::msleep(50);
        }
        return true;
    }

private:
    QTemporaryDir m_folders;
    QProcess m_bus;
    QProcess m_program;
    QString m_address;
    QString m_error;
};

} // namespace tessaro::bench
