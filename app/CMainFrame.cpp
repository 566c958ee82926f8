/*
 * Runs the main window from start to end. LoadFrame builds the status bar, menus, toolbars and
 * panes; the first ActivateFrame then restores the stored placement, bars and pane layout before
 * the window is shown, and OnClose writes them back once the close is agreed. Commands are offered
 * to the current image document, then to the frame, then to the application. Which toolbar is
 * shown depends on the current document and is worked out again on application messages. The flags
 * for closing and print preview hold back toolbar switching, and OnDestroyWindow does the final
 * notices once.
 */
#include "app/CMainFrame.h"

#include "app/AppMessageTypes.h"
#include "app/CApplicationMode.h"
#include "app/CalvetroApp.h"
#include "app/CommandBarDefinitions.h"
#include "app/CommandIds.h"
#include "app/CompanionPrograms.h"
#include "app/CurrentDocumentRouting.h"
#include "app/ITemperatureScalePane.h"
#include "app/MainFrameAutomation.h"
#include "app/MainFrameCompanions.h"
#include "app/MainMenuBuilder.h"
#include "app/NotationsBriefcase.h"
#include "app/OutputWindow.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "app/WindowPlaceMemory.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandDispatcher.h"
#include "platform/framework/CommandMap.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/MdiChildFrameBase.h"
#include "platform/ostrel/CBetterXTPStatusBar.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace tessaro {

namespace {

// The largest size the frame keeps or restores, across several monitors.
constexpr int kMaxFrameExtent = 10000;
// The first number of the stored placement record; ParsePlacement refuses any value but these two.
constexpr int kShowNormal = 1;
constexpr int kShowMaximized = 3;

// The bars whose visibility follows the current document.
constexpr int kSwitchedBars[] = {IDR_TOOLBAR_MAIN, IDR_TOOLBAR_OFFLINE, IDR_TOOLBAR_REALTIME};

// Checks a number from the stored record before it is cast to Qt::ToolBarArea. Only a single side
// passes: 0 (no area) and combinations such as 15 (all areas) are refused.
bool IsKnownToolBarArea(int area)
{
    return area == Qt::LeftToolBarArea || area == Qt::RightToolBarArea || area == Qt::TopToolBarArea ||
           area == Qt::BottomToolBarArea;
}

} // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : MdiFrame(parent), AppMessageSubscriber(AppMessageList::Normal), m_commandBars(*this),
      m_docking(std::make_unique<MainFrameDocking>(*this)), m_appCommandTarget(*this),
      m_frameNameSentry(ToolbarFrameNameBinding::Make())
{
    setObjectName(QStringLiteral("MainFrame"));
    // The frame shows its own title, without the active document's name.
    SetAddToTitle(false);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks |
                   QMainWindow::AllowNestedDocks);
    // The same limit as in ParsePlacement, so a size the frame can take is not refused when it is
    // read back.
    setMaximumSize(kMaxFrameExtent, kMaxFrameExtent);
    m_workspace.SubclassWindow(GetMdiArea());
    // A click on the empty workspace focuses the current image document's view, whichever MDI
    // window is active.
    m_workspace.SetFocusTargetProvider([] {
        CurrentDocumentRouting* document = CurrentDocumentRouting::Get();
        return document && document->HasCurrentDocument()
                   ? dynamic_cast<QWidget*>(document->GetDocumentView())
                   : nullptr;
    });
    m_reportTimer = new QTimer(this);
    // One report per wait: starting the timer again while it runs only moves the moment it fires.
    m_reportTimer->setSingleShot(true);
    m_reportTimer->setInterval(kDeferredReportMs);
    connect(m_reportTimer, &QTimer::timeout, this, &CMainFrame::StartDeferredReport);
    SetEnabled(1);
    // Made last, so the companions receive a frame whose other members are already set up.
    m_companions = std::make_unique<MainFrameCompanions>(*this);
}

CMainFrame::~CMainFrame()
{
    // The companions were given a reference to this frame, so they go while it is still whole.
    m_companions.reset();
    // The frame-name sentry goes first, before the toolbars that hold its edit box.
    m_frameNameSentry.reset();
    // Covers a frame that is deleted without DestroyFrame; otherwise the final notices were
    // already given.
    if (!m_destroyedNotified)
        OnDestroyWindow();
    m_workspace.UnsubclassWindow();
}

