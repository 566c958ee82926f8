#pragma once
// ProcessControlSetupDialog: the "Automation Mode" dialog in which the user configures a
// project's automation and starts it: a list of pages (ProcessControlSetupPage, TabListBox) on the
// left, the selected page under a caption line on the right. All pages work on the dialog's one
// ProcessControlSession. The dialog lends the pages its shares of the DAQ device pool and the P&T
// device (acquired on first request, given back when automation starts or the dialog goes).
//
// The dialog does not block the main window: OpenProcessControlSetup shows it as the one open
// setup dialog and answers it (the caller follows its finished signal). While it exists the dialog
// holds the mode's setup token and is the open setup dialog (GetOpenDialog), whose session the
// condition-state probes read.
//
// Opening (OnInitDialog, before the first show): without the setup token the dialog ends at once;
// while automation mode runs it asks "Automation mode is running. Stop it?": Cancel ends the
// dialog and automation keeps running, OK stops automation mode. Then the pages are made
// (CreatePages), and the placement and the selected page come back from the profile section
// "Windows\ProcessControlSetupDialog" ("Placement", "Page"; a stored index beyond the list
// selects nothing). Both are stored there again when the dialog goes.
//
// Start (OK) saves the modified pages, writes the project file at once (so that a crash, a kill or a
// power cut later does not lose the set-up) and starts automation mode in its own order; any exception
// (of whatever type) from the acquisition start on stops automation mode again, shows the page
// that was starting and reports "<step>:\n<text>"; the dialog stays open with all edits. Close
// (Cancel, Escape) asks "Do you want to keep changes?" when a page is modified; Yes saves the
// pages and writes the project file as Start does.
//
// While open, the dialog refuses the main frame's close ("Please stop automation mode before
// closing program."), tells the project that it holds changes when a page is modified, and saves
// the modified pages before the project is saved (a failing page cancels that save and is shown).
//
// User-interface thread only.
#include "app/MainFrameEventSink.h"
#include "app/ProjectEventSink.h"
#include "automation/PTZDeviceLink.h"
#include "automation/ProcessControlModeHolders.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/zentaro/DAQDevicePool.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <vector>

class QLabel;
class QStackedWidget;

namespace tessaro {

class CMainFrame;
class ProcessControlMode;
class ProcessControlSession;
class ProcessControlSetupPage;
class Project;
class TabListBox;

class ProcessControlSetupDialog : public QDialog, public MainFrameEventSink, public ProjectEventSink
{
public:
    // What the dialog needs of the program; ProgramEnvironment gives the program's.
    struct Environment
    {
        // Shows a message box with the PEMessageBox type flags and answers the PE_ID* id of the
        // button chosen; empty: PEMessageBox.
        std::function<int(const CString& text, unsigned type)> message;
        // Adds the pages in list order (AddPage); empty: the program's pages (CreatePages).
        std::function<void(ProcessControlSetupDialog& dialog)> createPages;
        // Starts the live acquisition for automation; empty: StartImageAcquisitionForAutomation.
        std::function<void()> startAcquisition;
        // The project whose modified query and before-save event the dialog answers (null: none).
        Project* project = nullptr;
    };
    static Environment ProgramEnvironment();

    // Places of the pages in the order in which Start starts them, whatever their list places.
    enum StartPosition : int
    {
        StartPython = 1,
        StartConditions,
        StartImageRecorder,
        StartTrendRecorder,
        StartStreaming,
        StartAlarms,
        StartMeasurementOutputs,
        StartActions,
        StartShutter,
        StartPTZ,
        StartGeneral,
        // Pages added without a place start after the others, in list order.
        StartLast = std::numeric_limits<int>::max(),
    };

    // Places of the pages in the page list.
    enum ListPosition : int
    {
        ListConditions = 1,
        ListAlarms,
        ListMeasurementOutputs,
        ListActions,
        ListImageRecorder,
        ListTrendRecorder,
        ListStreaming,
        ListShutter,
        ListPTZ,
        ListPython,
        ListGeneral,
    };

    // A page that a higher layer adds to every setup dialog (the devices layer's output pages):
    // its start position and a maker that creates the page for the dialog.
    struct PageMaker
    {
        int startPosition = StartLast;
        std::function<ProcessControlSetupPage*(ProcessControlSetupDialog& dialog)> make;

        bool operator==(const PageMaker& other) const { return startPosition == other.startPosition; }
    };
    // Registers the maker of the page at list position `listPosition` (refused when the position
    // has one). Call at start-up.
    static bool AddPageMaker(int listPosition, PageMaker maker);

    // Profile section and values of the placement and the selected page.
    static constexpr const char* kProfileSection = "Windows\\ProcessControlSetupDialog";
    static constexpr const char* kPlacementKey = "Placement";
    static constexpr const char* kPageKey = "Page";

