/*
 * Maps set names to files in one folder and tells listeners when those files change. A scan of the
 * folder gives a state per set (size, time, content digest); the constructor keeps the first scan
 * as baseline, and each later check compares a new scan with it, replaces it and emits the names
 * that differ. Listing scans the folder afresh, while loading and saving go straight to the file
 * by its path. An unusable folder leaves the folder name empty, which the other methods take as
 * having no sets.
 */
#include "platform/pellisk/CNotationsBriefcase.h"

#include "platform/dravune/AtomicFile.h"
#include "platform/dravune/DravunePaths.h"
#include "platform/dravune/OutsideFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace tessaro {

namespace {

constexpr const char* kInstalledMarker = ".installed";

QString SetFileName(const QString& name)
{
    return name + QLatin1Char('.') + QLatin1String(CNotationsBriefcase::kExtension);
}

// The sample sets written by InstallNotations: the default set every image folder inherits.
CLegacyNotations MakeDefaultSet()
{
    CLegacyNotations set;
    set.SetValue({QStringLiteral("Inspection"), QStringLiteral("Inspector")}, QString());
    set.SetValue({QStringLiteral("Inspection"), QStringLiteral("Reason")}, QStringLiteral("Routine"));
    set.SetValue({QStringLiteral("Object"), QStringLiteral("Site")}, QString());
    set.SetValue({QStringLiteral("Object"), QStringLiteral("Component")}, QString());
    set.SetValue({QStringLiteral("Finding"), QStringLiteral("Severity")}, QStringLiteral("None"));
    set.SetValue({QStringLiteral("Finding"), QStringLiteral("Action")}, QString());
    return set;
}

} // namespace

CNotationsBriefcase::CNotationsBriefcase(const QString& dataFolder, QObject* parent) : QObject(parent)
{
    const QString folder = QDir(dataFolder).filePath(QStringLiteral("Notations"));
    // m_folder is set only once the folder is there, so a non-empty m_folder is the mark of a
    // usable briefcase.
    if (!dataFolder.isEmpty() && EnsureFolder(folder))
        m_folder = folder;
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &CNotationsBriefcase::CheckForChanges);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &CNotationsBriefcase::CheckForChanges);
    if (!m_folder.isEmpty()) {
        // The baseline is taken here so that sets already present are not reported as added by the
        // first check.
        m_seen = Scan();
        // The folder watch notices files that come and go; the watches on single files notice
        // content rewritten in place.
        m_watcher.addPath(m_folder);
        WatchFiles();
    }
}

CNotationsBriefcase::~CNotationsBriefcase() = default;

QStringList CNotationsBriefcase::GetSetNames() const
{
    QStringList names;
    for (const auto& [name, seen] : Scan())
        names.append(name);
    return names;
}

QString CNotationsBriefcase::GetSetPath(const QString& name) const
{
    // An empty name is refused by itself, since the extension alone would still give a file name;
    // Scan skips such a file too.
    if (m_folder.isEmpty() || !IsSafeFileName(SetFileName(name)) || name.isEmpty())
        return QString();
    return QDir(m_folder).filePath(SetFileName(name));
}

std::unique_ptr<CLegacyNotations> CNotationsBriefcase::LoadSet(const QString& name) const
{
    const QString path = GetSetPath(name);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    auto set = std::make_unique<CLegacyNotations>();
    if (!set->LoadFromFile(path)) {
        // LoadSet is const and may be called often for the same broken file, so the name is
        // remembered to log it once; CheckForChanges forgets it when the file changes.
        if (!m_loggedBroken.contains(name)) {
            m_loggedBroken.insert(name);
            qWarning("The notation set file %s is broken and is taken as missing", qPrintable(path));
        }
        return nullptr;
    }
    // Loading must not count as an edit: IsChanged of the returned copy should tell only what
    // happens to it afterwards.
    set->ClearChanged();
    return set;
}

bool CNotationsBriefcase::SaveSet(const QString& name, const CLegacyNotations& notations) const
{
    const QString path = GetSetPath(name);
    return !path.isEmpty() &&
           AtomicFile::TryWriteAll(path, notations.SaveToData(), nullptr, AtomicFile::Folder::MustExist);
}

bool CNotationsBriefcase::IsNotationsInstalled() const
{
    return !m_folder.isEmpty() && QFileInfo::exists(QDir(m_folder).filePath(QLatin1String(kInstalledMarker)));
}

bool CNotationsBriefcase::InstallNotations()
{
    if (m_folder.isEmpty())
        return false;
    // A default set already in the folder is kept, so edits made to it survive a second
    // installation.
    if (!QFileInfo::exists(GetSetPath(QLatin1String(kDefaultSet))) &&
        !SaveSet(QLatin1String(kDefaultSet), MakeDefaultSet()))
        return false;
    // The marker is written last: when the default set cannot be written, the folder stays not
    // installed and a later call tries again.
    return AtomicFile::TryWriteAll(QDir(m_folder).filePath(QLatin1String(kInstalledMarker)), QByteArray(),
                                   nullptr, AtomicFile::Folder::MustExist);
}

std::map<QString, CNotationsBriefcase::Seen> CNotationsBriefcase::Scan() const
{
    std::map<QString, Seen> found;
    if (m_folder.isEmpty())
        return found;
    const QString suffix = QLatin1Char('.') + QLatin1String(kExtension);
    // Hidden files are asked for because a name with a leading dot, such as the default set's, is
    // hidden on Unix-like systems.
    const QFileInfoList files =
        QDir(m_folder).entryInfoList({QLatin1Char('*') + suffix}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& file : files) {
        // Cuts the suffix of 12 characters: ".Default.wdnotations" (20) leaves ".Default" (8).
        const QString name = file.fileName().chopped(suffix.size());
        if (name.isEmpty())
            continue;
        Seen seen{file.size(), file.lastModified(), {}};
        QByteArray content;
        // A file that cannot be read within the size limit keeps an empty digest and is still
        // listed; its changes then show by size and time alone.
        if (OutsideFile::TryReadAll(file.filePath(), CLegacyNotations::kMaxDataSize, content))
            seen.digest = QCryptographicHash::hash(content, QCryptographicHash::Sha1);
        found[name] = seen;
    }
    return found;
}

void CNotationsBriefcase::WatchFiles()
{
    for (const auto& [name, seen] : m_seen)
        m_watcher.addPath(GetSetPath(name));
}

void CNotationsBriefcase::CheckForChanges()
{
    std::map<QString, Seen> now = Scan();
    QStringList changed;
    for (const auto& [name, seen] : now) {
        const auto before = m_seen.find(name);
        if (before == m_seen.end() || !(before->second == seen))
            changed.append(name);
    }
    for (const auto& [name, seen] : m_seen)
        if (!now.contains(name))
            changed.append(name);
    // Stored before the signal goes out, so a slot that calls CheckForChanges again does not get
    // the same changes twice.
    m_seen = std::move(now);
    // An editor that replaces the file ends the watch of the old one: watch what is there now.
    WatchFiles();
    if (changed.isEmpty())
        return;
    for (const QString& name : changed)
        m_loggedBroken.remove(name);
    Q_EMIT SetFilesChanged(changed);
}

} // namespace tessaro
