// The automation setup dialog over pages and modules that log their calls into one list: Start
// checks and saves the pages, starts modules and pages in their orders and announces automation
// mode; a page that cannot start or save, a throwing page or module and an output conflict each
// stop it with the page shown; a posted project load closes without the announcement. Opening
// while automation runs, the stored page, Close with changes, the main frame's close and the
// project's save while the dialog is open.
#include "app/CMainFrame.h"
#include "app/Project.h"
#include "app/SystemLog.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlModulesTestSupport.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "automation/ProcessControlSetupPage.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/dravune/SettingsProfileSection.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/Exceptions.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessaro::setup_dialog_start_test {
namespace {

using automation_test::Calls;
using automation_test::Concat;
using automation_test::kStopSteps;
using automation_test::LoggingListener;
using automation_test::LoggingLogOutput;
using automation_test::LoggingModules;
using automation_test::StepScript;

// The failure test expects another box text for each throwing value: the exception's own message
// for the first two, "unknown error" for the last.
enum class Failure
{
    None,
    Custom,   // CCustomException
    Standard, // std::runtime_error
    Other,    // neither
};

// A page that logs its calls as "<title> <call>" and does what the test sets.
class LoggingPage final : public ProcessControlSetupPage
{
public:
    // The page keeps a reference to the list, so `calls` has to outlive the dialog that the page
    // belongs to.
    LoggingPage(ProcessControlSetupDialog& dialog, Calls& calls, std::string title)
        : ProcessControlSetupPage(&dialog), m_calls(calls), m_title(std::move(title))
    {}

    // The list and the caption get the same text because the flag is ignored; the tests can then
    // compare ShownTitle with the plain title.
    CString GetTitle(bool) const override { return CString(m_title.c_str()); }
    bool CanStart(ProcessControlSession&) override
    {
        Log("CanStart");
        return canStart;
    }
    void Start(ProcessControlSession&) override
    {
        // Logged before any throw, so a start that fails still appears in the list as the last
        // page started.
        Log("Start");
        if (startFailure == Failure::Custom)
            throw CCustomException(CString((m_title + " broke").c_str()));
        if (startFailure == Failure::Standard)
            throw std::runtime_error(m_title + " failed");
        // An int is no exception class, so only a catch-all handler can take it.
        if (startFailure == Failure::Other)
            throw 7;
    }
    bool IsModified() const override { return modified; }
    // A save that succeeds writes the title to `section`, if one is set, and clears `modified`.
    // One that fails writes nothing and leaves the page modified, so a later save asks it again.
    bool Save() override
    {
        Log("Save");
        if (section && saves)
            section->SetString("Saved", m_title.c_str());
        modified = modified && !saves;
        return saves;
    }
    // Adds to the counts already in `used`, so a name reaches 2 whether two pages list it or one
    // page lists it twice.
    void CollectUsedOutputs(int kind, std::map<CString, int>& used) const override
    {
        // Index 0 serves the digital kind and index 1 whatever else is asked for; the conflict
        // test fills the arrays by the same indexes.
        for (const char* name : outputs[kind == DigitalOutputs ? 0 : 1])
            ++used[CString(name)];
    }

    bool canStart = true;
    bool modified = false;
    bool saves = true;
    Failure startFailure = Failure::None;
    // Holds bare pointers, so the names must outlive the page; the tests use string literals.
    std::vector<const char*> outputs[2];   // digital, analog
    // Null in tests that do not look at the project file; Save then only changes the flag.
    CRefcountPtr<SettingsProfile> section; // Save writes "Saved" = the title there

private:
    void Log(const char* call) { m_calls.push_back(m_title + " " + call); }