bool CMainFrame::LoadFrame()
{
    try {
        return LoadFrame(CommandBarDefinitions::Builtin());
    } catch (const CException& e) {
        // Only a failure to read the built-in definitions arrives here as a CException; the
        // overload called above catches those of building the frame itself.
        qWarning("The main frame's command bars could not be read: %s", e.GetErrorMessage().GetString());
    }
    return false;
}

bool CMainFrame::LoadFrame(const CommandBarDefinitions& definitions)
{
    try {
        // Comes first because UpdateStatusIndicators below writes into this bar.
        CreateStatusBar(definitions);

        m_menuBuilder =
            std::make_unique<MainMenuBuilder>(definitions, MainMenuBuilder::ProgramTranslator(), *this);
        m_menuBuilder->BuildMenuBar(*menuBar());
        const std::vector<QToolBar*> bars = m_menuBuilder->BuildToolbars(*this);
        m_menuBuilder->InstallAccelerators();

        // Commands whose program is absent are taken out of the menus and bars before the
        // dispatcher collects the actions of those widgets.
        const std::set<CommandId>& unavailable = GetDisabledCommands();
        if (!unavailable.empty()) {
            MainMenuBuilder::RemoveCommands(*menuBar(), unavailable);
            for (QToolBar* bar : bars)
                MainMenuBuilder::RemoveCommands(*bar, unavailable);
        }

        CommandDispatcher& dispatcher = GetCommandDispatcher();
        dispatcher.AddWidgetActions(menuBar());
        for (QToolBar* bar : bars)
            dispatcher.AddWidgetActions(bar);
        const auto actions = m_menuBuilder->Actions();
        for (QAction* action : actions) {
            dispatcher.AddAction(action);
            if (!action->shortcuts().isEmpty())
                action->installEventFilter(this); // accelerators are suspended in print preview
        }

        // Both need the bars built above. No pane exists yet, and neither of them asks for one.
        UpdateToolbars();
        UpdateStatusIndicators();

        if (!m_docking->CreatePaneWindows())
            return false;
        // Possible only once the panes exist. OnDestroyWindow takes the window away from the log
        // again.
        SystemLog::Instance().SetOutput(m_docking->GetMessagesWindow());
        return true;
    } catch (const CException& e) {
        qWarning("The main frame could not be created: %s", e.GetErrorMessage().GetString());
    } catch (const std::exception& e) {
        qWarning("The main frame could not be created: %s", e.what());
    }
    return false;
}

void CMainFrame::CreateStatusBar(const CommandBarDefinitions& definitions)
{
    m_statusBar = new CBetterXTPStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar%1").arg(AFX_IDW_STATUS_BAR));
    setStatusBar(m_statusBar);
    // Id 0 comes first, ahead of the two indicators that UpdateStatusIndicators fills.
    m_statusBar->SetIndicators({0, ID_INDICATOR_WORKFLOW, ID_INDICATOR_MODE});
    // Each indicator is sized by the definition text of its own id, so later texts do not decide
    // the width.
    for (const int id : {ID_INDICATOR_WORKFLOW, ID_INDICATOR_MODE})
        m_statusBar->SetPaneWidthFromText(m_statusBar->CommandToIndex(id),
                                          CString(definitions.String(id).toUtf8().constData()));
    // The widths are recorded together with the present DPI; OnAppMessage passes the new value to
    // UpdateDpi when it changes.
    m_statusBar->RememberWidths(logicalDpiX());
}

const std::set<CommandId>& CMainFrame::GetDisabledCommands()
{
    // The programs are looked for once and the answer is kept for the life of the frame. The
    // optional tells "not looked yet" from an empty set, which means that nothing is disabled.
    if (!m_disabledCommands) {
        std::set<CommandId> ids;
        if (!IsExplorerPresent())
            ids.insert(ID_FILE_EXPLORE);
        if (!IsCalibrationProgramRegistered())
            ids.insert(ID_CAMERA_CALIBRATE);
        if (!IsDAQTestToolRegistered())
            ids.insert(ID_DAQ_TEST_PANEL);
        m_disabledCommands = std::move(ids);
    }
    return *m_disabledCommands;
}

// ---- showing and state ------------------------------------------------------------------------