    // The pages work on `session` (not null); `mode` lends the devices and runs automation. A
    // CMainFrame parent is followed for its close query.
    ProcessControlSetupDialog(ProcessControlMode& mode, CRefcountPtr<ProcessControlSession> session,
                              QWidget* parent = nullptr, Environment environment = ProgramEnvironment());
    ~ProcessControlSetupDialog() override;

    const CRefcountPtr<ProcessControlSession>& GetSession() const { return m_session; }
    // The setup dialog made last of those that still exist, or null.
    static ProcessControlSetupDialog* GetOpenDialog();

    // Prepares the dialog before its first show (see above); runs once. False when the dialog
    // ended at once (finished was emitted with Rejected). A show without it runs it first.
    bool OnInitDialog();

    // Appends the page to the list (the dialog takes it over as a child) at its start position.
    void AddPage(ProcessControlSetupPage* page, int startPosition = StartLast);
    // The pages in list order.
    const std::vector<ProcessControlSetupPage*>& GetPages() const { return m_pages; }
    // The pages in start order.
    std::vector<ProcessControlSetupPage*> GetStartOrder() const;
    // Selects the page when it is in the list; otherwise nothing.
    void ShowPage(ProcessControlSetupPage* page);
    ProcessControlSetupPage* GetShownPage() const { return m_shown; }

    // The dialog's share of the DAQ pool (DAQDevicePoolUIHolder::Acquire).
    bool AcquireDAQDevicePool(CRefcountPtr<DAQDevicePool>& pool);
    // The dialog's share of the P&T device, asked for interactively (PTZDeviceLink).
    bool AcquirePTZDevice(CRefcountPtr<PTZDevice>& device);
    // Asks every listed page but `except` to add its outputs of the kind.
    void CollectUsedOutputs(const ProcessControlSetupPage* except, int kind,
                            std::map<CString, int>& used) const;
    // Throws CCustomException "Multiple use of the same output is not allowed: %s." naming every
    // output (not empty) that the pages use more than once: digital outputs first, then analog
    // ones, each kind in name order.
    void CheckOutputConflicts() const;

    bool IsAnyPageModified() const;
    // Saves every modified page in list order; the first page whose save failed, or null.
    ProcessControlSetupPage* SaveModifiedPages();

    // Start (the default button) and Close (also Escape and the window's close button).
    void accept() override;
    void reject() override;

    // MainFrameEventSink: the program does not close while the dialog is open.
    void OnQueryClose(CMainFrame& frame, bool& allow) override;
    void OnFrameDestroyed(CMainFrame& frame) override;
    // ProjectEventSink
    void QueryProjectModified(Project& project, bool& modified) override;
    void OnBeforeProjectSave(Project& project, bool& cancel) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The program's pages, in list order, each with its start position.
    void CreatePages();
    void SelectPage(int index);
    void RestorePlacement();
    void StorePlacement() const;
    void UpdateCaptionFont();
    void OnDpiChanged();
    int Message(const CString& text, unsigned type) const;

    // Start steps 3 (page checks and saves) and 4 to 8 (the modules and pages); StartModules
    // answers false when a project load was posted. `step` and `current` name what runs.
    bool CheckPagesBeforeStart();
    bool StartModules(CString& step, ProcessControlSetupPage*& current);
    void OnStartFailed(const CString& step, ProcessControlSetupPage* current, const CString& text);
    // Writes the project file now (Project::Save), so that the confirmed set-up outlasts a crash.
    void WriteProjectFile();

    ProcessControlMode& m_mode;
    CRefcountPtr<ProcessControlSession> m_session;
    Environment m_env;
    DAQDevicePoolUIHolder m_daqPool;
    PTZDeviceLink m_ptzLink;
    TabListBox* m_list;
    QLabel* m_caption;
    QStackedWidget* m_stack;
    std::vector<ProcessControlSetupPage*> m_pages; // list order; children of the stack
    std::vector<int> m_startPositions;             // of m_pages, index by index
    ProcessControlSetupPage* m_shown = nullptr;
    CMainFrame* m_frame = nullptr; // the parent frame followed, until it is destroyed
    bool m_initialised = false;
    bool m_pagesCreated = false;
    std::uint32_t m_setupToken = 0; // 0: another setup dialog held the token
};

// Opens the automation setup dialog over the main window without blocking it, as the one open
// setup dialog: null when CanOpenProcessControlSetup is false or the dialog ended at once (another
// setup is open, or the user kept automation mode running). The dialog deletes itself when it is
// closed; the caller follows its finished signal (Accepted: automation mode was started or a
// project load was posted). The automation status pane's Setup button calls it.
ProcessControlSetupDialog* OpenProcessControlSetup(QWidget* mainWindow);

} // namespace tessaro
