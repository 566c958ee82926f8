// The current project: new names, the remembered project at start-up and what start-up reports,
// loading (again, by name in any case, from another folder), master projects, saving (vetoed,
// failing, new files private), discarding changes, and names that must never become paths.
// Each test has its own projects folder and application profile.
#include "app/Project.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/Exceptions.h"

#include "common/FileSizeLimit.h"
#include "common/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tessaro::project_test {
namespace {

// Runs Project on real files in a temporary folder and compares what it leaves on disk, in the
// profile, in its events and in its messages. Small helpers write project texts and list folders,
// and the fixture redirects the profile and collects messages instead of showing them. A test
// first writes its files and the remembered name and only then constructs the project, because the
// constructor already chooses and opens one. A RecordingSink is attached after that, so its list
// holds no start-up events.
const QByteArray kEmptyProject = "calvetro-stream 1\n";

// Builds a project with one value under "DAQ", so a test can tell from that number which file a
// section came from. The master name goes between the quotes as it is, so it must not contain a
// quote itself.
QByteArray ProjectText(const char* masterProject, int value = 0)
{
    return QByteArray("calvetro-stream 1\nProject {\n  MasterProject s \"") + masterProject +
           "\"\n}\nDAQ {\n  Value i " + QByteArray::number(value) + "\n}\n";
}

// Creates missing folders and replaces an existing file. A failed ASSERT leaves only this helper:
// the test is marked as failed but runs on.
void WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(data), data.size());
}

// A file that cannot be opened reads as empty, so comparing with a non-empty text also proves that
// the file exists.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden files are listed too, so a leftover whose name starts with a dot makes a comparison fail.
// The order is by name with capitals first, which is why "SITE.pproj" is expected before
// "current.pproj".
QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Records the project's events and answers the modified query and the before-save notice.
class RecordingSink : public ProjectEventSink
{
public:
    // Registers itself for its whole lifetime, so it has to be declared after the project and be
    // destroyed before it.
    explicit RecordingSink(Project& project) : m_project(project) { m_project.AddSink(*this); }
    ~RecordingSink() override { m_project.RemoveSink(*this); }

    void OnProjectOpened(Project& project) override { events.push_back("opened " + project.GetName().str()); }
    void OnProjectSettingsLoaded(Project& project) override
    {
        events.push_back("loaded " + project.GetName().str());
    }
    void OnProjectSettingsReverted(Project&) override { events.push_back("reverted"); }
    void QueryProjectModified(Project&, bool& modified) override
    {
        // Only ever sets the flag and never clears it, so it cannot overrule a project that
        // already counts as modified.
        if (holdsChanges)
            modified = true;
    }
    void OnBeforeProjectSave(Project&, bool& cancel) override
    {
        // Recorded before the veto is given, so a refused save still shows that the listener was
        // asked.
        events.push_back("before save");
        if (vetoes)
            cancel = true;
    }

    std::vector<std::string> events;
    bool holdsChanges = false;
    bool vetoes = false;

private:
    Project& m_project;
};

struct Message
{
    std::string text;
    unsigned type;
};

// Keeps the projects folder one level below the temporary folder, with the profile beside it, so a
// test can place files outside the projects folder and notice anything written there.
class ProjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.filePath("Projects");
        QDir().mkpath(m_folder);
        // The profile path is static and outlives the fixture, so TearDown has to take it back.
        // Without it the tests would read and change the "CurrentProject" of the real profile.
        WinAppRegistry::SetProfilePath(m_dir.filePath("profile.ini"));
    }
    void TearDown() override { WinAppRegistry::SetProfilePath(QString()); }

    QString ProjectPath(const QString& name) const { return m_folder + "/" + name + ".pproj"; }
    // Has to run before Make() to have an effect on start-up, because the constructor reads the
    // name.
    void Remember(const char* name) { ASSERT_TRUE(WinAppRegistry("").SetString("CurrentProject", name)); }
    CString Remembered() const { return WinAppRegistry("").GetString("CurrentProject"); }

    // The message function is set once the constructor is done, so start-up problems are collected
    // only when ReportStartupProblem is called. It captures the fixture, which the project must
    // therefore not outlive.
    std::unique_ptr<Project> Make(int instanceIndex = 0)
    {
        auto project = std::make_unique<Project>(m_folder, instanceIndex);
        project->SetMessageFunction([this](const CString& text, unsigned type) {
            messages.push_back({text.str(), type});
        });
        return project;
    }

    QTemporaryDir m_dir;
    QString m_folder;
    std::vector<Message> messages;
};

