/*
 * Keeps one settings file open as the current project and swaps it as a whole when another is
 * loaded. Callers reach the settings through sections built on m_root, so a load or a discard only
 * replaces the profile under that root. OpenProfileFile derives the path from m_name, so the name
 * is set first and a failed load must put it back. The master project follows as a separate step,
 * whose failure leaves the project open without one. Names are validated before they become part
 * of a path.
 */
#include "app/Project.h"

#include "app/ProductInfo.h"
#include "app/SharedHelpers.h"
#include "platform/dravune/AppConfig.h"
#include "platform/dravune/AtomicFile.h"
#include "platform/dravune/DravunePaths.h"
#include "platform/dravune/ListenerErrorLog.h"
#include "platform/dravune/OutsideFile.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/dravune/SettingsProfileNull.h"
#include "platform/dravune/SettingsProfileSection.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>
#include <utility>

namespace tessaro {

namespace {

// Stored in the application profile, outside any project; the next two name a place inside the
// project file.
constexpr const char* kCurrentProjectKey = "CurrentProject";
constexpr const char* kProjectSection = "Project";
constexpr const char* kMasterProjectKey = "MasterProject";
// The longest file name the file system takes (bytes), extension included.
constexpr int kMaxFileNameBytes = 255;

CString MasterFailedText()
{
    return TranslateText("TA002335", "Loading master project file failed with error:");
}

CString ErrorText(const std::exception& error)
{
    return CString(error.what());
}

bool SameNameNoCase(const CString& a, const CString& b)
{
    return a.toQString().compare(b.toQString(), Qt::CaseInsensitive) == 0;
}

// The folder as the system resolves it (links and ".." followed), for comparing folders.
QString CanonicalFolder(const QString& folder)
{
    // canonicalFilePath is empty for a folder that does not exist. The cleaned absolute path
    // stands in, so two different missing folders do not compare as equal.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) : canonical;
}

} // namespace

Project& Project::Instance()
{
    static Project project;
    return project;
}

Project::Project()
    : m_folder(GetProjectsFolderPath("Projects")), m_instanceIndex(AppConfig::GetAppInstanceIndex())
{
    Open();
}

Project::Project(const QString& projectsFolder, int instanceIndex)
    : m_folder(projectsFolder), m_instanceIndex(instanceIndex)
{
    Open();
}

Project::~Project() = default;

void Project::Open()
{
    m_message = [](const CString& text, unsigned type) { PEMessageBox(text, type); };
    const CString remembered = WinAppRegistry("").GetString(kCurrentProjectKey);
    if (remembered.IsEmpty())
        CreateNewProject();
    else
        OpenCurrentProject(remembered);
}

// Construction only stores its message, so a function set here before ReportStartupProblem still
// receives it.
void Project::SetMessageFunction(MessageFunction message)
{
    m_message = std::move(message);
}

void Project::RequireValidName(const CString& name)
{
    if (!IsValidName(name))
        throw CCustomException(FormatString("'%s' is not a valid project name.", name.GetString()));
}

bool Project::IsValidName(const CString& name)
{
    const QString text = name.toQString();
    if (!IsSafeFileName(text) || text.contains(QLatin1Char(':')))
        return false;
    // The dot and "pproj" take 6 of the 255, so a name of length 249 passes and one of 250 is
    // refused.
    if (name.GetLength() + 1 + int(std::char_traits<char>::length(kExtension)) > kMaxFileNameBytes)
        return false;
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString Project::GetProjectsFolderPath(const CString& subFolder)
{
    const ProductInfo& product = GetProductInfo();
    CString folder;
    if (GetCommonAppDataFolder(folder, product.companyName, product.productName + " Lite", subFolder, 0))
        return folder.toQString();
    // The fallback keeps the sub-folder: "Projects" becomes "<program folder>/Projects".
    return GetPathToExe().toQString() + QLatin1Char('/') + subFolder.toQString();
}

void Project::FindProjectFiles(const QString& folder, std::vector<CString>& names)
{
    const QDir dir(folder);
    const QString suffix = QLatin1Char('.') + QLatin1String(kExtension);
    // The suffix is matched with its case and only the last one is cut: "a.b.pproj" gives "a.b".
    // The size test skips a file called just ".pproj", which would give an empty name.
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort))
        if (info.fileName().endsWith(suffix) && info.fileName().size() > suffix.size())
            names.push_back(CString(info.fileName().chopped(suffix.size())));
}

void Project::GetProjectNames(std::vector<CString>& names) const
{
    FindProjectFiles(m_folder, names);
}

