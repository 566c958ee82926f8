/*
 * Puts the application's automation objects on the session bus and keeps the per-user service file
 * through which the bus can start the program. The static half works on the file alone: the text
 * is built and checked first, then written or removed, and no bus connection is needed. The
 * instance half exports three objects that share one application object, then claims the bus name;
 * revoking undoes both in the opposite order. The recorded object paths and the name-ownership
 * flag tell the undo how far registration got.
 */
#include "app/CPeModule.h"

#include "app/CCoApplicationImpl.h"
#include "app/CCoFrameWorkImpl.h"
#include "app/CCoSequenceImpl.h"
#include "app/DesktopIntegration.h"
#include "platform/dravune/AtomicFile.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tessaro {

namespace {

// The objects are exported with their slots and properties; the D-Bus interface name comes from
// each class.
constexpr QDBusConnection::RegisterOptions kExport =
    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties;

// A line break in the path would end the Exec line early, and a backslash starts an escape
// sequence in the file, so both are refused along with the other control characters. An empty path
// passes here; MakeServiceFile rejects it itself.
bool CanCarry(const QString& path)
{
    for (const QChar c : path)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QLatin1Char('\\'))
            return false;
    return true;
}

// Quotes one argument of the service file's Exec line, which the bus splits like a shell: inside
// single quotes nothing is special, and a single quote itself is written as '\''.
QString QuoteArgument(const QString& argument)
{
    QString quoted = argument;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

// Index 0 or below gives the plain name, 1 gives the name followed by 2, 2 followed by 3. The
// service file carries only the plain name.
QString CPeModule::GetServiceName(int instanceIndex)
{
    const QString base = QString::fromLatin1(ServiceName);
    return instanceIndex <= 0 ? base : base + QString::number(instanceIndex + 1);
}

QString CPeModule::GetServiceFilePath()
{
    return DesktopIntegration::GetXdgDataHome() + QStringLiteral("/dbus-1/services/") +
           QString::fromLatin1(ServiceName) + QStringLiteral(".service");
}

QString CPeModule::MakeServiceFile(const QString& executablePath)
{
    if (executablePath.isEmpty() || !QDir::isAbsolutePath(executablePath) || !CanCarry(executablePath))
        return QString();
    // The three-argument arg() fills all places in one pass, so a "%3" inside the path stays as it
    // is. Chained single calls would replace it.
    return QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2 %3\n")
        .arg(QString::fromLatin1(ServiceName), QuoteArgument(QDir::cleanPath(executablePath)),
             QString::fromLatin1(AutomationSwitch));
}

bool CPeModule::RegisterServer(const QString& executablePath, QString* error)
{
    const QString text = MakeServiceFile(executablePath);
    if (text.isEmpty()) {
        if (error)
            *error = QStringLiteral("the program path cannot be written into a D-Bus service file: %1")
                         .arg(executablePath);
        return false;
    }
    return AtomicFile::TryWriteAll(GetServiceFilePath(), text.toUtf8(), error);
}

bool CPeModule::UnregisterServer(QString* error)
{
    const QString path = GetServiceFilePath();
    const QFileInfo file(path);
    // exists() follows links and is false for a dangling one; the second test makes sure such a
    // link is still removed. With nothing there, the call succeeds.
    if (!file.exists() && !file.isSymLink())
        return true;
    if (QFile::remove(path))
        return true;
    if (error)
        *error = QStringLiteral("cannot remove %1").arg(path);
    return false;
}

CPeModule::CPeModule(QDBusConnection connection) : m_connection(std::move(connection)) {}

CPeModule::~CPeModule()
{
    RevokeClassObjects();
}

bool CPeModule::RegisterClassObjects(int instanceIndex, QString* error)
{
    const auto failed = [&](const QString& reason) {
        RevokeClassObjects();
        if (error)
            *error = reason;
        return false;
    };
    // A repeated call succeeds without change, and its instance index is ignored.
    if (IsRegistered())
        return true;
    if (!m_connection.isConnected())
        return failed(
            QStringLiteral("the session bus cannot be reached: %1").arg(m_connection.lastError().message()));
    // Revoking keeps this object, so a later registration exports the same one again.
    if (!m_application)
        m_application = std::make_unique<CCoApplicationImpl>();
    const struct
    {
        const char* path;
        QObject* object;
    } objects[] = {
        {ApplicationPath, m_application.get()},
        {SequencePath, &m_application->GetSequenceObject()},
        {FrameWorkPath, &m_application->GetFrameWorkObject()},
    };
    // From here on a failure takes off again what was registered.
    m_serviceName = GetServiceName(instanceIndex);
    for (const auto& entry : objects) {
        const QString path = QString::fromLatin1(entry.path);
        if (!m_connection.registerObject(path, entry.object, kExport))
            return failed(QStringLiteral("the object path %1 is taken").arg(path));
        m_objectPaths.append(path);
    }
    // The name is claimed last, so a client that sees it appear finds the objects already
    // exported.
    QDBusConnectionInterface* bus = m_connection.interface();
    if (!bus)
        return failed(QStringLiteral("the session bus answers no requests for names"));
    // Without queueing, a name held elsewhere is reported at once instead of falling to this
    // process later.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus->registerService(m_serviceName, QDBusConnectionInterface::DontQueueService,
                             QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid())
        return failed(
            QStringLiteral("the name %1 cannot be taken: %2").arg(m_serviceName, reply.error().message()));
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered)
        return failed(QStringLiteral("the name %1 is owned by another program").arg(m_serviceName));
    m_ownsName = true;
    return true;
}

void CPeModule::RevokeClassObjects()
{
    if (!IsRegistered())
        return;
    // When registration failed before the name was obtained, only the exported paths have to be
    // withdrawn.
    if (m_ownsName && m_connection.isConnected())
        m_connection.unregisterService(m_serviceName);
    while (!m_objectPaths.isEmpty())
        m_connection.unregisterObject(m_objectPaths.takeLast());
    m_ownsName = false;
    m_serviceName.clear();
}

} // namespace tessaro