void CMainFrame::ActivateFrame(int showCommand)
{
    // The restoring below is for the first activation of a frame not yet visible. Any other
    // activation goes to the base class and leaves the user's arrangement alone.
    if (!m_firstActivation || isVisible()) {
        MdiFrame::ActivateFrame(showCommand);
        return;
    }
    m_firstActivation = false;
    // Read here as well because RestorePlacement applies only the rectangle; the show command is
    // needed further down.
    const std::optional<Placement> placement = ReadPlacement();
    const bool placed = RestorePlacement();
    // The order is frame rectangle, toolbars, panes, all before the window is shown, so it appears
    // in its final arrangement.
    RestoreCommandBars();
    m_docking->BuildPaneLayout(MainFrameDocking::LoadStoredLayout());
    if (QToolBar* report = GetReportToolBar())
        report->hide();
    // Must follow RestoreCommandBars, which keeps each bar's visibility as it was; this picks the
    // bar that fits the current document.
    UpdateToolbars();

    // A show command of 0 restores everything but keeps the frame hidden. The first activation
    // counts as used, so a later one does not restore again.
    if (showCommand == 0) {
        hide();
        return;
    }
    // Without a usable record, as on a first run, the frame opens maximized. With one, it opens
    // maximized only if the record says so.
    if (!placed || (placement && placement->showCommand == kShowMaximized))
        showMaximized();
    else
        showNormal();
    raise();
    activateWindow();
}

// Reads "show x y width height". "1 100 50 1200 800" gives a normal window with its corner at
// (100, 50), 1200 wide and 800 high. A record that breaks any rule is refused as a whole, and
// callers then use their defaults.
std::optional<CMainFrame::Placement> CMainFrame::ParsePlacement(const CString& text)
{
    const QStringList parts = text.toQString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 5)
        return std::nullopt;
    int values[5] = {};
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        // toInt reports failure for text and for numbers too large for an int, so neither reaches
        // the range checks.
        values[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    Placement placement;
    placement.showCommand = values[0];
    if (placement.showCommand != kShowNormal && placement.showCommand != kShowMaximized)
        return std::nullopt;
    const int width = values[3];
    const int height = values[4];
    if (width <= 0 || height <= 0 || width > kMaxFrameExtent || height > kMaxFrameExtent)
        return std::nullopt;
    // Negative positions are accepted because a monitor can lie to the left of or above the
    // primary one.
    if (std::abs(values[1]) > 4 * kMaxFrameExtent || std::abs(values[2]) > 4 * kMaxFrameExtent)
        return std::nullopt;
    placement.normal = QRect(values[1], values[2], width, height);
    return placement;
}

// The inverse of ParsePlacement: the order of the five numbers must stay the same in both.
CString CMainFrame::FormatPlacement(const Placement& placement)
{
    const QRect& r = placement.normal;
    return FormatString("%d %d %d %d %d", placement.showCommand, r.x(), r.y(), r.width(), r.height());
}

std::optional<CMainFrame::Placement> CMainFrame::ReadPlacement()
{
    return ParsePlacement(WinAppRegistry(kPlacementSection).GetString(kPlacementKey));
}

QPoint CMainFrame::GetMainWindowCenter()
{
    const std::optional<Placement> placement = ReadPlacement();
    // Taken from the stored record, not from the live window. For a rectangle at (100, 50) of 1200
    // x 800 the centre is (699, 449), as QRect rounds down here.
    return placement ? placement->normal.center() : QPoint(0, 0);
}

bool CMainFrame::RestorePlacement()
{
    std::optional<Placement> placement = ReadPlacement();
    if (!placement)
        return false;
    QRect rect = placement->normal;
    // A place on no present screen (a monitor was removed) moves onto the primary screen.
    const auto screens = QGuiApplication::screens();
    // Any overlap with a screen's usable area is enough, so a window that is partly off screen
    // stays where the user left it.
    const bool onScreen = std::any_of(screens.begin(), screens.end(), [&rect](const QScreen* screen) {
        return screen->availableGeometry().intersects(rect);
    });
    // Only the corner moves; the stored size is kept even if it is larger than the primary screen.
    if (!onScreen)
        if (const QScreen* primary = QGuiApplication::primaryScreen())
            rect.moveTopLeft(primary->availableGeometry().topLeft());
    setGeometry(rect);
    return true;
}