    Calls& m_calls;
    std::string m_title;
};

// Pages, modules, log output, mode listener and message boxes write into the one list `calls`, so
// a single comparison checks the order across them. Tests usually clear it after Open to leave out
// what opening logged.
class SetupDialogStartTest : public ::testing::Test
{
protected:
    SetupDialogStartTest()
    {
        // Comes before any dialog is made, because the dialog reads its stored page and placement
        // from this profile. The temporary folder keeps the tests off the user's own settings.
        WinAppRegistry::SetProfilePath(m_dir.filePath("profile.ini"));
        m_log.SetOutput(&m_logOutput);
        ProcessControlMode::Environment env;
        // The modules log into the same list as the pages and follow `script`, which the failure
        // test changes from case to case while the mode stays the same.
        env.createModules = [this](ProcessControlMode& owner) {
            return std::make_unique<LoggingModules>(calls, script, owner);
        };
        env.log = &m_log;
        mode = std::make_unique<ProcessControlMode>(env);
        mode->GetEventSource().AddSink(m_listener);
    }
    ~SetupDialogStartTest() override
    {
        // The order matters: the dialog was given a reference to the mode, so it goes first, and
        // the listener is removed while the event source still exists. The log output is detached
        // last because m_logOutput is destroyed before m_log, which would otherwise keep a pointer
        // to it.
        dialog.reset();
        mode->GetEventSource().RemoveSink(m_listener);
        mode.reset();
        m_log.SetOutput(nullptr);
    }

    // The dialog's environment: boxes are logged and answered from `answers` (OK when none is
    // left), the pages are those of `titles` with their start positions.
    ProcessControlSetupDialog::Environment Environment()
    {
        ProcessControlSetupDialog::Environment env;
        env.message = [this](const CString& text, unsigned) {
            // The text is logged before an answer is looked up, so a box nobody prepared for still
            // shows up in the comparison.
            calls.push_back("box: " + text.str());
            if (answers.empty())
                return int(PE_IDOK);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        };
        env.createPages = [this](ProcessControlSetupDialog& owner) {
            for (const auto& [title, position] : pageTitles) {
                // The fixture does not delete the page; it belongs to the dialog it is made for.
                auto* page = new LoggingPage(owner, calls, title);
                // Replaces the pointer from the previous Open, whose page went with its dialog. A
                // reference from Page() is therefore good only until the dialog is reset or opened
                // again.
                pages[title] = page;
                owner.AddPage(page, position);
            }
        };
        env.startAcquisition = [this] { calls.push_back("start acquisition"); };
        // Taken over when the dialog is made, so a test that wants a project must set `project`
        // before it calls Open.
        env.project = project;
        return env;
    }

    // Makes and opens the dialog; false when it ended at once.
    bool Open(QWidget* parent = nullptr)
    {
        dialog.reset(); // the setup token goes with it
        dialog = std::make_unique<ProcessControlSetupDialog>(
            *mode, CRefcountPtr<ProcessControlSession>(new ProcessControlSession()), parent, Environment());
        // Connected before OnInitDialog, because a dialog that ends while opening must still log
        // its "finished" line.
        QObject::connect(dialog.get(), &QDialog::finished, [this](int result) {
            calls.push_back(result == QDialog::Accepted ? "finished: OK" : "finished: Cancel");
        });
        // After false the dialog object stays in `dialog`, so a test can still check that it made
        // no pages.
        return dialog->OnInitDialog();
    }
    // Throws for a title that is not in the map, such as the empty page name in the failure cases.
    LoggingPage& Page(const std::string& title) { return *pages.at(title); }
    // Gives an empty string when no page is shown, which is what the stored-page test expects for
    // row 20.
    std::string ShownTitle() const
    {
        const ProcessControlSetupPage* shown = dialog->GetShownPage();
        return shown ? shown->GetTitle(false).str() : std::string();
    }

