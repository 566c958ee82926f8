#pragma once
// Project: the process-wide object that knows the current automation project. A project is a
// settings-profile file "<name>.pproj" in the projects folder; exactly one project is current from
// construction to exit. A project may name a master project (section "Project", key
// "MasterProject") whose file provides the shared sections (GetSharedSection); the master file is
// only read, never saved.
//
// Listeners follow the project through its ProjectEventSink event source (AddSink, RemoveSink).
// Events: LoadFileAs sends settings loaded, then opened; DiscardChanges sends settings reverted
// (also when it failed); IsModified asks the modified query; Save asks the modified query and
// sends the before-save notice. Nothing else sends events.
//
// Names: a project name becomes a file name, so every name that makes a path passes IsValidName
// (no "/", "\", ":", control characters, not empty, "." or ".."), and a name that differs only by
// case from an existing project's names that project (Exists, CheckNameUnused, loading by name).
// New project files are readable by their owner only: they hold code and e-mail recipients.
//
// Construction (Instance: a thread-safe function-local static) computes the projects folder,
// opens the project remembered in the application profile ("CurrentProject") or creates a new one
// in memory; a problem is kept for ReportStartupProblem. The project file exists on disk only from
// its first Save, and only then is the project remembered.
//
// Threads: loading, saving, reverting and sections belong to the user-interface thread; the
// folder, Exists and GetProjectNames only read the file system and may be called from any thread.
#include "app/ProjectEventSink.h"
#include "platform/dravune/EventSource.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

#include <QString>

#include <functional>
#include <vector>

namespace tessaro {

class SettingsProfile;
class SettingsProfileFile;
class SettingsProfileSection;

class Project : public EventSourceT<ProjectEventSink>
{
public:
    // What construction has to report (GetStartupStatus).
    enum StartupStatus
    {
        StartupOk = 0,
        StartupNewProject = 1,   // the remembered project failed to load; a new project is used
        StartupFatal = 2,        // no project could be opened: the program must quit
        StartupMasterFailed = 3, // the remembered project's master failed to load
    };
    // Shows a message with the message-box type flags (PEMessageBox by default).
    using MessageFunction = std::function<void(const CString& text, unsigned type)>;

    static constexpr const char* kExtension = "pproj";
    static constexpr const char* kCollectionExtension = "clt";
    // The largest project companion file an import copies (bytes).
    static constexpr qint64 kMaxImportedFileSize = 256 * 1024 * 1024;
    // New names try "project1" .. this number.
    static constexpr int kMaxNewNameNumber = 1000;

    static Project& Instance();

    // A project over the given projects folder, as the program's instance of the given index
    // (tests; the program uses Instance). Constructs as Instance does.
    Project(const QString& projectsFolder, int instanceIndex);
    ~Project();
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    // Whether the text may name a project (see above).
    static bool IsValidName(const CString& name);
    // Throws CCustomException naming a name that IsValidName refuses.
    static void RequireValidName(const CString& name);

    CString GetName() const { return m_name; }
    const QString& GetProjectsFolder() const { return m_folder; }
    // The projects folder of the program (sub-folder "Projects"): below the user's data folder,
    // created when missing; the program's own folder when that fails.
    static QString GetProjectsFolderPath(const CString& subFolder);
    // <projects folder>/<name>.pproj, with the spelling of an existing project of that name in
    // another case. Throws CCustomException for a name that IsValidName refuses.
    QString MakeFilePath(const CString& name) const;
    QString GetFilePath() const;
    // The project's analysis collection: its file path with the extension "clt".
    QString GetCollectionFilePath() const;
    // Whether a project of that name (in any case) exists; false for an invalid name.
    bool Exists(const CString& name) const;
    // Appends the names of the project files in the projects folder, in the file system's order.
    void GetProjectNames(std::vector<CString>& names) const;

    // True when no master project file is open.
    bool IsStandalone() const;
    // The master's name; without a master, the project's own name when ownWhenNone, else empty.
    CString GetMasterProjectName(bool ownWhenNone) const;
    // A section of the project file (the null profile before any file was opened). The section
    // follows the project when another one is loaded or the changes are discarded.
    CRefcountPtr<SettingsProfile> GetSection(const CString& name) const;
    // The section of the master project file when there is one, else GetSection.
    CRefcountPtr<SettingsProfile> GetSharedSection(const CString& name) const;

    // Loads the named project of the projects folder. See LoadFileAs.
    void Load(const CString& name, CString* masterError = nullptr);
    // Loads the project file of path under its own base name. See LoadFileAs.
    void LoadFile(const QString& path, CString* masterError = nullptr);
    // Loads the project file of path under name (empty: the file's base name). A file of another
    // folder is imported first (ImportProject). Loading the current project again does nothing.
    // Throws on failure, the previous project staying current and nothing sent. A master that
    // cannot be opened does not fail the load: the project is loaded without master and the
    // reason goes to masterError when given.
    void LoadFileAs(const QString& path, const CString& name, CString* masterError = nullptr);

    // Whether the project or a listener holds unsaved changes.
    bool IsModified();
    // Saves the project file when modified. False when a listener cancelled or the save failed
    // (then a message was shown, the old file is kept and the project stays modified).
    bool Save();
    // Reloads the saved project file when modified. False when that failed: the current settings
    // are kept. Sends settings reverted in both cases; never throws.
    bool DiscardChanges();

    // Throws CCustomException when a project of that name (in any case) exists.
    void CheckNameUnused(const CString& name) const;
    // Copies every file "<base>.<extension>" beside the project file of path into the projects
    // folder as "<name>.<extension>". Throws (CCustomException, CFileException) before the current
    // project changed; a failed copy removes the copies already made. Returns the files made.
    std::vector<QString> ImportProject(const QString& path, const CString& name);

    // Shows the start-up message, if any (an error for a fatal status, else a warning), and tells
    // through mayContinue whether the program may go on.
    void ReportStartupProblem(bool* mayContinue = nullptr) const;
    int GetStartupStatus() const { return m_startupStatus; }
    const CString& GetStartupMessage() const { return m_startupMessage; }

    void SetMessageFunction(MessageFunction message);

private:
    Project();
    // Opens the remembered project or creates a new one (construction step).
    void Open();
    CString MakeNewProjectName() const;
    void CreateNewProject();
    void OpenCurrentProject(const CString& remembered);
    void OpenProfileFile();
    void ReadMasterProject();
    void SetMasterProject(const CString& name);
    void RememberCurrentProject() const;
    // The name of the existing project that matches name in any case, else name itself.
    CString FindExistingName(const CString& name) const;
    static void FindProjectFiles(const QString& folder, std::vector<CString>& names);

    QString m_folder;
    int m_instanceIndex = 0;
    CString m_name;
    CString m_masterName;
    // Created with the first opened file; only the profile under it changes afterwards.
    CRefcountPtr<SettingsProfileSection> m_root;
    CRefcountPtr<SettingsProfileFile> m_file;
    CRefcountPtr<SettingsProfileFile> m_masterFile;
    int m_startupStatus = StartupOk;
    CString m_startupMessage;
    MessageFunction m_message;
};

// Saves the current project (Project::Save of the instance).
bool SaveCurrentProject();

} // namespace tessaro
