/*
 * Runs the window in which the user sets up automation and starts it by hand. OnInitDialog comes
 * first: it stops a running automation mode if the user agrees, then creates the pages and
 * restores the placement. Start goes through accept, which checks and saves the pages, writes the
 * project, starts the shared modules and then the pages in start order, and stops automation mode
 * again when something throws. Close goes through reject, which offers to keep changes. While it
 * exists, the dialog listens to the main frame and the project, so that saving the project takes
 * in modified pages and closing the program is refused.
 */
#include "automation/ProcessControlSetupDialog.h"

#include "app/CMainFrame.h"
#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/ActionConditionsSetupDialog.h"
#include "automation/ActionRoutinesSetupDialog.h"
#include "automation/ImageStreamerSetupDialog.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlModules.h"
#include "automation/ProcessControlProgramModules.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupPage.h"
#include "automation/StartAutomationMode.h"
#include "automation/TabListBox.h"
#include "automation/UnattendedImageRecorder.h"
#include "automation/UnattendedRecorderSetupDialog.h"
#include "automation/UnattendedTrendRecorderSetupDialog.h"
#include "platform/dravune/KeyedRegistry.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/KeyedDialog.h"
#include "platform/zentaro/ActionMeasurementSet.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <exception>
#include <map>
#include <utility>