    // Declared first and so removed last: the profile file is still there when the dialog stores
    // its page on the way out.
    QTemporaryDir m_dir;
    Calls calls;
    StepScript script;
    std::deque<int> answers;
    Project* project = nullptr;
    std::unique_ptr<Project> currentProject; // goes after the dialog that listens to it
    // List order, with the start positions: started as Conditions, Recorder, Alarms, General.
    std::vector<std::pair<std::string, int>> pageTitles = {
        {"Conditions", ProcessControlSetupDialog::StartConditions},
        {"Alarms", ProcessControlSetupDialog::StartAlarms},
        {"Recorder", ProcessControlSetupDialog::StartImageRecorder},
        {"General", ProcessControlSetupDialog::StartGeneral},
    };
    // Pointers only, without ownership; they dangle once the dialog is gone.
    std::map<std::string, LoggingPage*> pages;
    QTemporaryDir m_logFolder;
    // Uses the path of m_logFolder while being initialised, so it must stay declared after it.
    SystemLog m_log{0, m_logFolder.path()};
    LoggingLogOutput m_logOutput{calls};
    LoggingListener m_listener{calls};
    std::unique_ptr<ProcessControlMode> mode;
    std::unique_ptr<ProcessControlSetupDialog> dialog;
};

TEST_F(SetupDialogStartTest, StartChecksAndSavesThePagesThenStartsEverythingInOrderAndAnnounces)
{
    ASSERT_TRUE(Open());
    // Only Alarms is modified, so only Alarms is saved, and that happens right after its own
    // CanStart, before General is asked.
    Page("Alarms").modified = true;
    calls.clear();
    dialog->accept();
    // The dialog finishes before the mode announces itself: "finished: OK" precedes the log
    // message, the start script and "started".
    EXPECT_EQ(calls, (Calls{"Conditions CanStart", "Recorder CanStart", "Alarms CanStart", "Alarms Save",
                            "General CanStart", "start acquisition", "ProjectLoadingMonitorStart",
                            "RecomposerMonitorStart", "PythonAutomationAutoStart", "Conditions Start",
                            "Recorder Start", "Alarms Start", "General Start", "finished: OK",
                            "info: Automation mode started.", "EnableConditionProcessing",
                            "RunPythonStartScript", "started"}));
    EXPECT_TRUE(mode->IsAutomationModeRunning());
    EXPECT_EQ(mode->GetSession(), dialog->GetSession());
}

TEST_F(SetupDialogStartTest, APageThatCannotStartOrSaveStopsTheStartBeforeAnythingRuns)
{
    struct Case
    {
        const char* page;
        bool cannotStart; // else its save fails
        Calls calls;
    };
    const Case cases[] = {
        {"Recorder", true, {"Conditions CanStart", "Recorder CanStart"}},
        {"Alarms", false, {"Conditions CanStart", "Recorder CanStart", "Alarms CanStart", "Alarms Save"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Open()) << c.page;
        LoggingPage& page = Page(c.page);
        page.canStart = !c.cannotStart;
        // Set in both cases: the missing "Recorder Save" in the first shows that a page which
        // refuses to start is not saved either.
        page.modified = true;
        // One flag picks the failure. With cannotStart true, canStart is false and saves is true;
        // with false it is the other way round.
        page.saves = c.cannotStart;
        calls.clear();
        dialog->accept();
        // No "finished" line in either list, so the dialog stays open for the user to correct the
        // page.
        EXPECT_EQ(calls, c.calls) << c.page;
        EXPECT_EQ(ShownTitle(), c.page);
        EXPECT_FALSE(mode->IsAutomationModeRunning());
    }
}

TEST_F(SetupDialogStartTest, AFailureWhileStartingStopsAutomationShowsTheStartingPageAndNamesTheStep)
{
    struct Case
    {
        const char* name;
        const char* page; // this page's start throws
        Failure failure;
        const char* module;  // or this module step throws
        bool conflict;       // or Alarms and General use one output
        Calls startedBefore; // the calls of the start before the stop
        const char* box;
        const char* shown; // the page shown afterwards
    };
    // Ends with the project loading step, since a step logs itself before it throws. The output
    // conflict expects the same list, which places that check after project loading and before
    // RecomposerMonitorStart.
    const Calls pagesChecked = {"Conditions CanStart", "Recorder CanStart", "Alarms CanStart",
                                "General CanStart",    "start acquisition", "ProjectLoadingMonitorStart"};
    const Calls composed = Concat({pagesChecked, {"RecomposerMonitorStart"}});
    const Calls modulesStarted = Concat({composed, {"PythonAutomationAutoStart"}});
    const Case cases[] = {
        {"program's own", "Alarms", Failure::Custom, "", false,
         Concat({modulesStarted, {"Conditions Start", "Recorder Start", "Alarms Start"}}),
         "box: Alarms:\nAlarms broke", "Alarms"},
        {"standard", "Recorder", Failure::Standard, "", false,
         Concat({modulesStarted, {"Conditions Start", "Recorder Start"}}), "box: Recorder:\nRecorder failed",
         "Recorder"},
        {"any other", "Conditions", Failure::Other, "", false, Concat({modulesStarted, {"Conditions Start"}}),
         "box: Conditions:\nunknown error", "Conditions"},
        {"composition", "", Failure::None, "RecomposerMonitorStart", false, composed,
         "box: Image Composition:\nRecomposerMonitorStart broke", "General"},
        {"Python", "", Failure::None, "PythonAutomationAutoStart", false, modulesStarted,
         "box: Python:\nPythonAutomationAutoStart broke", "General"},
        {"project loading", "", Failure::None, "ProjectLoadingMonitorStart", false, pagesChecked,
         "box: Project Loading Automation:\nProjectLoadingMonitorStart broke", "General"},
        {"output conflict", "", Failure::None, "", true, pagesChecked,
         "box: DAQ Outputs:\nMultiple use of the same output is not allowed: Horn.", "General"},
    };
    for (const Case& c : cases) {
        // Set anew for each case, as `script` outlives the dialogs; an empty name lets the module
        // steps pass.
        script.throwing = c.module;
        ASSERT_TRUE(Open()) << c.name;
        // Gives a known page to start from. A throwing page replaces it, for example Recorder; a
        // module failure or a conflict has no page of its own, so General stays.
        dialog->ShowPage(&Page("General"));
        if (*c.page)
            Page(c.page).startFailure = c.failure;
        if (c.conflict) {
            // Both pages name it as a digital output, so its count becomes 2.
            Page("Alarms").outputs[0] = {"Horn"};
            Page("General").outputs[0] = {"Horn"};
        }
        calls.clear();
        dialog->accept();
        // The stop steps run before the box appears, so automation is already down while the user
        // reads the message. There is no "finished" line: the dialog stays open.
        EXPECT_EQ(calls, Concat({c.startedBefore, kStopSteps, {c.box}})) << c.name;
        EXPECT_EQ(ShownTitle(), c.shown) << c.name;
        EXPECT_FALSE(mode->IsAutomationModeRunning()) << c.name;
    }
}

TEST_F(SetupDialogStartTest, OutputsUsedTwiceOfOneKindConflictListedByKindThenName)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> first[2]; // digital, analog outputs of two pages
        std::vector<const char*> second[2];
        const char* conflicts; // empty: none
    };
    // Counts are kept per kind: Horn once digital and once analog gives 1 and 1, no conflict. Lamp
    // twice on one page gives 2 and conflicts. Empty names do not count, however often they occur.
    // Siren and Horn come out as Horn, Siren, ahead of the analog Amp, Valve.
    const Case cases[] = {
        {"digital twice", {{"Horn"}, {}}, {{"Horn"}, {}}, "Horn"},
        {"digital and analog of one name", {{"Horn"}, {}}, {{}, {"Horn"}}, ""},
        {"empty names", {{"", "Lamp"}, {""}}, {{""}, {""}}, ""},
        {"by kind, then name",
         {{"Siren", "Horn"}, {"Valve", "Amp"}},
         {{"Horn", "Siren"}, {"Amp", "Valve"}},
         "Horn, Siren, Amp, Valve"},
        {"one page using one twice", {{"Lamp", "Lamp"}, {}}, {{}, {}}, "Lamp"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Open());
        for (int kind = 0; kind < 2; ++kind) {
            Page("Conditions").outputs[kind] = c.first[kind];
            Page("General").outputs[kind] = c.second[kind];
        }
        if (!*c.conflicts) {
            // Called directly, without a start, so the exception reaches the test instead of
            // becoming a box.
            EXPECT_NO_THROW(dialog->CheckOutputConflicts()) << c.name;
            continue;
        }
        try {
            dialog->CheckOutputConflicts();
            ADD_FAILURE() << c.name << ": no conflict";
        } catch (const CCustomException& error) {
            EXPECT_EQ(error.GetErrorMessage(),
                      CString("Multiple use of the same output is not allowed: ") + c.conflicts + ".")
                << c.name;
        }
    }
}

