/*
 * Works out the folders for program files, user data, configuration, logs and lock files from the
 * environment, the executable's place and Qt's standard locations. Results pass through
 * CleanFolder, which makes them absolute and free of "." and "..". Names that become path
 * components are first checked by IsSafeFileName, and EnsureFolder creates folders for the
 * functions that promise an existing one. Since the user folders contain the QCoreApplication
 * names, those names must be set before the first call, or the paths differ.
 */
#include "platform/dravune/DravunePaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <climits>
#include <cstdlib>

namespace tessaro {

namespace {

QString CleanFolder(const QString& path)
{
    // An empty path means "no folder" and must stay empty, so that callers can still test for it.
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString AppSubPath()
{
    const QString organisation = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    QString sub;
    // A name that is unset or unusable is dropped together with its slash: "org" and "app" give
    // "/org/app", an empty organisation gives "/app".
    if (IsSafeFileName(organisation))
        sub += QLatin1Char('/') + organisation;
    if (IsSafeFileName(application))
        sub += QLatin1Char('/') + application;
    return sub;
}

} // namespace

bool IsSafeFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString ResolvePathOfFile(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    // The root needs its own case because left(0) would be empty: "b" gives ".", "/b" gives "/",
    // and "a/b" gives "a".
    const QString folder = slash < 0    ? QStringLiteral(".")
                           : slash == 0 ? QStringLiteral("/")
                                        : path.left(slash);
    char resolved[PATH_MAX];
    // Only the folder must exist. The file may be missing, and if it is itself a link, that link
    // is not followed.
    if (!realpath(QFile::encodeName(folder).constData(), resolved))
        return QString();
    const QString canonical = QFile::decodeName(resolved);
    // realpath also succeeds on a plain file, so "a/file/b" gets this far and is turned away here.
    if (!QFileInfo(canonical).isDir())
        return QString();
    // The root is the one canonical path that already ends in a slash; adding another would give
    // "//b".
    return canonical.endsWith(QLatin1Char('/')) ? canonical + name : canonical + QLatin1Char('/') + name;
}

bool EnsureFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    QDir dir(path);
    return dir.exists() || dir.mkpath(QStringLiteral("."));
}

QString GetProgramShareFolder()
{
    // The override wins even when the folder it names does not exist, since no later location is
    // tried.
    const QString fromEnvironment = qEnvironmentVariable("CALVETRO_SHARE_DIR");
    if (!fromEnvironment.isEmpty())
        return CleanFolder(fromEnvironment);

    // Beside the program as installed (<prefix>/bin and <prefix>/share/calvetro); the build
    // folder holds the same layout (main/calvetro and share/calvetro).
    QString installed;
    // applicationDirPath needs a living application object; without one the search goes straight
    // to the data folders.
    if (QCoreApplication::instance()) {
        installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/calvetro");
        if (QFileInfo(installed).isDir())
            return CleanFolder(installed);
    }
    const QString located = QStandardPaths::locate(
        QStandardPaths::GenericDataLocation, QStringLiteral("calvetro"), QStandardPaths::LocateDirectory);
    if (!located.isEmpty())
        return CleanFolder(located);
    // Nothing was found: this is the expected install path although no folder is there, or empty
    // when there is no application object.
    return CleanFolder(installed);
}

CString GetPathToExe()
{
    return CString(GetProgramShareFolder());
}

QString GetUserDataFolder()
{
    return CleanFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + AppSubPath());
}

QString GetUserConfigFolder()
{
    return CleanFolder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                       AppSubPath());
}

QString GetLogsFolder()
{
    const QString logs = GetUserDataFolder() + QStringLiteral("/Logs");
    return EnsureFolder(logs) ? logs : QString();
}

QString GetRuntimeFolder()
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // A runtime folder that is unknown or cannot be created is replaced by the temp folder, so
    // lock files still have a place.
    if (runtime.isEmpty() || !EnsureFolder(runtime))
        runtime = QDir::tempPath();
    return CleanFolder(runtime);
}

bool GetCommonAppDataFolder(CString& path, const CString& company, const CString& product,
                            const CString& subFolder, int /*flags*/)
{
    const QString names[] = {company.toQString(), product.toQString(), subFolder.toQString()};
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty())
        return false;
    for (const QString& name : names) {
        // Comparing addresses singles out the third entry, the sub-folder, as the only name that
        // may be empty. An empty company or product fails the check below.
        if (name.isEmpty() && &name == &names[2])
            continue; // no sub-folder asked for
        if (!IsSafeFileName(name))
            return false;
        folder += QLatin1Char('/') + name;
    }
    folder = CleanFolder(folder);
    if (!EnsureFolder(folder))
        return false;
    path = CString(folder);
    return true;
}

} // namespace tessaro