namespace tessaro {

namespace {
ProcessControlSetupDialog* g_openDialog = nullptr;
} // namespace

ProcessControlSetupDialog::Environment ProcessControlSetupDialog::ProgramEnvironment()
{
    // createPages stays unset, so OnInitDialog falls back to CreatePages; another environment can
    // bring its own pages through it.
    Environment env;
    env.message = [](const CString& text, unsigned type) { return PEMessageBox(text, type); };
    env.startAcquisition = [] { StartImageAcquisitionForAutomation(); };
    env.project = &Project::Instance();
    return env;
}

ProcessControlSetupDialog::ProcessControlSetupDialog(ProcessControlMode& mode,
                                                     CRefcountPtr<ProcessControlSession> session,
                                                     QWidget* parent, Environment environment)
    : QDialog(parent), m_mode(mode), m_session(std::move(session)), m_env(std::move(environment)),
      m_daqPool(mode), m_ptzLink(mode), m_list(new TabListBox(this)), m_caption(new QLabel(this)),
      m_stack(new QStackedWidget(this))
{
    setWindowTitle(QStringLiteral("TA001795_Automation Mode"));
    setObjectName(QStringLiteral("ProcessControlSetupDialog"));
    // Titles are plain text in the list and the caption: "&" is no mnemonic there.
    m_list->setObjectName(QStringLiteral("pages"));
    m_caption->setObjectName(QStringLiteral("caption"));
    // Placeholder only: OnInitDialog puts the window title here, and SelectPage the title of the
    // page shown.
    m_caption->setText(QStringLiteral("Caption"));
    m_caption->setAutoFillBackground(true);
    QPalette captionColours = m_caption->palette();
    captionColours.setColor(QPalette::Window, palette().color(QPalette::Inactive, QPalette::Highlight));
    captionColours.setColor(QPalette::WindowText,
                            palette().color(QPalette::Inactive, QPalette::HighlightedText));
    m_caption->setPalette(captionColours);
    // The list is as wide as its longest title needs, the page takes the rest.
    m_list->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_list->setFixedWidth(m_list->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 14);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* start = buttons->addButton(QStringLiteral("V0002_Start"), QDialogButtonBox::AcceptRole);
    QPushButton* close = buttons->addButton(QStringLiteral("D0003_Close"), QDialogButtonBox::RejectRole);
    start->setObjectName(QStringLiteral("1"));
    close->setObjectName(QStringLiteral("2"));
    start->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    // The list spans rows 0 and 1 beside the caption and the page, and the buttons span both
    // columns below. The two stretches give the spare room to the cell of the page.
    layout->addWidget(m_list, 0, 0, 2, 1);
    layout->addWidget(m_caption, 0, 1);
    layout->addWidget(m_stack, 1, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);
    // A click in the list and a setCurrentRow from code both arrive here, so SelectPage has to
    // cope with being re-entered.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { SelectPage(row); });

    // A constructor cannot refuse, so a missing token is noticed only in OnInitDialog, which then
    // ends the dialog.
    m_mode.BeginSetup(m_setupToken);
    // No parent, or one of another class, gives null; the dialog then works without hearing that
    // the program is about to close.
    m_frame = dynamic_cast<CMainFrame*>(parent);
    if (m_frame)
        m_frame->AddSink(*this);
    if (m_env.project)
        m_env.project->AddSink(*this);
    g_openDialog = this;
}

ProcessControlSetupDialog::~ProcessControlSetupDialog()
{
    // A refused opening has an empty list, whose current row is -1; storing that would overwrite
    // the page remembered from the last real use.
    if (m_pagesCreated)
        StorePlacement();
    // A later dialog may have taken over the pointer, so it is cleared only while it still names
    // this one.
    if (g_openDialog == this)
        g_openDialog = nullptr;
    m_mode.EndSetup(m_setupToken);
    if (m_frame)
        m_frame->RemoveSink(*this);
    if (m_env.project)
        m_env.project->RemoveSink(*this);
    // The pages go before the session and the device shares they borrow.
    m_shown = nullptr;
    // m_pages is emptied before the first delete, so a call that arrives meanwhile finds no pages
    // instead of dead ones. The pages are also children of the stack, but Qt takes a deleted child
    // out of its parent, so none is deleted twice.
    for (ProcessControlSetupPage* page : std::exchange(m_pages, {}))
        delete page;
}

ProcessControlSetupDialog* ProcessControlSetupDialog::GetOpenDialog()
{
    return g_openDialog;
}

int ProcessControlSetupDialog::Message(const CString& text, unsigned type) const
{
    return m_env.message ? m_env.message(text, type) : PEMessageBox(text, type);
}

// ---- Opening -----------------------------------------------------------------------------------

bool ProcessControlSetupDialog::OnInitDialog()
{
    // The body runs once. A later call only repeats the outcome of the first: true if it got as
    // far as the pages.
    if (std::exchange(m_initialised, true))
        return m_pagesCreated;
    if (!m_setupToken) {
        done(QDialog::Rejected);
        return false;
    }
    const CWaitCursor wait;
    KeyedDialog::TranslateControls(this);
    // Read after the translation pass, so the caption takes over the translated title.
    m_caption->setText(windowTitle());
    // Settled before any page exists, so the pages are not created beside a running automation
    // mode. An answer other than OK ends the dialog and leaves the mode running.
    if (m_mode.IsAutomationModeRunning()) {
        if (Message(TranslateText("TA001871", "Automation mode is running. Stop it?"),
                    PE_MB_OKCANCEL | PE_MB_ICONQUESTION) != PE_IDOK) {
            done(QDialog::Rejected);
            return false;
        }
        m_mode.StopAutomationMode();
    }
    m_pagesCreated = true;
    if (m_env.createPages)
        m_env.createPages(*this);
    else
        CreatePages();
    // Has to follow the pages: the remembered page can be selected only once the list has its
    // rows.
    RestorePlacement();
    UpdateCaptionFont();
    return true;
}

namespace {

KeyedRegistry<ProcessControlSetupDialog::PageMaker, int>& PageMakers()
{
    // A function-local static is built on first use, so other source files can register page
    // makers during static initialisation, whatever the order in which they are initialised.
    static KeyedRegistry<ProcessControlSetupDialog::PageMaker, int> registry("Automation setup page");
    return registry;
}

} // namespace

bool ProcessControlSetupDialog::AddPageMaker(int listPosition, PageMaker maker)
{
    return PageMakers().Add(listPosition, std::move(maker));
}

void ProcessControlSetupDialog::CreatePages()
{
    // The pages of this layer and those registered by higher ones, in list order.
    std::map<int, PageMaker> pages = {
        {ListConditions,
         {StartConditions,
          [this](ProcessControlSetupDialog&) -> ProcessControlSetupPage* {
              return new ActionConditionsSetupDialog(*this,
                                                     ActionConditionsSetupDialog::ProgramEnvironment(m_mode));
          }}},
        {ListActions,
         {StartActions,
          [this](ProcessControlSetupDialog&) -> ProcessControlSetupPage* {
              return new ActionRoutinesSetupDialog(*this, m_mode);
          }}},
        {ListImageRecorder,
         {StartImageRecorder,
          [this](ProcessControlSetupDialog&) -> ProcessControlSetupPage* {
              // The start function captures the dialog, which is sound because the destructor
              // deletes the pages before the dialog itself is gone.
              auto* recorderPage = new UnattendedRecorderSetupDialog(*this);
              // Starting hands the page's settings to the mode's unattended image recorder.
              recorderPage->SetRecorderStart([this](const ImageRecorderParameters& parameters) {
                  m_mode.GetUnattendedImageRecorder().Start(parameters);
              });
              return recorderPage;
          }}},
        {ListTrendRecorder,
         {StartTrendRecorder,
          [this](ProcessControlSetupDialog&) -> ProcessControlSetupPage* {
              auto* trendPage = new UnattendedTrendRecorderSetupDialog(*this);
              // Starting hands the page's settings to the mode's unattended trend recorder.
              trendPage->SetRecorderStart([this](const UnattendedTrendRecorderParameters& parameters) {
                  // The trend recorder is reached through the concrete class, hence the cast. It
                  // is done at the start, not when the page is made, so with modules of another
                  // class the page can still be set up and only its start throws.
                  auto* modules = dynamic_cast<ProcessControlProgramModules*>(&m_mode.GetModules());
                  if (!modules)
                      throw CCustomException("The trend recorder is not available.");
                  modules->GetUnattendedTrendRecorder().Start(parameters);
              });
              return trendPage;
          }}},
        {ListStreaming,
         {StartStreaming,
          [this](ProcessControlSetupDialog&) -> ProcessControlSetupPage* {
              return new ImageStreamerSetupDialog(this, ImageStreamerSetupDialog::ProgramEnvironment(m_mode));
          }}},
    };
    // emplace does not replace an existing key: if a registered maker uses a list position that is
    // taken above, the page of this layer stays.
    for (auto& [position, maker] : PageMakers().GetEntries())
        pages.emplace(position, std::move(maker));
    // A std::map iterates by ascending key, which makes the list position the order of the rows. A
    // maker that is empty or returns null adds no row.
    for (const auto& [position, maker] : pages)
        if (ProcessControlSetupPage* page = maker.make ? maker.make(*this) : nullptr)
            AddPage(page, maker.startPosition);
}

void ProcessControlSetupDialog::showEvent(QShowEvent* event)
{
    // Covers a dialog that is shown without a call to OnInitDialog; after OpenProcessControlSetup
    // the flag is already set.
    if (!m_initialised && !OnInitDialog()) {
        // Ending inside the show would leave the window mapped: it is hidden once the show is done.
        QTimer::singleShot(0, this, [this] { hide(); });
    }
    QDialog::showEvent(event);
    // The unique connection keeps a second show from connecting again, which would run
    // OnDpiChanged twice for one change of screen.
    if (QWindow* window = windowHandle())
        connect(window, &QWindow::screenChanged, this, &ProcessControlSetupDialog::OnDpiChanged,
                Qt::UniqueConnection);
}

void ProcessControlSetupDialog::RestorePlacement()
{
    const WinAppRegistry profile(kProfileSection);
    // Text that does not parse as a placement is treated like a missing one, and the geometry
    // stays as it is.
    if (const auto placement = CMainFrame::ParsePlacement(profile.GetString(kPlacementKey)))
        setGeometry(placement->normal);
    // Without a stored placement the window system centres the dialog over its parent.
    SelectPage(profile.GetInt(kPageKey, 0));
}

void ProcessControlSetupDialog::StorePlacement() const
{
    WinAppRegistry profile(kProfileSection);
    CMainFrame::Placement placement;
    // Only the normal rectangle is filled in, and it is all that RestorePlacement reads back.
    placement.normal = geometry();
    profile.SetString(kPlacementKey, CMainFrame::FormatPlacement(placement));
    profile.SetInt(kPageKey, m_list->currentRow());
}

void ProcessControlSetupDialog::UpdateCaptionFont()
{
    // Starts from the dialog's font, not the caption's, so repeated calls do not add up: 10 points
    // give 12 each time, not 12 and then 14.4.
    QFont captionFont = font();
    captionFont.setPointSizeF(captionFont.pointSizeF() * 1.2);
    m_caption->setFont(captionFont);
}

void ProcessControlSetupDialog::OnDpiChanged()
{
    UpdateCaptionFont();
    for (ProcessControlSetupPage* page : m_pages)
        page->UpdateDpi();
}

// ---- Pages -------------------------------------------------------------------------------------

void ProcessControlSetupDialog::AddPage(ProcessControlSetupPage* page, int startPosition)
{
    // A page entered twice would be started twice and deleted twice.
    if (!page || std::find(m_pages.begin(), m_pages.end(), page) != m_pages.end())
        return;
    // The four containers grow together and must stay parallel: index i means the same page in
    // m_pages, m_startPositions, the stack and the list. SelectPage and GetStartOrder depend on
    // it.
    m_pages.push_back(page);
    m_startPositions.push_back(startPosition);
    m_stack->addWidget(page);
    m_list->addItem(page->GetTitle(true).toQString());
}

std::vector<ProcessControlSetupPage*> ProcessControlSetupDialog::GetStartOrder() const
{
    // Sorts indices instead of pages, because the start positions lie in a separate vector and
    // m_pages has to keep its list order.
    std::vector<std::size_t> order(m_pages.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Being stable, the sort leaves pages with equal positions in list order: positions 3, 1, 1
    // give the indices 1, 2, 0.
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return m_startPositions[a] < m_startPositions[b];
    });
    std::vector<ProcessControlSetupPage*> pages;
    pages.reserve(order.size());
    for (const std::size_t index : order)
        pages.push_back(m_pages[index]);
    return pages;
}

