/*
 * Registers the program with the user's desktop by filling a template from the built-in resources
 * and writing it, with a MIME package, below the XDG data folder. Install and Uninstall both end
 * by refreshing the two caches, whose outcome does not change the result. The paths are worked out
 * anew on each call, so a changed XDG_DATA_HOME makes Uninstall and IsInstalled look in the new
 * place. The installation-finished mark is a separate file that neither Install nor Uninstall
 * touches.
 */
#include "app/DesktopIntegration.h"

#include "platform/dravune/AtomicFile.h"
#include "platform/dravune/DravunePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

// The resource's registration function lives in the global namespace.
static void RegisterDesktopResources()
{
    Q_INIT_RESOURCE(DesktopIntegration);
}

namespace tessaro {

namespace {

const char* const kDesktopFileName = "calvetro.desktop";
const char* const kMimePackageName = "calvetro.xml";
const char* const kFinishedMarkName = "installation-finished";
constexpr int kToolTimeoutMs = 10000;

QByteArray ReadTemplate(const QString& name)
{
    // The static initialiser registers the resources once, before the first read. A template that
    // cannot be opened gives an empty array, which MakeDesktopEntry turns into an empty entry.
    static const bool registered = [] {
        RegisterDesktopResources();
        return true;
    }();
    (void)registered;
    QFile file(QStringLiteral(":/calvetro/desktop/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Quotes a path as one argument of a desktop entry's Exec key: inside double quotes the characters
// " ` $ \ are escaped with a backslash, "%" is doubled, and the value's own escaping doubles
// every backslash once more.
QString QuoteExecArgument(const QString& argument)
{
    QString quoted;
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    // This must follow the loop so that the backslashes added there are doubled too: a$b becomes
    // a\$b and then a\\$b, while a single backslash ends up as four.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool HasControlCharacters(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

// Runs a cache tool when it is installed; its failure does not undo the files.
void RunToolIfPresent(const QString& tool, const QString& folder)
{
    const QString program = QStandardPaths::findExecutable(tool);
    // A missing folder means there is nothing to refresh, so the tool is not started on it.
    if (program.isEmpty() || !QFileInfo(folder).isDir())
        return;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {folder});
    // A tool that runs longer than ten seconds is killed; the second wait gives the killed process
    // up to a second to end before the QProcess object is destroyed.
    if (!process.waitForFinished(kToolTimeoutMs))
        process.kill();
    process.waitForFinished(1000);
}

bool RemoveFile(const QString& path, QString* error)
{
    // QFileInfo::exists follows links and reports a dangling one as missing, so the link test is
    // needed to have such a link removed as well.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    if (QFile::remove(path))
        return true;
    if (error)
        *error = QStringLiteral("cannot remove %1").arg(path);
    return false;
}

QString FinishedMarkPath()
{
    return GetUserDataFolder() + QLatin1Char('/') + QLatin1String(kFinishedMarkName);
}

} // namespace

QString DesktopIntegration::GetXdgDataHome()
{
    const QString fromEnvironment = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative value is ignored as if the variable were not set.
    if (!fromEnvironment.isEmpty() && QDir::isAbsolutePath(fromEnvironment))
        return QDir::cleanPath(fromEnvironment);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString DesktopIntegration::GetDesktopFilePath()
{
    return GetXdgDataHome() + QStringLiteral("/applications/") + QLatin1String(kDesktopFileName);
}

QString DesktopIntegration::GetMimePackagePath()
{
    return GetXdgDataHome() + QStringLiteral("/mime/packages/") + QLatin1String(kMimePackageName);
}

QString DesktopIntegration::MakeDesktopEntry(const QString& executablePath, const QString& displayName)
{
    // A desktop entry holds one key per line, so a line break in the path or name would end the
    // value early and start a line of its own.
    if (executablePath.isEmpty() || !QDir::isAbsolutePath(executablePath) ||
        HasControlCharacters(executablePath) || HasControlCharacters(displayName))
        return QString();
    QString text = QString::fromUtf8(ReadTemplate(QLatin1String("calvetro.desktop.in")));
    if (text.isEmpty())
        return QString();
    text.replace(QStringLiteral("@NAME@"), displayName);
    text.replace(QStringLiteral("@EXEC@"), QuoteExecArgument(executablePath));
    return text;
}

bool DesktopIntegration::Install(const QString& executablePath, const QString& displayName, QString* error)
{
    // The entry is made before anything is written, so a path that cannot be used leaves the disk
    // as it was.
    const QString entry = MakeDesktopEntry(executablePath, displayName);
    if (entry.isEmpty()) {
        if (error)
            *error = QStringLiteral("the program path cannot be written into a desktop entry: %1")
                         .arg(executablePath);
        return false;
    }
    const QByteArray mimePackage = ReadTemplate(QLatin1String("calvetro-mime.xml"));
    if (!AtomicFile::TryWriteAll(GetMimePackagePath(), mimePackage, error) ||
        !AtomicFile::TryWriteAll(GetDesktopFilePath(), entry.toUtf8(), error))
        return false;
    RunToolIfPresent(QStringLiteral("update-mime-database"), GetXdgDataHome() + QStringLiteral("/mime"));
    RunToolIfPresent(QStringLiteral("update-desktop-database"),
                     GetXdgDataHome() + QStringLiteral("/applications"));
    return true;
}

bool DesktopIntegration::Uninstall(QString* error)
{
    // Both removals run before the results are combined, so a failure of the first does not skip
    // the second. If both fail, error names the MIME package, the later one.
    const bool removedEntry = RemoveFile(GetDesktopFilePath(), error);
    const bool removedMime = RemoveFile(GetMimePackagePath(), error);
    RunToolIfPresent(QStringLiteral("update-mime-database"), GetXdgDataHome() + QStringLiteral("/mime"));
    RunToolIfPresent(QStringLiteral("update-desktop-database"),
                     GetXdgDataHome() + QStringLiteral("/applications"));
    return removedEntry && removedMime;
}

bool DesktopIntegration::IsInstalled()
{
    // Both files must be there; one alone does not count as installed.
    return QFileInfo(GetDesktopFilePath()).isFile() && QFileInfo(GetMimePackagePath()).isFile();
}

bool DesktopIntegration::IsInstallationFinished()
{
    return QFileInfo(FinishedMarkPath()).isFile();
}

bool DesktopIntegration::SetInstallationFinished(bool finished)
{
    if (!finished)
        return RemoveFile(FinishedMarkPath(), nullptr);
    // Only the existence of the file counts, its content is not read back. Clearing a mark that is
    // not there succeeds.
    return AtomicFile::TryWriteAll(FinishedMarkPath(), QByteArrayLiteral("1\n"));
}

} // namespace tessaro