bool CMainFrame::SavePlacement() const
{
    Placement placement;
    placement.showCommand = isMaximized() ? kShowMaximized : kShowNormal;
    // For a maximized or full-screen window the record needs the rectangle it returns to, not the
    // one it fills now.
    placement.normal = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    // normalGeometry can be empty, and ParsePlacement would refuse a record with such a size.
    if (!placement.normal.isValid())
        placement.normal = geometry();
    return WinAppRegistry(kPlacementSection).SetString(kPlacementKey, FormatPlacement(placement));
}

// The command bars' record: for each bar "id:area:break" (area a Qt tool bar area, break 1 when
// the bar starts a new row), joined by ";". Bars are re-added in the record's order.
bool CMainFrame::SaveCommandBars() const
{
    QStringList entries;
    const auto bars = m_commandBars.GetToolBars();
    for (QToolBar* bar : bars) {
        // A bar without a positive id is left out of the record, since RestoreCommandBars looks
        // bars up by id.
        const int id = MainMenuBuilder::ToolbarId(*bar);
        if (id <= 0)
            continue;
        // A bar with id 200 at the top, starting a new row, becomes "200:4:1", where 4 is Qt's
        // value for the top area.
        entries.append(QStringLiteral("%1:%2:%3")
                           .arg(id)
                           .arg(static_cast<int>(toolBarArea(bar)))
                           .arg(toolBarBreak(bar) ? 1 : 0));
    }
    return WinAppRegistry(kCommandBarsSection)
        .SetString(kCommandBarsKey, CString(entries.join(QLatin1Char(';')).toUtf8().constData()));
}

void CMainFrame::RestoreCommandBars()
{
    const QString record = WinAppRegistry(kCommandBarsSection).GetString(kCommandBarsKey).toQString();
    // Bounded: a record longer than any this program writes is ignored.
    if (record.isEmpty() || record.size() > 4096)
        return;
    const QStringList entries = record.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // A damaged entry is skipped by itself and the others still apply. Bars that the record does
    // not name stay where they are.
    for (const QString& entry : entries) {
        const QStringList fields = entry.split(QLatin1Char(':'));
        if (fields.size() != 3)
            continue;
        bool idOk = false;
        bool areaOk = false;
        const int id = fields[0].toInt(&idOk);
        const int area = fields[1].toInt(&areaOk);
        QToolBar* bar = idOk ? GetToolBar(id) : nullptr;
        if (!bar || !areaOk || !IsKnownToolBarArea(area))
            continue;
        const auto toolBarArea = static_cast<Qt::ToolBarArea>(area);
        // Qt appends both breaks and bars at the end of an area, so the break has to be added
        // before the bar that starts the new row.
        if (fields[2] == QLatin1String("1"))
            addToolBarBreak(toolBarArea);
        // Re-adding may change whether the bar is shown, so its state is noted before and put back
        // after.
        const bool visible = !bar->isHidden();
        addToolBar(toolBarArea, bar);
        bar->setVisible(visible);
    }
}

bool CMainFrame::SaveFrameState()
{
    // Each result is stored before they are combined, so a failure in one part does not keep the
    // other parts from being saved.
    const bool bars = SaveCommandBars();
    const bool panes = m_docking->SaveLayout();
    const bool placement = SavePlacement();
    return bars && panes && placement;
}

// ---- command routing --------------------------------------------------------------------------

bool CMainFrame::OnCmdMsg(CommandId id, int code, CmdUI* ui)
{
    // The image document's commands stay available while another MDI window is active.
    if (CurrentDocumentRouting* document = CurrentDocumentRouting::Get();
        document && document->HasCurrentDocument()) {
        // With the document's own window active this detour is skipped and the command takes the
        // normal path through the base class.
        const QWidget* documentFrame = document->GetDocumentFrameWindow();
        const QWidget* active = MDIGetActive();
        if (!documentFrame || documentFrame != active) {
            // The view is asked before its frame, and the first to answer true ends the routing,
            // so the main frame does not see that command.
            if (CommandTarget* view = document->GetDocumentView(); view && view->OnCmdMsg(id, code, ui))
                return true;
            if (CommandTarget* frame = document->GetDocumentFrame(); frame && frame->OnCmdMsg(id, code, ui))
                return true;
        }
    }
    if (MdiFrame::OnCmdMsg(id, code, ui))
        return true;
    // The application comes last, so a document or the frame can handle one of its commands first.
    return m_appCommandTarget.OnCmdMsg(id, code, ui);
}