void ProcessControlSetupDialog::ShowPage(ProcessControlSetupPage* page)
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    // A page that is not in the dialog is ignored.
    if (found != m_pages.end())
        SelectPage(int(found - m_pages.begin()));
}

void ProcessControlSetupDialog::SelectPage(int index)
{
    if (index < 0 || index >= int(m_pages.size()))
        return;
    // The signal fires inside setCurrentRow. With row 0 current, SelectPage(2) moves the list to
    // row 2, the nested call shows the page, and back here the test on m_shown ends the outer
    // call, so OnPageShown runs once.
    if (m_list->currentRow() != index)
        m_list->setCurrentRow(index); // comes back here through the list's signal
    if (m_shown == m_pages[std::size_t(index)])
        return;
    // Set before OnPageShown, so that a request for the same page from within that call ends at
    // the test above.
    m_shown = m_pages[std::size_t(index)];
    m_shown->OnPageShown();
    m_caption->setText(QLatin1Char(' ') + m_shown->GetTitle(false).toQString());
    m_stack->setCurrentWidget(m_shown);
}

bool ProcessControlSetupDialog::AcquireDAQDevicePool(CRefcountPtr<DAQDevicePool>& pool)
{
    // The share belongs to the dialog, so every page that asks goes through the same one.
    return m_daqPool.Acquire(pool);
}