TEST_F(SetupDialogStartTest, APostedProjectLoadClosesTheDialogWithoutStartingOrAnnouncing)
{
    // Makes the project loading step report that a load is on its way, so the start ends there
    // although nothing failed.
    script.loadPosted = true;
    ASSERT_TRUE(Open());
    calls.clear();
    dialog->accept();
    // The result is OK and no stop steps run; the composition, Python and page starts are absent
    // because the project is about to be replaced.
    EXPECT_EQ(calls, (Calls{"Conditions CanStart", "Recorder CanStart", "Alarms CanStart", "General CanStart",
                            "start acquisition", "ProjectLoadingMonitorStart", "finished: OK"}));
    EXPECT_FALSE(mode->IsAutomationModeRunning());
}

TEST_F(SetupDialogStartTest, OpeningWhileAutomationRunsAsksToStopIt)
{
    // Cancel comes first and leaves automation running; OK then has to stop it.
    for (const int answer : {int(PE_IDCANCEL), int(PE_IDOK)}) {
        // Starts the mode directly, without a dialog, so the question in Open is the first thing
        // logged after the clear.
        mode->OnAutomationModeStarted(CRefcountPtr<ProcessControlSession>(new ProcessControlSession()));
        calls.clear();
        // Must be set before Open, since the question is asked while the dialog initialises.
        answers = {answer};
        const bool opened = Open();
        if (answer == PE_IDCANCEL) {
            EXPECT_FALSE(opened);
            EXPECT_EQ(calls, (Calls{"box: Automation mode is running. Stop it?", "finished: Cancel"}));
            EXPECT_TRUE(mode->IsAutomationModeRunning());
            // The question comes before the pages are made, so a refused dialog has none.
            EXPECT_TRUE(dialog->GetPages().empty());
        } else {
            EXPECT_TRUE(opened);
            EXPECT_EQ(calls, Concat({{"box: Automation mode is running. Stop it?"},
                                     kStopSteps,
                                     {"info: Automation mode stopped.", "stopped"}}));
            EXPECT_FALSE(mode->IsAutomationModeRunning());
            EXPECT_EQ(dialog->GetPages().size(), 4u);
        }
        dialog.reset();
    }
}