bool CMainFrame::DispatchCmdMsg(CommandId id, int code, CmdUI* ui)
{
    // Built on the first command and shared by later calls; it holds only member pointers, and the
    // frame is passed to Dispatch. Commands not handled here go on to the base class.
    static const auto map = CommandMap<CMainFrame>()
                                .On(ID_APP_EXIT, &CMainFrame::OnAppExit)
                                .OnRange(ID_REPORT_APPLY, ID_REPORT_CLOSE, &CMainFrame::OnFrameCommand)
                                .On(ID_FILE_PRINT_DIRECT, &CMainFrame::OnFilePrintDirect)
                                .On(ID_VIEW_MESSAGES_WINDOW, &CMainFrame::OnViewMessagesWindow)
                                .OnUpdate(ID_VIEW_MESSAGES_WINDOW, &CMainFrame::OnUpdateViewMessagesWindow)
                                .OnRange(ID_NEXT_PANE, ID_PREV_PANE, &CMainFrame::OnNextPane);
    return map.Dispatch(*this, id, code, ui) || MdiFrame::DispatchCmdMsg(id, code, ui);
}

void CMainFrame::OnAppExit()
{
    close();
}

void CMainFrame::OnFrameCommand(CommandId id)
{
    NotifySinks(&MainFrameEventSink::OnFrameCommand, *this, id);
}

void CMainFrame::OnFilePrintDirect()
{
    m_reportTimer->start(); // a pending wait starts again
    if (CalvetroApp* app = CalvetroApp::Get())
        app->SetUserControl(true);
    // Keeps the document open through the close that may follow printing, until
    // StartDeferredReport cancels the request.
    if (CurrentDocumentRouting* document = CurrentDocumentRouting::Get();
        document && document->HasCurrentDocument())
        document->SkipNextClose();
}

bool CMainFrame::IsReportPending() const
{
    return m_reportTimer->isActive();
}

void CMainFrame::StartDeferredReport()
{
    // A single-shot timer is already inactive when it fires; the stop matters for a direct call,
    // so that the report does not start a second time.
    m_reportTimer->stop();
    // The document was kept for this report; from now on a close the user asks for closes it.
    if (CurrentDocumentRouting* document = CurrentDocumentRouting::Get())
        document->CancelSkipNextClose();
    // The service may be unset, in which case the log gets a warning and nothing is started.
    if (const auto& startReport = CalvetroApp::GetServices().startReport) {
        startReport();
        return;
    }
    SystemLog::Instance().Warning(CString("Reports are not available in this program."),
                                  CDateTime::GetUTCSystemTime());
}

void CMainFrame::OnViewMessagesWindow()
{
    // Shows the pane when it is closed and closes it when it is shown, as its menu tick says.
    DockingPaneManager& panes = m_docking->GetPaneManager();
    // The closed state alone decides the direction, the same state OnUpdateViewMessagesWindow
    // turns into the tick.
    if (!panes.IsPaneClosed(MainFrameDocking::paneMessages)) {
        panes.ClosePane(MainFrameDocking::paneMessages);
        return;
    }
    panes.ShowPane(MainFrameDocking::paneMessages, true);
    // The newest messages are at the end, so a pane just opened shows them first.
    if (OutputWindow* messages = m_docking->GetMessagesWindow())
        messages->ScrollToEnd();
}

void CMainFrame::OnUpdateViewMessagesWindow(CmdUI* ui)
{
    // Without the pane the command is disabled and unticked, and the closed state is not asked
    // for.
    const bool exists = m_docking->GetPaneManager().FindPane(MainFrameDocking::paneMessages) != nullptr;
    ui->Enable(exists);
    ui->SetCheck(exists && !m_docking->GetPaneManager().IsPaneClosed(MainFrameDocking::paneMessages) ? 1 : 0);
}