CString Project::FindExistingName(const CString& name) const
{
    // The exact spelling wins, which matters where the file system can hold both "Demo" and
    // "demo". Only without it does the first match in another case count. The name must be valid
    // already, since it goes into a path here.
    if (QFileInfo(m_folder + QLatin1Char('/') + name.toQString() + QLatin1Char('.') +
                  QLatin1String(kExtension))
            .isFile())
        return name;
    std::vector<CString> names;
    FindProjectFiles(m_folder, names);
    for (const CString& existing : names)
        if (SameNameNoCase(existing, name))
            return existing;
    return name;
}

QString Project::MakeFilePath(const CString& name) const
{
    // Checked before the folder is searched, so a name with a separator never leads out of the
    // projects folder.
    RequireValidName(name);
    return m_folder + QLatin1Char('/') + FindExistingName(name).toQString() + QLatin1Char('.') +
           QLatin1String(kExtension);
}

QString Project::GetFilePath() const
{
    return MakeFilePath(m_name);
}

QString Project::GetCollectionFilePath() const
{
    const QString path = GetFilePath();
    // Only the extension's letters are cut and the dot stays: "project1.pproj" becomes "project1."
    // and then "project1.clt".
    return path.left(path.size() - qsizetype(std::char_traits<char>::length(kExtension))) +
           QLatin1String(kCollectionExtension);
}

bool Project::Exists(const CString& name) const
{
    // The name test must come first: MakeFilePath throws for an invalid name, where this method
    // answers false.
    return IsValidName(name) && QFileInfo(MakeFilePath(name)).isFile();
}

bool Project::IsStandalone() const
{
    return !m_masterFile;
}

CString Project::GetMasterProjectName(bool ownWhenNone) const
{
    if (m_masterName.IsEmpty() && ownWhenNone)
        return m_name;
    return m_masterName;
}

CRefcountPtr<SettingsProfile> Project::GetSection(const CString& name) const
{
    if (!m_root)
        return CRefcountPtr<SettingsProfile>(new SettingsProfileNull);
    // Built on m_root and not on m_file, because OpenProfileFile and DiscardChanges exchange the
    // file under the root.
    return CRefcountPtr<SettingsProfile>(new SettingsProfileSection(m_root.Get(), name));
}

CRefcountPtr<SettingsProfile> Project::GetSharedSection(const CString& name) const
{
    if (IsStandalone())
        return GetSection(name);
    // Bound to the master file that is open now, with no exchangeable root between them; it does
    // not follow a later change of master, so ask for it again after a load.
    return CRefcountPtr<SettingsProfile>(new SettingsProfileSection(m_masterFile.Get(), name));
}

CString Project::MakeNewProjectName() const
{
    CString candidate;
    for (int number = 1; number <= kMaxNewNameNumber; ++number) {
        candidate = FormatString("project%d", number);
        // Exists sees only saved files, so two running instances could pick the same free number.
        // The suffix keeps them apart: index 0 tries "project1", index 1 tries "project1-2".
        if (m_instanceIndex > 0)
            candidate += FormatString("-%d", m_instanceIndex + 1);
        if (!Exists(candidate))
            return candidate;
    }
    // Every name is taken: the last one is opened as it is.
    return candidate;
}

void Project::CreateNewProject()
{
    m_name = MakeNewProjectName();
    try {
        OpenProfileFile();
    } catch (const std::exception& error) {
        // Construction does not throw for this; the program learns of it through the status and
        // ReportStartupProblem.
        m_startupStatus = StartupFatal;
        m_startupMessage = FormatString("Creating new project '%s' failed:\n'%s'\nProgram will quit.",
                                        m_name.GetString(), error.what());
    }
}

void Project::OpenCurrentProject(const CString& remembered)
{
    m_name = remembered;
    try {
        OpenProfileFile();
    } catch (const std::exception& error) {
        const CString firstError = ErrorText(error);
        m_name = MakeNewProjectName();
        try {
            OpenProfileFile();
            // Set only after the second open succeeded; otherwise the inner handler below reports
            // a fatal status with both errors.
            m_startupStatus = StartupNewProject;
            m_startupMessage =
                FormatString(TranslateText("TA001778", "Loading project file '%s' failed with error:\n'%s'\n"
                                                       "New project file '%s' will be used instead.")
                                 .GetString(),
                             remembered.GetString(), firstError.GetString(), m_name.GetString());
        } catch (const std::exception& second) {
            m_startupStatus = StartupFatal;
            m_startupMessage = FormatString(
                TranslateText("TA001779", "Loading project file '%s' failed with error:\n'%s'\n"
                                          "Creating new project '%s' also failed:\n'%s'\n"
                                          "Program will quit.")
                    .GetString(),
                remembered.GetString(), firstError.GetString(), m_name.GetString(), second.what());
        }
        // The master step belongs to the remembered project. Running it after a fallback could
        // overwrite the status and message set above.
        return;
    }
    try {
        ReadMasterProject();
    } catch (const std::exception& error) {
        m_startupStatus = StartupMasterFailed;
        m_startupMessage = MasterFailedText() + "\n" + ErrorText(error);
    }
}