bool ProcessControlSetupDialog::AcquirePTZDevice(CRefcountPtr<PTZDevice>& device)
{
    return m_ptzLink.AcquireWithWaitCursor(device);
}

void ProcessControlSetupDialog::CollectUsedOutputs(const ProcessControlSetupPage* except, int kind,
                                                   std::map<CString, int>& used) const
{
    // The pages add to one common map, so the caller passes an empty one for a fresh count. A null
    // `except` leaves no page out.
    for (const ProcessControlSetupPage* page : m_pages)
        if (page != except)
            page->CollectUsedOutputs(kind, used);
}

void ProcessControlSetupDialog::CheckOutputConflicts() const
{
    CString conflicts;
    for (const int kind :
         {int(ProcessControlSetupPage::DigitalOutputs), int(ProcessControlSetupPage::AnalogOutputs)}) {
        // A new map for each kind, so a digital and an analog output of the same name do not count
        // as a double use.
        std::map<CString, int> used;
        CollectUsedOutputs(nullptr, kind, used);
        for (const auto& [name, count] : used) {
            // Entries without a name are passed over however often they occur. With digital counts
            // A = 2 and B = 1 and an analog count C = 3, the message lists "A, C".
            if (name.IsEmpty() || count <= 1)
                continue;
            if (!conflicts.IsEmpty())
                conflicts += ", ";
            conflicts += name;
        }
    }
    if (!conflicts.IsEmpty())
        throw CCustomException(FormatString(
            TranslateText("TA002204", "Multiple use of the same output is not allowed: %s.").GetString(),
            conflicts.GetString()));
}