void CMainFrame::OnNextPane(CommandId id)
{
    // The places keyboard focus cycles through: the MDI workspace, then every open pane by id.
    std::vector<QWidget*> places;
    // The workspace is place 0 and is listed even when no document is open.
    places.push_back(GetMdiArea());
    auto panes = m_docking->GetPaneManager().GetPanes();
    // Sorting by id keeps the cycle the same wherever the user has docked the panes.
    std::sort(panes.begin(), panes.end(), [this](const QDockWidget* a, const QDockWidget* b) {
        return m_docking->GetPaneManager().GetPaneId(a) < m_docking->GetPaneManager().GetPaneId(b);
    });
    // Panes without a widget are left out, which is why the widget can be used unchecked below.
    for (QDockWidget* pane : panes)
        if (!pane->isHidden() && pane->widget())
            places.push_back(pane);
    if (places.size() < 2)
        return;
    const QWidget* focus = QApplication::focusWidget();
    // Focus that lies in none of the places, or no focus at all, counts as being in the workspace.
    std::size_t current = 0;
    for (std::size_t i = 0; i < places.size(); ++i)
        if (focus && (places[i] == focus || places[i]->isAncestorOf(focus)))
            current = i;
    const std::size_t count = places.size();
    // Wraps at both ends: with 4 places, going back from 0 gives (0 + 4 - 1) % 4 = 3 and going on
    // from 3 gives 0. Adding count first keeps the unsigned index from dropping below zero.
    const std::size_t next = id == ID_PREV_PANE ? (current + count - 1) % count : (current + 1) % count;
    QWidget* target = places[next];
    if (auto* pane = qobject_cast<QDockWidget*>(target)) {
        // A pane tabbed behind others has to come to the front, or the focus would go to something
        // the user cannot see.
        pane->raise();
        pane->widget()->setFocus(Qt::OtherFocusReason);
    } else if (QMdiSubWindow* child = GetMdiArea()->activeSubWindow()) {
        child->widget() ? child->widget()->setFocus(Qt::OtherFocusReason) : child->setFocus();
    } else {
        GetMdiArea()->setFocus(Qt::OtherFocusReason);
    }
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Accelerators are set aside while the frame is in print preview.
    if (event->type() == QEvent::Shortcut && m_printPreview && qobject_cast<QAction*>(watched))
        return true;
    return MdiFrame::eventFilter(watched, event);
}

void CMainFrame::changeEvent(QEvent* event)
{
    // The base class handles the change first; the title it leaves is what gets examined below.
    MdiFrame::changeEvent(event);
    if (event->type() != QEvent::WindowTitleChange)
        return;
    const QString name = QGuiApplication::applicationDisplayName();
    if (name.isEmpty() || GetTitle().toQString() != name)
        return;
    // With the name "App", the title "App - [Doc1]" becomes "Doc1"; empty brackets are left as
    // they are. Setting the title raises this event again, and the shortened title normally lacks
    // the prefix, so the second pass changes nothing.
    const QString title = windowTitle();
    const QString prefix = name + QStringLiteral(" - [");
    if (title.startsWith(prefix) && title.endsWith(QLatin1Char(']')) && title.size() > prefix.size() + 1)
        setWindowTitle(title.mid(prefix.size(), title.size() - prefix.size() - 1));
}

// ---- closing ----------------------------------------------------------------------------------

bool CMainFrame::RefuseClose()
{
    // Refused closes come through here because m_closing would otherwise stay set and
    // UpdateToolbars would do nothing from then on.
    m_closing = false;
    return false;
}