TEST_F(ProjectTest, AFirstStartOpensTheFirstFreeNewNameInMemoryOnly)
{
    struct Case
    {
        const char* name;
        int instanceIndex;
        std::vector<QString> existing;
        const char* expected;
    };
    // Takes every number that the search may try, which forces it to stop at the last name.
    std::vector<QString> all;
    for (int n = 1; n <= Project::kMaxNewNameNumber; ++n)
        all.push_back(QString("project%1").arg(n));
    // An instance index above 0 adds its number plus one to the name: index 2 looks for
    // "project1-3", finds it taken and goes on to "project2-3". The number that is free is
    // searched for within one suffix, so "project1-2" does not block "project1".
    const Case cases[] = {
        {"first instance", 0, {}, "project1"},
        {"second instance", 1, {}, "project1-2"},
        {"third instance", 2, {"project1-3"}, "project2-3"},
        {"a gap is filled", 0, {"project1", "project3"}, "project2"},
        {"other instances' names do not count", 0, {"project1-2"}, "project1"},
        {"a name in another case is taken", 0, {"PROJECT1"}, "project2"},
        {"all taken: the last one", 0, all, "project1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
        for (const QString& name : c.existing)
            WriteFile(ProjectPath(name), kEmptyProject);
        const QStringList before = FilesIn(m_folder);
        auto project = Make(c.instanceIndex);
        EXPECT_EQ(project->GetName(), c.expected);
        EXPECT_EQ(project->GetStartupStatus(), Project::StartupOk);
        EXPECT_FALSE(project->IsModified());
        EXPECT_TRUE(project->IsStandalone());
        EXPECT_EQ(FilesIn(m_folder), before) << "nothing written";
        // A new name is not remembered until the project is saved.
        EXPECT_TRUE(Remembered().IsEmpty());
    }
}

TEST_F(ProjectTest, TheRememberedProjectOpensOrStartUpReportsWhyNot)
{
    struct Case
    {
        const char* name;
        const char* remembered;
        std::vector<std::pair<QString, QByteArray>> files;
        const char* expectedName;
        int status;
        std::vector<std::string> messageParts;
        unsigned icon;
        bool mayContinue;
    };
    // "1x" is no integer, and it stands on the third line, which the expected message has to name.
    const QByteArray broken = "calvetro-stream 1\nProject {\n  Value i 1x\n}\n";
    // Projects 1 to 999 exist, so the search for a new name ends at project1000. That file is
    // broken, so the replacement project fails as well and start-up has nothing left to open.
    std::vector<std::pair<QString, QByteArray>> allTakenLastBroken;
    for (int n = 1; n < Project::kMaxNewNameNumber; ++n)
        allTakenLastBroken.emplace_back(QString("project%1").arg(n), kEmptyProject);
    allTakenLastBroken.emplace_back("project1000", broken);
    // The remembered project is broken too, so one message has to report both failures.
    auto withSite = allTakenLastBroken;
    withSite.emplace_back("site", broken);
    const Case cases[] = {
        {"a good project", "site", {{"site", ProjectText("")}}, "site", Project::StartupOk, {}, 0, true},
        {"a broken project",
         "site",
         {{"site", broken}},
         "project1",
         Project::StartupNewProject,
         {"Loading project file 'site' failed with error:", "site.pproj", "line 3",
          "New project file 'project1' will be used instead."},
         PE_MB_ICONWARNING,
         true},
        {"a name that is no file name",
         "../site",
         {},
         "project1",
         Project::StartupNewProject,
         {"'../site' is not a valid project name."},
         PE_MB_ICONWARNING,
         true},
        {"a master that cannot be opened",
         "site",
         {{"site", ProjectText("plant")}},
         "site",
         Project::StartupMasterFailed,
         {"Loading master project file failed with error:\n", "plant.pproj"},
         PE_MB_ICONWARNING,
         true},
        {"no new project either",
         "site",
         withSite,
         "project1000",
         Project::StartupFatal,
         {"Loading project file 'site' failed", "Creating new project 'project1000' also failed",
          "Program will quit."},
         PE_MB_ICONERROR,
         false},
        {"no new project at a first start",
         "",
         allTakenLastBroken,
         "project1000",
         Project::StartupFatal,
         {"Creating new project 'project1000' failed:\n'", "Program will quit."},
         PE_MB_ICONERROR,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
        messages.clear();
        Remember(c.remembered);
        for (const auto& [name, text] : c.files)
            WriteFile(ProjectPath(name), text);
        auto project = Make();
        EXPECT_EQ(project->GetName(), c.expectedName);
        EXPECT_EQ(project->GetStartupStatus(), c.status);
        EXPECT_TRUE(messages.empty()) << "nothing is shown before start-up asks";
        // Starts as the opposite of the expected answer, so the check passes only if the call
        // really writes it.
        bool mayContinue = !c.mayContinue;
        project->ReportStartupProblem(&mayContinue);
        EXPECT_EQ(mayContinue, c.mayContinue);
        if (c.messageParts.empty()) {
            EXPECT_TRUE(messages.empty());
            continue;
        }
        // All the parts are looked for in one message: a failed project and its replacement are
        // reported together, not one after the other.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].type, c.icon);
        for (const std::string& part : c.messageParts)
            EXPECT_NE(messages[0].text.find(part), std::string::npos) << messages[0].text;
    }
}

TEST_F(ProjectTest, LoadingSendsLoadedThenOpenedAndSectionsFollowTheNewProject)
{
    WriteFile(ProjectPath("site"), ProjectText("", 1));
    WriteFile(ProjectPath("other"), ProjectText("", 2));
    Remember("site");
    auto project = Make();
    RecordingSink sink(*project);
    // The section is fetched once and kept across the load. It reads 1 from "site" and then 2 from
    // "other", so callers need not fetch it again after a change of project.
    const auto daq = project->GetSection("DAQ");
    EXPECT_EQ(daq->GetInt("Value", 0), 1);

    project->Load("OTHER");
    EXPECT_EQ(project->GetName(), "other") << "the existing project's spelling";
    EXPECT_EQ(daq->GetInt("Value", 0), 2);
    EXPECT_EQ(sink.events, (std::vector<std::string>{"loaded other", "opened other"}));
    EXPECT_EQ(Remembered(), "other");
    EXPECT_EQ(project->GetFilePath(), ProjectPath("other"));
    EXPECT_EQ(project->GetCollectionFilePath(), m_folder + "/other.clt");

    // The current project again, by name or by file, in any case: nothing at all.
    sink.events.clear();
    // An unsaved edit serves as the probe: loading "other" again from its file would bring back 2.
    daq->SetInt("Value", 5);
    project->Load("other");
    project->LoadFile(ProjectPath("other"));
    project->Load("Other");
    EXPECT_TRUE(sink.events.empty());
    EXPECT_EQ(daq->GetInt("Value", 0), 5) << "not reloaded";

    std::vector<CString> names;
    project->GetProjectNames(names);
    // Sorted here so that the test does not depend on the order in which the names are returned.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<CString>{"other", "site"}));
    EXPECT_TRUE(project->Exists("SITE"));
    EXPECT_FALSE(project->Exists("gone"));
}

TEST_F(ProjectTest, NamesThatWouldLeaveTheFolderOrAreNoFileNamesAreRefused)
{
    WriteFile(ProjectPath("site"), ProjectText(""));
    // Puts a real project where "../evil" would lead, so a refusal cannot come from the file
    // merely being missing.
    WriteFile(m_dir.filePath("evil.pproj"), ProjectText(""));
    Remember("site");
    auto project = Make();
    RecordingSink sink(*project);
    const char* const names[] = {"../evil",     "a/b", "a\\b", "c:evil", "tab\there",
                                 "line\nbreak", ".",   "..",   ""};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Project::IsValidName(name));
        EXPECT_FALSE(project->Exists(name));
        EXPECT_THROW(project->MakeFilePath(name), CCustomException);
        // The empty name is left out of these calls because LoadFileAs takes it to mean the file's
        // own name, as the import test shows.
        if (*name) {
            EXPECT_THROW(project->Load(name), CCustomException);
            EXPECT_THROW(project->LoadFileAs(ProjectPath("site"), name), CCustomException);
            EXPECT_THROW(project->ImportProject(m_dir.filePath("evil.pproj"), name), CCustomException);
        }
        EXPECT_EQ(project->GetName(), "site");
    }
    EXPECT_EQ(project->GetName(), "site");
    EXPECT_TRUE(sink.events.empty());
    // Neither the projects folder nor the one above it has gained a file, so the names were
    // refused before anything was copied.
    EXPECT_EQ(FilesIn(m_folder), QStringList{"site.pproj"});
    EXPECT_EQ(FilesIn(m_dir.path()), (QStringList{"evil.pproj", "profile.ini"}));
    EXPECT_TRUE(Project::IsValidName("Plant 3 (north) ä"));
}