bool ProcessControlSetupDialog::IsAnyPageModified() const
{
    return std::any_of(m_pages.begin(), m_pages.end(),
                       [](const ProcessControlSetupPage* page) { return page->IsModified(); });
}

ProcessControlSetupPage* ProcessControlSetupDialog::SaveModifiedPages()
{
    // Stops at the first page that fails to save and returns it; pages before it stay saved. Null
    // means that nothing is left to save.
    for (ProcessControlSetupPage* page : m_pages)
        if (page->IsModified() && !page->Save())
            return page;
    return nullptr;
}

// ---- Start and Close ---------------------------------------------------------------------------

void ProcessControlSetupDialog::accept()
{
    const CWaitCursor wait;
    // The guard lasts until accept returns, so it also spans the failure message and the
    // announcement at the end.
    const ProcessControlMode::BusyGuard busy(m_mode);
    if (SystemLog* log = m_mode.GetEnvironment().log) {
        log->ClearOutput();
        log->ClearErrorState(~std::uint32_t(0));
    }
    // Cleared before the pages are checked and started: they work on the same session, and a later
    // clear would throw away whatever they put into it.
    m_mode.GetMeasurementCache().Clear();
    if (ActionMeasurementSet* measurements = m_session->GetMeasurementSet())
        measurements->Clear();
    // Nothing has been started yet, so there is nothing to stop; the dialog just stays open on the
    // page that refused.
    if (!CheckPagesBeforeStart())
        return;
    WriteProjectFile();

    // Both live outside the try block and are filled through references, so after a throw they
    // still tell how far the start had come.
    CString step;
    ProcessControlSetupPage* current = nullptr;
    bool started = false;
    try {
        started = StartModules(step, current);
    } catch (const CException& error) {
        OnStartFailed(step, current, error.GetErrorMessage());
        return;
    } catch (const std::exception& error) {
        OnStartFailed(step, current, CString(error.what()));
        return;
    } catch (...) {
        OnStartFailed(step, current, CString("unknown error"));
        return;
    }
    // The dialog may be deleted once it is done: what the announcement needs is taken first.
    ProcessControlMode& mode = m_mode;
    // A counted pointer of its own keeps the session alive even after the dialog has given up its
    // reference.
    const CRefcountPtr<ProcessControlSession> session = m_session;
    done(QDialog::Accepted);
    if (!started)
        return; // the posted project load starts automation mode again
    m_daqPool.Release();
    m_ptzLink.Release();
    mode.OnAutomationModeStarted(session);
}

bool ProcessControlSetupDialog::CheckPagesBeforeStart()
{
    for (ProcessControlSetupPage* page : GetStartOrder()) {
        // The check comes first, so a page that cannot start is not saved. Pages earlier in the
        // order may already have been saved when a later one refuses.
        if (!page->CanStart(*m_session) || (page->IsModified() && !page->Save())) {
            ShowPage(page);
            return false;
        }
    }
    return true;
}

bool ProcessControlSetupDialog::StartModules(CString& step, ProcessControlSetupPage*& current)
{
    if (m_env.startAcquisition)
        m_env.startAcquisition();
    ProcessControlModules& modules = m_mode.GetModules();

    step = TranslateText("TA002331", "Project Loading Automation");
    bool loadPosted = false;
    modules.ProjectLoadingMonitorStart(loadPosted);
    // No failure: accept closes the dialog as accepted but announces no start, and the steps below
    // are left out.
    if (loadPosted)
        return false;

    step = TranslateText("TA002205", "DAQ Outputs");
    // Throws before any page is started, so a conflict is reported while the pages' outputs are
    // still untouched.
    CheckOutputConflicts();

    step = TranslateText("TA001980", "Image Composition");
    modules.RecomposerMonitorStart();

    // The interpreter is taken first, for a session whose actions, conditions or measurements run
    // Python; the automatic start does the same.
    step = "Python";
    if (!modules.PythonAutomationAutoStart(*m_session))
        throw CCustomException(TranslateText("TA002383", "Python interpreter is not available."));

    // `current` stays null for the steps above, so a failure there does not switch the page. Step
    // and page are set before Start, because Start is what may throw.
    for (ProcessControlSetupPage* page : GetStartOrder()) {
        step = page->GetTitle(true);
        current = page;
        page->Start(*m_session);
    }
    return true;
}