bool CMainFrame::OnClose()
{
    // Destruction is already under way, so nobody is asked again.
    if (IsBeingDestroyed())
        return true;
    if (CalvetroApp* app = CalvetroApp::Get())
        app->SetUserControl(true);
    if (m_printPreview) {
        // In print preview a close request only ends the preview.
        SetPreviewMode(false);
        return false;
    }
    // Stops UpdateToolbars from switching bars while the document goes away. It stays set when the
    // close succeeds.
    m_closing = true;
    MainFrameAutomation* automation = MainFrameAutomation::Get();
    if (automation && automation->IsAutomationModeActive()) {
        PEMessageBox(TranslateText("TA001796", "Please stop automation mode before closing program."),
                     PE_MB_OK | PE_MB_ICONINFORMATION);
        return RefuseClose();
    }
    // Every sink gets the same flag by reference and can clear it to keep the program open.
    bool allow = true;
    NotifySinks(&MainFrameEventSink::OnQueryClose, *this, allow);
    if (!allow)
        return RefuseClose();
    // The questions that can stop the close come first: sinks, document, project. Automation is
    // stopped and the layout saved only after these have agreed.
    if (!CloseCurrentDocumentFrame())
        return RefuseClose();
    if (automation && !automation->SaveCurrentProject())
        return RefuseClose();

    if (automation)
        automation->StopAutomationMode();
    // A hidden frame's arrangement is not recorded. A failed save is only logged, so it does not
    // keep the program from closing.
    if (isVisible() && !SaveFrameState())
        SystemLog::Instance().Warning(CString("The window layout could not be saved."),
                                      CDateTime::GetUTCSystemTime());
    NotifySinks(&MainFrameEventSink::OnFrameClosing, *this);
    if (!MdiFrame::OnClose())
        return RefuseClose();
    return true;
}

bool CMainFrame::CloseCurrentDocumentFrame()
{
    CurrentDocumentRouting* document = CurrentDocumentRouting::Get();
    // Nothing to close counts as success, so OnClose can go on.
    if (!document || !document->HasCurrentDocument())
        return true;
    return document->CloseDocumentFrame();
}

void CMainFrame::DestroyFrame()
{
    if (IsBeingDestroyed())
        return;
    // The result is ignored: unlike OnClose, this path cannot be refused.
    CloseCurrentDocumentFrame();
    OnDestroyWindow();
    MdiFrame::DestroyFrame();
}

void CMainFrame::OnDestroyWindow()
{
    // Both DestroyFrame and the destructor come here, and the notices must go out once.
    if (m_destroyedNotified)
        return;
    // Set before the sinks are called, so a sink that leads back here finds the work marked as
    // done.
    m_destroyedNotified = true;
    WindowPlaceMemory::Instance().Save();
    NotifySinks(&MainFrameEventSink::OnFrameDestroyed, *this);
    // The log must stop writing to the messages window before that window goes away with the
    // frame.
    SystemLog::Instance().SetOutput(nullptr);
}

// ---- toolbars, status and bus -----------------------------------------------------------------

QToolBar* CMainFrame::GetToolBar(int barId) const
{
    return m_commandBars.GetToolBar(barId);
}

NotationsBriefcase* CMainFrame::GetNotationsBriefcase()
{
    NotationsBriefcaseHolder* holder = NotationsBriefcaseHolder::GetCurrent();
    // Null both without a current holder and when the holder has no briefcase, so callers must
    // check.
    return holder ? holder->Get() : nullptr;
}

QToolBar* CMainFrame::GetReportToolBar() const
{
    return GetToolBar(IDR_TOOLBAR_REPORT);
}

void CMainFrame::UpdateToolbars()
{
    if (m_closing || m_printPreview)
        return;
    const CurrentDocumentRouting* document = CurrentDocumentRouting::Get();
    // The main bar is for no document or one without frames; a document with frames gets the
    // real-time or the offline bar.
    int wanted = IDR_TOOLBAR_MAIN;
    if (document && document->HasCurrentDocument() && document->GetFrameCount() > 0)
        wanted = document->IsRealtimeSequenceActive() ? IDR_TOOLBAR_REALTIME : IDR_TOOLBAR_OFFLINE;

    // Holds back repainting, so hiding one bar and showing another appears as a single change.
    setUpdatesEnabled(false);
    QToolBar* visible = nullptr;
    // Uses isHidden because isVisible is false for every bar until the frame itself is shown, and
    // this also runs before that.
    for (const int id : kSwitchedBars)
        if (QToolBar* bar = GetToolBar(id); bar && !bar->isHidden()) {
            visible = bar;
            break;
        }
    QToolBar* wantedBar = GetToolBar(wanted);
    if (wantedBar && wantedBar != visible) {
        if (visible)
            visible->hide();
        // The frame-name box is a different widget on each bar, so the binding moves to the new
        // bar's box. On a bar without one the cast gives null.
        if (m_frameNameSentry)
            m_frameNameSentry->SetEdit(
                qobject_cast<QLineEdit*>(MainMenuBuilder::FindControlWidget(*wantedBar, ID_FRAME_NAME_EDIT)));
        wantedBar->show();
    }
    // More than one switched bar can be showing, for example before the first update; the search
    // above stops at the first, and this hides the rest.
    for (const int id : kSwitchedBars)
        if (QToolBar* bar = GetToolBar(id); bar && id != wanted)
            bar->hide();
    setUpdatesEnabled(true);
}