void Project::OpenProfileFile()
{
    // The constructor may throw, so the new file is complete before any member changes. On failure
    // m_file and m_root still serve the previous project, and callers have only m_name to restore.
    CRefcountPtr<SettingsProfileFile> file(new SettingsProfileFile(MakeFilePath(m_name)));
    m_file = file;
    if (m_root)
        m_root->ReplaceProfile(file.Get());
    else
        m_root = new SettingsProfileSection(file.Get(), CString());
}

void Project::ReadMasterProject()
{
    const CString master = GetSection(kProjectSection)->GetString(kMasterProjectKey);
    // Callers that switch files clear the master first, so a named master is opened again even
    // when its name is the same. With none named and none set, nothing is called and the key is
    // not written.
    if (master != m_masterName || (!master.IsEmpty() && !m_masterFile))
        SetMasterProject(master);
}

void Project::SetMasterProject(const CString& name)
{
    // Cleared before the attempt, so a failed open leaves the project standalone and not with the
    // old master.
    m_masterFile = nullptr;
    m_masterName.Empty();
    const CRefcountPtr<SettingsProfile> section = GetSection(kProjectSection);
    try {
        // A project that names itself as master, in any case, has none; the key is then stored
        // empty.
        if (!name.IsEmpty() && !SameNameNoCase(name, m_name)) {
            // A master is a project of its own: a missing file is an error, not a new project.
            m_masterFile = new SettingsProfileFile(MakeFilePath(name), true);
            m_masterName = name;
        }
        section->SetString(kMasterProjectKey, m_masterName);
    } catch (...) {
        // The name that failed is removed from the project's settings too, and the caller still
        // gets the error.
        section->SetString(kMasterProjectKey, CString());
        throw;
    }
}

void Project::RememberCurrentProject() const
{
    if (QFileInfo(GetFilePath()).isFile())
        WinAppRegistry("").SetString(kCurrentProjectKey, m_name);
}

void Project::Load(const CString& name, CString* masterError)
{
    LoadFile(MakeFilePath(name), masterError);
}

void Project::LoadFile(const QString& path, CString* masterError)
{
    LoadFileAs(path, CString(), masterError);
}

void Project::LoadFileAs(const QString& path, const CString& name, CString* masterError)
{
    const QFileInfo info(path);
    // Cuts only the last extension, as FindProjectFiles does: "a.b.pproj" loads as "a.b".
    const CString base = name.IsEmpty() ? CString(info.completeBaseName()) : name;
    RequireValidName(base);

    std::vector<QString> imported;
    // Folders are compared in resolved form, so a path that reaches the projects folder through a
    // link is not imported into itself.
    if (CanonicalFolder(info.absolutePath()) != CanonicalFolder(m_folder)) {
        imported = ImportProject(path, base);
    } else if (SameNameNoCase(base, m_name)) {
        return;
    }

    const CString oldName = m_name;
    try {
        // Takes the spelling of the file on disk, so loading "DEMO" makes "Demo" current when that
        // is the existing project.
        m_name = FindExistingName(base);
        OpenProfileFile();
    } catch (...) {
        m_name = oldName;
        // Copies made for this load go again, or the next attempt would be refused because the
        // name is taken.
        for (const QString& copy : imported)
            QFile::remove(copy);
        throw;
    }
    // The old master must go before the new project's key is read: it would otherwise serve shared
    // sections of a project that never named it.
    m_masterName.Empty();
    m_masterFile = nullptr;
    RememberCurrentProject();

    try {
        ReadMasterProject();
    } catch (const std::exception& error) {
        if (masterError)
            *masterError = MasterFailedText() + "\n" + ErrorText(error);
    }
    // Sent last, when name, file and master are settled, so listeners that read the project see
    // the new one.
    ListenerErrorLog::Guard([this] { NotifySinks(&ProjectEventSink::OnProjectSettingsLoaded, *this); });
    ListenerErrorLog::Guard([this] { NotifySinks(&ProjectEventSink::OnProjectOpened, *this); });
}

void Project::CheckNameUnused(const CString& name) const
{
    if (Exists(name))
        throw CCustomException(
            FormatString(TranslateText("TA001780", "Project with name '%s' already exists.").GetString(),
                         name.GetString()));
}