void ProcessControlSetupDialog::OnStartFailed(const CString& step, ProcessControlSetupPage* current,
                                              const CString& text)
{
    // Stops whatever had been started before the throw. The message comes last, when the failing
    // page is already visible, and the dialog stays open for another attempt.
    m_mode.StopAutomationMode();
    if (current)
        ShowPage(current);
    Message(step + ":\n" + text, PE_MB_OK | PE_MB_ICONERROR);
}

void ProcessControlSetupDialog::reject()
{
    if (IsAnyPageModified()) {
        const int answer = Message(TranslateText("TA002166", "Do you want to keep changes?"),
                                   PE_MB_YESNOCANCEL | PE_MB_ICONQUESTION);
        // Cancel, or any other answer that is neither yes nor no, keeps the dialog open with its
        // changes.
        if (answer != PE_IDYES && answer != PE_IDNO)
            return;
        if (answer == PE_IDYES) {
            // A page that could not be saved also keeps the dialog open, and the project file is
            // not written.
            if (SaveModifiedPages())
                return;
            WriteProjectFile();
        }
    }
    done(QDialog::Rejected);
}

void ProcessControlSetupDialog::WriteProjectFile()
{
    // The project saves itself whole into a new file that replaces the old one; a failure was
    // shown to the user, and the set-up stays in the project to be saved again at exit.
    if (m_env.project)
        m_env.project->Save();
}

// ---- Listeners ---------------------------------------------------------------------------------

void ProcessControlSetupDialog::OnQueryClose(CMainFrame& /*frame*/, bool& allow)
{
    // Brings the dialog forward first, so the user sees which window keeps the program open. The
    // close is refused however the message is answered.
    raise();
    activateWindow();
    Message(TranslateText("TA001796", "Please stop automation mode before closing program."),
            PE_MB_OK | PE_MB_ICONINFORMATION);
    allow = false;
}

void ProcessControlSetupDialog::OnFrameDestroyed(CMainFrame& frame)
{
    // Forgetting the frame keeps the destructor from calling RemoveSink on a frame that is gone.
    if (m_frame == &frame) {
        frame.RemoveSink(*this);
        m_frame = nullptr;
    }
}

void ProcessControlSetupDialog::QueryProjectModified(Project& /*project*/, bool& modified)
{
    // Only ever raises the flag; resetting it would wipe out a change reported by another
    // listener.
    if (IsAnyPageModified())
        modified = true;
}

void ProcessControlSetupDialog::OnBeforeProjectSave(Project& /*project*/, bool& cancel)
{
    // Modified pages are written into the project first, so that the save includes them. If one
    // fails, it is shown and the save is cancelled.
    if (ProcessControlSetupPage* failed = SaveModifiedPages()) {
        ShowPage(failed);
        cancel = true;
    }
}

// ---- Opening from the program ------------------------------------------------------------------

ProcessControlSetupDialog* OpenProcessControlSetup(QWidget* mainWindow)
{
    ProcessControlMode& mode = ProcessControlMode::Instance();
    if (!CanOpenProcessControlSetup(mode))
        return nullptr;
    // Every opening gets a new session, which draws its measurement history from the cache of the
    // mode.
    auto* dialog = new ProcessControlSetupDialog(
        mode,
        CRefcountPtr<ProcessControlSession>(new ProcessControlSession(
            ProcessControlSession::ProgramCacheAccess(&mode.GetMeasurementCache()))),
        mainWindow);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Called before show, so a refused opening does not flash up on the screen. Callers must
    // expect null from here as well.
    if (!dialog->OnInitDialog())
        return nullptr; // ended at once: deleted with the next pass of the event loop
    dialog->setModal(false);
    dialog->show();
    return dialog;
}

} // namespace tessaro