void CMainFrame::UpdateStatusIndicators()
{
    // Until LoadFrame has made the status bar there is nothing to write to.
    if (!m_statusBar)
        return;
    const CurrentDocumentRouting* document = CurrentDocumentRouting::Get();
    const CString workflow =
        document && document->HasCurrentDocument() ? document->GetWorkflowKindName() : CString();
    m_statusBar->SetIndicatorText(ID_INDICATOR_WORKFLOW, workflow);
    m_statusBar->SetIndicatorText(ID_INDICATOR_MODE, CApplicationMode::GetModeName(m_applicationMode));
}

void CMainFrame::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::ApplicationModeChanged:
        // Stored before falling through, because UpdateStatusIndicators below reads the mode from
        // this member.
        m_applicationMode = message.param;
        [[fallthrough]];
    case AppMsg::SequenceCleared:
    case AppMsg::ContentLoaded:
        UpdateToolbars();
        UpdateStatusIndicators();
        break;
    case AppMsg::WorkflowChanged:
        UpdateStatusIndicators();
        break;
    case AppMsg::DpiChanged:
        // The report bar has 16-pixel icons and the others 24; the sizes are applied again for the
        // new DPI.
        for (QToolBar* bar : m_commandBars.GetToolBars())
            CommandBars::SetIconSize(bar, bar == GetReportToolBar() ? 16 : 24, true);
        if (m_statusBar)
            m_statusBar->UpdateDpi(logicalDpiX());
        break;
    default:
        break;
    }
}

void CMainFrame::SetPreviewMode(bool preview)
{
    // Entering or leaving twice would make the docking part switch its panes a second time.
    if (preview == m_printPreview)
        return;
    // Set before the panes are switched, so toolbar updates and accelerators already follow the
    // new state meanwhile.
    m_printPreview = preview;
    if (preview)
        m_docking->EnterPrintPreview();
    else
        m_docking->LeavePrintPreview();
    // The temperature-scale window edits the current document's scale again after the preview.
    if (ITemperatureScalePane* scale =
            ITemperatureScalePane::Of(m_docking->GetFramePaneWindow(MainFrameDocking::paneScale)))
        scale->RebindScale(preview);
}

// ---- services ---------------------------------------------------------------------------------

void CMainFrame::ShowMessagesPane()
{
    m_docking->ShowMessagesPane();
}

void CMainFrame::LockAutomationPane(bool lock)
{
    m_docking->SetPaneLocked(MainFrameDocking::paneAutomation, lock);
}

void CMainFrame::ShowStatusText(const CString& text)
{
    if (m_statusBar)
        m_statusBar->SetMessageText(text);
}

QRect CMainFrame::CenterInMainClient(int width, int height) const
{
    const QRect client = rect();
    QRect result(0, 0, width, height);
    // The centre is converted to screen coordinates while the size stays as asked: with the client
    // centre at (700, 450) on the screen, a 401 x 301 box gets its corner at (500, 300).
    result.moveCenter(mapToGlobal(client.center()));
    return result;
}

void CMainFrame::RestoreActiveMdiChild()
{
    // A child that is minimized or already normal is left alone.
    if (MdiChildFrameBase* child = MDIGetActive(); child && child->isMaximized())
        child->showNormal();
}

QColor CMainFrame::BlendColor(const QColor& first, const QColor& second, double factor)
{
    // A factor of 0 gives the first colour and 1 the second, with fractions cut off: 100 and 200
    // at 0.25 give 75 + 50 = 125. Keep the factor within 0 to 1, since the mask wraps instead of
    // limiting: a factor of 2 gives 300, which becomes 44.
    const auto channel = [factor](int a, int b) {
        return static_cast<int>(static_cast<double>(a) * (1.0 - factor) + static_cast<double>(b) * factor) &
               0xFF;
    };
    return QColor(channel(first.red(), second.red()), channel(first.green(), second.green()),
                  channel(first.blue(), second.blue()));
}

} // namespace tessaro