TEST_F(ProjectTest, AProjectOfAnotherFolderIsImportedWithItsCompanionsOrNotAtAll)
{
    const QString other = m_dir.filePath("elsewhere");
    WriteFile(other + "/site.pproj", ProjectText("", 7));
    WriteFile(other + "/site.clt", "collection");
    WriteFile(other + "/site.notes.txt", "notes");
    // Neither this file nor the "site" without an extension is a companion. What counts is the
    // whole base name followed by a dot, so only the three files starting with "site." are copied.
    WriteFile(other + "/siteX.pproj", kEmptyProject);
    WriteFile(other + "/site", "no extension");
    WriteFile(ProjectPath("current"), ProjectText(""));
    Remember("current");

    struct Case
    {
        const char* name;
        const char* loadAs;
        std::vector<QString> before; // files in the projects folder before
        bool loads;
        QStringList after;
    };
    // In the first two cases a single taken name stops the whole import: "SITE.pproj" clashes
    // although its case differs, and "site.clt" clashes although no project has that name. Under
    // another name the companions are renamed as well, so "site.notes.txt" becomes
    // "copy.notes.txt".
    const Case cases[] = {
        {"a name taken in another case", "", {"SITE.pproj"}, false, {"SITE.pproj", "current.pproj"}},
        {"a companion's place taken", "", {"site.clt"}, false, {"current.pproj", "site.clt"}},
        {"under its own name", "", {}, true, {"current.pproj", "site.clt", "site.notes.txt", "site.pproj"}},
        {"under another name",
         "copy",
         {},
         true,
         {"copy.clt", "copy.notes.txt", "copy.pproj", "current.pproj"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the case before left behind but keeps the remembered project, which the
        // next Make() opens.
        for (const QString& file : FilesIn(m_folder))
            if (file != "current.pproj")
                QFile::remove(m_folder + "/" + file);
        for (const QString& file : c.before)
            WriteFile(m_folder + "/" + file, "taken");
        auto project = Make();
        RecordingSink sink(*project);
        if (!c.loads) {
            // Caught by hand rather than with EXPECT_THROW, so that the error is also seen to
            // carry a text.
            try {
                project->LoadFileAs(other + "/site.pproj", c.loadAs);
                ADD_FAILURE() << "loaded";
            } catch (const CException& e) {
                EXPECT_FALSE(std::string(e.what()).empty());
            }
            EXPECT_EQ(project->GetName(), "current");
            EXPECT_TRUE(sink.events.empty());
        } else {
            project->LoadFileAs(other + "/site.pproj", c.loadAs);
            const std::string name = *c.loadAs ? c.loadAs : "site";
            EXPECT_EQ(project->GetName(), name.c_str());
            EXPECT_EQ(project->GetSection("DAQ")->GetInt("Value", 0), 7);
            EXPECT_EQ(sink.events, (std::vector<std::string>{"loaded " + name, "opened " + name}));
            EXPECT_EQ(Remembered(), name.c_str());
            // The imported copy is closed to the group and to others, whatever access the source
            // file allowed.
            EXPECT_FALSE(QFileInfo(ProjectPath(name.c_str())).permissions() &
                         (QFile::ReadOther | QFile::ReadGroup));
        }
        EXPECT_EQ(FilesIn(m_folder), c.after);
    }
    // The clash message names the project.
    auto project = Make();
    // Relies on the last case above having left "copy.pproj" in the folder. The message repeats
    // the name as it was asked for, not as the existing file spells it.
    try {
        project->CheckNameUnused("COPY");
        ADD_FAILURE() << "not refused";
    } catch (const CCustomException& e) {
        EXPECT_STREQ(e.what(), "Project with name 'COPY' already exists.");
    }
}

TEST_F(ProjectTest, AFailedImportRemovesWhatItCopied)
{
    const QString other = m_dir.filePath("elsewhere");
    WriteFile(ProjectPath("current"), ProjectText(""));
    Remember("current");
    struct Case
    {
        const char* name;
        QByteArray project;
        bool hugeCompanion;
    };
    // The two cases fail at different stages: the first while copying a companion, the second only
    // when the copied project is parsed, because its section is never closed.
    const Case cases[] = {
        {"a companion too large to copy", ProjectText(""), true},
        {"a broken project file", "calvetro-stream 1\nProject {\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(other).removeRecursively();
        WriteFile(other + "/site.pproj", c.project);
        WriteFile(other + "/site.clt", "collection");
        if (c.hugeCompanion) {
            // One byte over the limit is enough. The extension sorts behind the others, so if the
            // files are taken by name, the rest have been copied by the time this one is refused.
            QFile huge(other + "/site.zzz");
            ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(Project::kMaxImportedFileSize + 1));
        }
        auto project = Make();
        RecordingSink sink(*project);
        EXPECT_THROW(project->LoadFile(other + "/site.pproj"), CException);
        EXPECT_EQ(project->GetName(), "current");
        EXPECT_TRUE(sink.events.empty());
        // Neither the project nor its companions may stay behind, or a second attempt would be
        // refused because the names are taken.
        EXPECT_EQ(FilesIn(m_folder), QStringList{"current.pproj"});
        EXPECT_EQ(Remembered(), "current");
    }
}

TEST_F(ProjectTest, AMasterProjectProvidesTheSharedSections)
{
    WriteFile(ProjectPath("plant"), ProjectText("", 42));
    WriteFile(ProjectPath("site"), ProjectText("plant", 1));
    // Names itself in capitals, so the comparison that spots a project being its own master has to
    // ignore case.
    WriteFile(ProjectPath("self"), ProjectText("SELF", 3));
    WriteFile(ProjectPath("orphan"), ProjectText("gone", 4));
    Remember("site");
    auto project = Make();
    EXPECT_EQ(project->GetStartupStatus(), Project::StartupOk);
    EXPECT_FALSE(project->IsStandalone());
    EXPECT_EQ(project->GetMasterProjectName(true), "plant");
    // Both files have a "DAQ" section: the shared one comes from the master "plant" with 42, while
    // the plain one stays the project's own with 1.
    EXPECT_EQ(project->GetSharedSection("DAQ")->GetInt("Value", 0), 42);
    EXPECT_EQ(project->GetSection("DAQ")->GetInt("Value", 0), 1);
    EXPECT_FALSE(project->IsModified());

    struct Case
    {
        const char* name;
        bool masterError;
        int sharedValue;
    };
    // A master naming the project itself, and a master that cannot be opened: standalone, with
    // "MasterProject" emptied (a change to save).
    const Case cases[] = {{"self", false, 3}, {"orphan", true, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Receives the text about the master. Load does not throw for it, because the project
        // itself opens and can be used alone.
        CString error;
        project->Load(c.name, &error);
        EXPECT_EQ(project->GetName(), c.name);
        EXPECT_TRUE(project->IsStandalone());
        EXPECT_EQ(project->GetMasterProjectName(false), "");
        // For a standalone project the flag decides what stands in for the missing master: true
        // gives the project's own name, false an empty one.
        EXPECT_EQ(project->GetMasterProjectName(true), c.name);
        EXPECT_EQ(project->GetSharedSection("DAQ")->GetInt("Value", 0), c.sharedValue);
        EXPECT_EQ(project->GetSection("Project")->GetString("MasterProject", "x"), "");
        EXPECT_TRUE(project->IsModified());
        // Find gives 0 only when the text starts with the message. "orphan" must report it, while
        // "self" must not, since being one's own master is no error.
        EXPECT_EQ(error.Find("Loading master project file failed with error:\n") == 0, c.masterError)
            << error;
    }
    // Saving writes the project file only, never the master's.
    project->Load("site");
    // The master's bytes are kept from before the save, so that even a rewrite which only changes
    // the layout would be noticed.
    const QByteArray plant = ReadFile(ProjectPath("plant"));
    project->GetSection("DAQ")->SetInt("Value", 9);
    ASSERT_TRUE(project->Save());
    EXPECT_EQ(ReadFile(ProjectPath("plant")), plant);
}

TEST_F(ProjectTest, SavingWritesAPrivateFileRemembersItAndAVetoWritesNothing)
{
    auto project = Make();
    ASSERT_EQ(project->GetName(), "project1");
    RecordingSink sink(*project);
    // With nothing to save the answer is still true, and the listener is not even asked.
    EXPECT_TRUE(project->Save()) << "nothing to save";
    EXPECT_TRUE(sink.events.empty());

    project->GetSection("Conditions")->SetString("ConditionsList", "secret");
    sink.vetoes = true;
    // A veto gives false like a failure does, but no message is collected, because it is a
    // decision and not an error.
    EXPECT_FALSE(project->Save());
    EXPECT_EQ(sink.events, std::vector<std::string>{"before save"});
    EXPECT_FALSE(QFileInfo::exists(ProjectPath("project1")));
    EXPECT_TRUE(messages.empty());

    sink.vetoes = false;
    EXPECT_TRUE(project->Save());
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(ProjectPath("project1")).constData(), &info), 0);
    // The mask leaves the permission bits: the owner may read and write, and nobody else has
    // access.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(Remembered(), "project1");
    EXPECT_FALSE(project->IsModified());
    // A listener with changes makes the project modified and is asked to write them.
    sink.holdsChanges = true;
    // The project has just been saved, so this answer comes from the listener alone.
    EXPECT_TRUE(project->IsModified());
    sink.events.clear();
    EXPECT_TRUE(project->Save());
    EXPECT_EQ(sink.events, std::vector<std::string>{"before save"});
}

TEST_F(ProjectTest, AFailedSaveKeepsTheOldFileAndTheProjectModified)
{
    struct Case
    {
        const char* name;
        bool readOnlyFolder; // a file-size limit otherwise
    };
    const Case cases[] = {{"a read-only folder", true}, {"a full disk", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.readOnlyFolder && ::geteuid() == 0)
            continue; // the super-user writes into read-only folders; the full disk covers root
        const QByteArray old = ProjectText("", 1);
        WriteFile(ProjectPath("site"), old);
        Remember("site");
        auto project = Make();
        // Makes the project modified and its text longer than the 1024 bytes allowed below, while
        // the old file stays well under that limit.
        project->GetSection("DAQ")->SetString("Padding", CString(std::string(8192, 'x')));
        // Changed after Make(), which needed "site". A save that remembered the project in spite
        // of the failure would overwrite this value.
        Remember("earlier");
        bool saved = true;
        if (c.readOnlyFolder) {
            // Without write permission no file can be created or replaced in the folder. The
            // permission comes back right after the save, because the next case and the cleanup
            // have to write there.
            ASSERT_EQ(::chmod(QFile::encodeName(m_folder).constData(), 0500), 0);
            saved = project->Save();
            ::chmod(QFile::encodeName(m_folder).constData(), 0700);
        } else {
            // Lives only to the end of this block, so the checks below and the files of later
            // tests are not bound by it.
            test::FileSizeLimit limit(1024);
            ASSERT_TRUE(limit.IsApplied());
            saved = project->Save();
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(ReadFile(ProjectPath("site")), old);
        EXPECT_TRUE(project->IsModified());
        EXPECT_EQ(Remembered(), "earlier") << "not remembered";
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().type, unsigned(PE_MB_ICONERROR));
        EXPECT_EQ(messages.back().text.find("Project settings were not saved because of an error.\n"), 0u);
        // The old file has to be the only one left: a partly written temporary file would show up
        // here, even a hidden one.
        EXPECT_EQ(FilesIn(m_folder), QStringList{"site.pproj"});
        messages.clear();
    }
}

TEST_F(ProjectTest, DiscardingChangesRereadsTheSavedFileOrKeepsTheEdits)
{
    WriteFile(ProjectPath("site"), ProjectText("", 1));
    Remember("site");
    auto project = Make();
    RecordingSink sink(*project);
    const auto daq = project->GetSection("DAQ");
    // Answers true without reading the file again, so no event is sent either.
    EXPECT_TRUE(project->DiscardChanges()) << "nothing to discard";
    EXPECT_TRUE(sink.events.empty());

    daq->SetInt("Value", 2);
    EXPECT_TRUE(project->DiscardChanges());
    // The section fetched before the edit shows the saved value again, so holders of a section
    // need not fetch it anew after a revert.
    EXPECT_EQ(daq->GetInt("Value", 0), 1);
    EXPECT_FALSE(project->IsModified());
    EXPECT_EQ(sink.events, std::vector<std::string>{"reverted"});

    // The saved file went bad meanwhile: the edits stay, the answer is false, the event still comes.
    daq->SetInt("Value", 3);
    // The section is never closed, so the file cannot be parsed. Edits may be dropped only once
    // the saved file has been read in full.
    WriteFile(ProjectPath("site"), "calvetro-stream 1\nDAQ {\n");
    sink.events.clear();
    EXPECT_FALSE(project->DiscardChanges());
    EXPECT_EQ(daq->GetInt("Value", 0), 3);
    EXPECT_TRUE(project->IsModified());
    EXPECT_EQ(sink.events, std::vector<std::string>{"reverted"});
}

} // namespace
} // namespace tessaro::project_test