TEST_F(SetupDialogStartTest, OnlyOneSetupDialogOpens)
{
    ASSERT_TRUE(Open());
    // Moving the first dialog out keeps it alive; otherwise the reset in Open would destroy it and
    // free the setup token.
    std::unique_ptr<ProcessControlSetupDialog> first = std::move(dialog);
    EXPECT_FALSE(Open());
    EXPECT_TRUE(dialog->GetPages().empty());
    EXPECT_EQ(ProcessControlSetupDialog::GetOpenDialog(), dialog.get());
}

TEST_F(SetupDialogStartTest, TheStoredPageIsSelectedAndStoredAgainWithThePlacement)
{
    struct Case
    {
        int stored; // -1: nothing stored
        const char* shown;
    };
    // The stored number is a row in list order, so 2 is Recorder, although it starts second. Row
    // 20 lies beyond the four pages: none is shown and the caption keeps its general text.
    const Case cases[] = {{-1, "Conditions"}, {2, "Recorder"}, {20, ""}};
    for (const Case& c : cases) {
        // Must come before the profile is changed, or the old dialog would overwrite the prepared
        // value as it closes.
        dialog.reset(); // it stores its page when it goes
        WinAppRegistry profile(ProcessControlSetupDialog::kProfileSection);
        if (c.stored < 0)
            profile.DeleteValue(ProcessControlSetupDialog::kPageKey);
        else
            profile.SetInt(ProcessControlSetupDialog::kPageKey, c.stored);
        ASSERT_TRUE(Open());
        EXPECT_EQ(ShownTitle(), c.shown) << c.stored;
        EXPECT_EQ(dialog->findChild<QLabel*>("caption")->text().toStdString(),
                  *c.shown ? std::string(" ") + c.shown : "Automation Mode");
    }
    dialog->ShowPage(&Page("Alarms"));
    dialog->setGeometry(120, 140, 700, 500);
    dialog.reset();
    const WinAppRegistry profile(ProcessControlSetupDialog::kProfileSection);
    // Alarms is row 1 of the list, counted from 0.
    EXPECT_EQ(profile.GetInt(ProcessControlSetupDialog::kPageKey, -1), 1);
    // After the leading 1 come x, y, width and height as set above.
    EXPECT_EQ(profile.GetString(ProcessControlSetupDialog::kPlacementKey), "1 120 140 700 500");
    ASSERT_TRUE(Open());
    EXPECT_EQ(ShownTitle(), "Alarms");
    EXPECT_EQ(dialog->geometry(), QRect(120, 140, 700, 500));
}