std::vector<QString> Project::ImportProject(const QString& path, const CString& name)
{
    RequireValidName(name);
    CheckNameUnused(name);
    const QFileInfo source(path);
    if (!OutsideFile::IsRegular(path))
        throw CFileException(CString(path), "not a project file that can be read");

    // Every file "<base>.<extension>" of the source folder, and where its copy goes.
    const QString prefix = source.completeBaseName() + QLatin1Char('.');
    // All targets are collected and checked before the first copy, so a name conflict throws with
    // nothing written.
    std::vector<std::pair<QString, QString>> copies;
    for (const QFileInfo& file :
         QDir(source.absolutePath())
             .entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        // The prefix includes the dot: for "demo.pproj" it is "demo.", which takes "demo.clt" but
        // not "demo2.clt". Imported as "line1", the first becomes "line1.clt".
        if (!file.fileName().startsWith(prefix) || file.fileName().size() == prefix.size())
            continue;
        const QString target = m_folder + QLatin1Char('/') + name.toQString() + QLatin1Char('.') +
                               file.fileName().mid(prefix.size());
        // exists() follows links and is false for a link whose target is missing, so links are
        // tested separately.
        if (QFileInfo(target).exists() || QFileInfo(target).isSymLink())
            throw CFileException(CString(target), "File exists");
        copies.emplace_back(file.filePath(), target);
    }

    std::vector<QString> made;
    try {
        for (const auto& [from, to] : copies) {
            const QByteArray data = OutsideFile::ReadAll(from, kMaxImportedFileSize);
            AtomicFile copy(to, AtomicFile::Folder::Create, AtomicFile::NewFile::OwnerOnly);
            copy.Write(data);
            copy.Commit();
            // Listed only after Commit, so the clean-up below removes just the files this import
            // finished and none that was there before.
            made.push_back(to);
        }
    } catch (...) {
        for (const QString& copy : made)
            QFile::remove(copy);
        throw;
    }
    return made;
}

bool Project::IsModified()
{
    // Save and DiscardChanges rely on this answer: without an open file they return before they
    // use m_file or m_root. Listeners are not asked then.
    if (!m_file)
        return false;
    bool modified = false;
    try {
        NotifySinks(&ProjectEventSink::QueryProjectModified, *this, modified);
    } catch (const std::exception& error) {
        // A listener that cannot tell holds changes as far as anyone knows.
        ListenerErrorLog::Report(error.what());
        modified = true;
    }
    return modified || m_file->IsDirty();
}

bool Project::Save()
{
    // An unmodified project counts as saved: no file is written and no listener gets the
    // before-save notice.
    if (!IsModified())
        return true;
    try {
        bool cancel = false;
        // Comes before the file is written, so settings that a listener puts into the project's
        // sections here go into the same save. A listener that throws ends the save like a write
        // error, with a message; one that cancels ends it silently.
        NotifySinks(&ProjectEventSink::OnBeforeProjectSave, *this, cancel);
        if (cancel)
            return false;
        m_file->Save(AtomicFile::NewFile::OwnerOnly);
    } catch (const std::exception& error) {
        m_message(TranslateText("TA002424", "Project settings were not saved because of an error.") + "\n" +
                      ErrorText(error),
                  PE_MB_ICONERROR);
        return false;
    }
    // Only now is the file certain to exist, which RememberCurrentProject requires.
    RememberCurrentProject();
    return true;
}

bool Project::DiscardChanges()
{
    // Nothing to revert: this path sends no event.
    if (!IsModified())
        return true;
    bool reverted = true;
    try {
        // The saved file is read first: when that fails, the current settings stay.
        CRefcountPtr<SettingsProfileFile> file(new SettingsProfileFile(GetFilePath()));
        m_masterName.Empty();
        m_masterFile = nullptr;
        m_file = file;
        // The root stays and only its profile changes, so sections handed out earlier show the
        // reverted values.
        m_root->ReplaceProfile(file.Get());
        ReadMasterProject();
    } catch (const std::exception&) {
        reverted = false;
    }
    ListenerErrorLog::Guard([this] { NotifySinks(&ProjectEventSink::OnProjectSettingsReverted, *this); });
    return reverted;
}

void Project::ReportStartupProblem(bool* mayContinue) const
{
    // Set for every status, also when there is no message to show; only a fatal one answers false.
    if (mayContinue)
        *mayContinue = m_startupStatus != StartupFatal;
    if (m_startupStatus != StartupOk && !m_startupMessage.IsEmpty())
        m_message(m_startupMessage, m_startupStatus == StartupFatal ? PE_MB_ICONERROR : PE_MB_ICONWARNING);
}

bool SaveCurrentProject()
{
    // The first use of Instance constructs the project, so this call may open the remembered one
    // before it saves.
    return Project::Instance().Save();
}

} // namespace tessaro