TEST_F(SetupDialogStartTest, CloseWithAModifiedPageAsksWhetherToKeepTheChanges)
{
    struct Case
    {
        int answer;
        bool saves;
        Calls calls;
    };
    const std::string question = "box: Do you want to keep changes?";
    // Cancel and a failed save leave the dialog open, so "finished" is missing. Yes saves in list
    // order, Alarms before Recorder, unlike the start, which takes Recorder first. When Alarms
    // fails, Recorder is not tried.
    const Case cases[] = {
        {PE_IDCANCEL, true, {question}},
        {PE_IDNO, true, {question, "finished: Cancel"}},
        {PE_IDYES, true, {question, "Alarms Save", "Recorder Save", "finished: Cancel"}},
        {PE_IDYES, false, {question, "Alarms Save"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Open());
        dialog->ShowPage(&Page("General"));
        Page("Alarms").modified = true;
        Page("Alarms").saves = c.saves;
        Page("Recorder").modified = true;
        calls.clear();
        answers = {c.answer};
        dialog->reject();
        EXPECT_EQ(calls, c.calls) << c.answer;
        // Holds for the failed save too; a failed save during Start or a project save brings up
        // the failing page instead.
        EXPECT_EQ(ShownTitle(), "General") << "the shown page does not change";
    }
    // Nothing modified: no question.
    ASSERT_TRUE(Open());
    calls.clear();
    dialog->reject();
    EXPECT_EQ(calls, (Calls{"finished: Cancel"}));
}

// The confirmed set-up is on disk at once, not only after a clean exit: Start and Close with
// "keep changes" write the project file, which a reader finds complete.
TEST_F(SetupDialogStartTest, ConfirmingTheDialogWritesTheProjectFileAtOnce)
{
    QTemporaryDir projects;
    currentProject = std::make_unique<Project>(projects.path(), 0);
    // Has to precede Open, which hands the pointer to the dialog.
    project = currentProject.get();
    project->SetMessageFunction(
        [this](const CString& text, unsigned) { calls.push_back("project: " + text.str()); });
    ASSERT_TRUE(project->Save()); // the project file as an earlier session left it
    for (const bool start : {true, false}) {
        // The first round leaves automation running, so the second Open asks whether to stop it.
        // No answer is queued, and the default OK lets the dialog open.
        ASSERT_TRUE(Open()) << start;
        // A different page each round, so the value found on disk in the second cannot be left
        // over from the first.
        LoggingPage& page = Page(start ? "Alarms" : "Recorder");
        page.modified = true;
        page.section = project->GetSection("Confirmed");
        calls.clear();
        if (start) {
            dialog->accept();
            EXPECT_TRUE(mode->IsAutomationModeRunning());
        } else {
            answers = {PE_IDYES};
            dialog->reject();
        }
        EXPECT_EQ(std::count(calls.begin(), calls.end(), start ? "finished: OK" : "finished: Cancel"), 1);
        // Opens the file afresh from its path, so the check sees what was written and not what the
        // project holds in memory.
        const SettingsProfileSection onDisk(new SettingsProfileFile(project->GetFilePath(), true),
                                            "Confirmed");
        EXPECT_EQ(onDisk.GetString("Saved", "(not written)"), CString(start ? "Alarms" : "Recorder"))
            << start;
        EXPECT_FALSE(project->IsModified()) << start;
        // Lets go of the project's section, which the page would otherwise hold until the next
        // Open removes it.
        page.section = nullptr;
    }
}

TEST_F(SetupDialogStartTest, TheMainFrameDoesNotCloseWhileTheDialogIsOpen)
{
    // Turns null when the frame is deleted, as does the pointer to the child dialog below.
    QPointer<CMainFrame> frame = new CMainFrame;
    // Counted before Open, so the checks below measure just the one listener that the dialog adds
    // and later removes.
    const std::size_t listeners = frame->GetSinkCount();
    ASSERT_TRUE(Open(frame));
    calls.clear();
    EXPECT_FALSE(frame->OnClose());
    // The text arrives through the dialog's own message function, so it is the dialog that refuses
    // the close on behalf of the frame.
    EXPECT_EQ(calls, (Calls{"box: Please stop automation mode before closing program."}));
    EXPECT_EQ(frame->GetSinkCount(), listeners + 1);
    dialog.reset();
    EXPECT_EQ(frame->GetSinkCount(), listeners);

    // A frame that goes first takes its child dialog with it.
    ASSERT_TRUE(Open(frame));
    // Ownership passes to the parent frame; if `dialog` kept it, the object would be deleted a
    // second time.
    QPointer<ProcessControlSetupDialog> child = dialog.release();
    delete frame.data();
    EXPECT_TRUE(child.isNull());
}

TEST_F(SetupDialogStartTest, TheProjectAsksTheDialogForChangesAndSavesItsPagesFirst)
{
    QTemporaryDir projects;
    currentProject = std::make_unique<Project>(projects.path(), 0);
    Project& current = *currentProject;
    current.SetMessageFunction(
        [this](const CString& text, unsigned) { calls.push_back("project: " + text.str()); });
    ASSERT_TRUE(current.Save());
    project = &current;
    ASSERT_TRUE(Open());
    EXPECT_FALSE(current.IsModified());
    // Shows a page other than the failing one, so the switch to Alarms after the refused save can
    // be seen.
    dialog->ShowPage(&Page("General"));
    Page("Alarms").modified = true;
    Page("Alarms").saves = false;
    // The project's own settings are untouched; the modified page alone makes it count as changed.
    EXPECT_TRUE(current.IsModified());

    calls.clear();
    // A page that cannot save stops the project's save, so the file is not written without that
    // page's changes.
    EXPECT_FALSE(current.Save());
    EXPECT_EQ(calls, (Calls{"Alarms Save"}));
    EXPECT_EQ(ShownTitle(), "Alarms");

    Page("Alarms").saves = true;
    calls.clear();
    EXPECT_TRUE(current.Save());
    EXPECT_EQ(calls, (Calls{"Alarms Save"}));
    // Alarms cleared its flag when it saved and the project wrote its file, so neither reports
    // changes.
    EXPECT_FALSE(current.IsModified());
    const std::size_t listeners = current.GetSinkCount();
    dialog.reset();
    // The dialog takes its listener off the project when it goes; the project lives on and would
    // otherwise call a dead object.
    EXPECT_EQ(current.GetSinkCount(), listeners - 1);
}

} // namespace
} // namespace tessaro::setup_dialog_start_test
