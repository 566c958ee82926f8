/*
 * Builds the automation docking window, fills it with status panes and keeps its header colour and
 * visibility current. Services left empty are completed before the constructor attaches the panel
 * to the mode's events; OnCreate then adds the panes, whose hooks call back to show or hide them.
 * ShowStatusPane starts a short timer, and when that fires the docking pane is brought to view if
 * a pane is visible. Alarm and application mode changes arrive as sink calls and bus messages and
 * end in a repaint that asks for the colour afresh.
 */
#include "automation/ProcessControlPanel.h"

#include "app/AppMessageTypes.h"
#include "app/CApplicationMode.h"
#include "app/CMainFrame.h"
#include "app/CalvetroApp.h"
#include "app/IVisualTheme.h"
#include "app/MainFrameDocking.h"
#include "app/SharedHelpers.h"
#include "automation/ActionConditionsStatusDialog.h"
#include "automation/FrameTagStatusDialog.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlPanelStyler.h"
#include "automation/ProcessControlProgramModules.h"
#include "automation/ProcessControlSetupDialog.h"
#include "automation/ProcessControlStatusDialog.h"
#include "automation/StartAutomationMode.h"
#include "automation/UnattendedRecorderStatusDialog.h"
#include "automation/UnattendedTrendRecorderStatusDialog.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/KeyedRegistry.h"
#include "platform/norvaly/NorvalyProcessingMark.h"
#include "platform/ostrel/DockingPaneManager.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <utility>

namespace tessaro {

namespace {

// The main frame holds the automation panel in docking pane 7.
const bool g_registered =
    MainFrameDocking::AddPaneWindowMaker(MainFrameDocking::paneAutomation, [](CMainFrame& frame) -> QWidget* {
        // The unique_ptr owns the panel until release, so a failed CreateEx destroys it here and
        // the frame gets null.
        auto panel = std::make_unique<ProcessControlPanel>(ProcessControlPanel::Services::Program(frame));
        if (!panel->CreateEx(&frame, MainFrameDocking::paneAutomation))
            return nullptr;
        panel->SetSite(&frame);
        return panel.release(); // owned by the frame, its parent
    });

// The program's timers: a QTimer per id, a child of its owner, so none outlives the owner.
QTimer* FindTimer(QObject& owner, int id)
{
    // Only direct children are searched, so an equally named timer inside a child pane is not
    // taken for the owner's.
    return owner.findChild<QTimer*>(QStringLiteral("timer%1").arg(id), Qt::FindDirectChildrenOnly);
}

void StartTimer(QObject& owner, int id, int ms, std::function<void()> fire)
{
    QTimer* timer = FindTimer(owner, id);
    if (!timer) {
        timer = new QTimer(&owner);
        timer->setObjectName(QStringLiteral("timer%1").arg(id));
    }
    // Dropping the old connection keeps a reused timer from calling both the earlier and the new
    // function. Starting a running timer begins its interval anew, so several requests within 10
    // ms end in one call.
    timer->disconnect();
    QObject::connect(timer, &QTimer::timeout, &owner, std::move(fire));
    timer->start(ms);
}

void KillTimer(QObject& owner, int id)
{
    // The stopped timer stays a child of the owner, so the next StartTimer finds and reuses it.
    if (QTimer* timer = FindTimer(owner, id))
        timer->stop();
}

// Each channel c becomes the integer part of c * 0.5 + 96.
QColor Paled(const QColor& colour)
{
    // Maps 0..255 to 96..223, so the result is a valid channel: kGreen (82, 125, 117) becomes
    // (137, 158, 154).
    const auto pale = [](int channel) { return static_cast<int>(channel * 0.5 + 96); };
    return QColor(pale(colour.red()), pale(colour.green()), pale(colour.blue()));
}

// Fills what the caller left empty with what needs no main frame.
ProcessControlPanel::Services Completed(ProcessControlPanel::Services services)
{
    // The mode is settled first because the defaults below capture its pointer. The two docking
    // pane functions and openSetupDialog get no default, so their users must test them before a
    // call.
    if (!services.mode)
        services.mode = &ProcessControlMode::Instance();
    ProcessControlMode* mode = services.mode;
    if (!services.isRealtimeModeLive)
        services.isRealtimeModeLive = [] { return IsRealtimeModeLive(); };
    if (!services.isAnyAlarmOn)
        services.isAnyAlarmOn = [mode] { return mode->IsAlarmActive(); };
    if (!services.canOpenSetup)
        services.canOpenSetup = [mode] { return CanOpenProcessControlSetup(*mode); };
    if (!services.showError)
        services.showError = [mode](const CString& text) {
            // The environment is asked at each call, so a showError set there later is still used;
            // without one the text is dropped.
            if (mode->GetEnvironment().showError)
                mode->GetEnvironment().showError(text);
        };
    if (!services.setTimer)
        services.setTimer = StartTimer;
    if (!services.killTimer)
        services.killTimer = KillTimer;
    return services;
}

} // namespace

bool IsRealtimeModeLive()
{
    CalvetroApp* app = CalvetroApp::Get();
    if (!app)
        return false;
    const CApplicationMode& mode = app->GetApplicationMode();
    return mode.GetMode() == CApplicationMode::Realtime && mode.GetFlag() != 0;
}

ProcessControlPanel::Services ProcessControlPanel::Services::Program(CMainFrame& frame)
{
    Services services;
    services.mode = &ProcessControlMode::Instance();
    // The QPointer turns null when the frame is destroyed, so the functions below then do nothing
    // or answer null instead of reaching a dead frame.
    const QPointer<CMainFrame> site(&frame);
    services.lockAutomationPane = [site](bool lock) {
        if (site)
            site->LockAutomationPane(lock);
    };
    services.showAutomationPane = [site] {
        if (!site)
            return;
        DockingPaneManager& panes = site->GetDocking().GetPaneManager();
        if (panes.IsPaneClosed(MainFrameDocking::paneAutomation))
            panes.ShowPane(MainFrameDocking::paneAutomation, false);
    };
    services.openSetupDialog = [site]() -> QDialog* {
        // Shown without blocking: the main window stays usable while the user sets up.
        return site ? OpenProcessControlSetup(site.data()) : nullptr;
    };
    return services;
}

ProcessControlPanel::ProcessControlPanel(Services services)
    : CRolloutContainer(FlagScroll), AppMessageSubscriber(AppMessageList::Normal),
      m_services(Completed(std::move(services)))
{
    m_services.mode->GetEventSource().AddSink(*this);
    SetEnabled(1);
}

ProcessControlPanel::~ProcessControlPanel()
{
    SetEnabled(0);
    // Without this the mode would go on telling a destroyed sink; the mode must therefore still
    // exist here.
    m_services.mode->GetEventSource().RemoveSink(*this);
}

namespace {

KeyedRegistry<ProcessControlPanel::PaneMaker, int>& PaneMakers()
{
    // A function-local static is built at the first call, so makers can register from static
    // initialisers of other source files in whatever order those run.
    static KeyedRegistry<ProcessControlPanel::PaneMaker, int> registry("Automation panel pane");
    return registry;
}

} // namespace

bool ProcessControlPanel::AddPaneMaker(int id, PaneMaker maker)
{
    return PaneMakers().Add(id, std::move(maker));
}

int ProcessControlPanel::OnCreate()
{
    if (CRolloutContainer::OnCreate() == -1)
        return -1;
    SetStyler(CRefcountPtr<IRolloutStyler>(
        new ProcessControlPanelStyler(*this, GetVisualTheme().GetRolloutStyler())));
    m_statusPane = new ProcessControlStatusDialog(*this, this);
    // Shown and expanded from the start: its button is the way to the setup dialog.
    AddPane(paneStatus, m_statusPane, TranslateText("ES070", "Status").toQString(),
            PaneVisible | PaneExpanded);
    // Shown only while automation mode runs: the pane asks for it on start and stop.
    auto* frameTag = new FrameTagStatusDialog(this);
    if (frameTag->Create(GetMode().GetFrameTagController(), this)) {
        // Hiding goes straight to ShowPane, since the remembered state and the timer matter only
        // when a pane is shown.
        frameTag->SetPaneVisibilityHook([this](bool show) {
            if (show)
                ShowStatusPane(paneFrameTag);
            else
                ShowPane(paneFrameTag, false);
        });
        AddPane(paneFrameTag, frameTag, TranslateText("TA001786", "Frame Tag").toQString(), 0);
    }
    // The output rules' panes, hidden until their controllers run.
    for (const auto& [id, maker] : PaneMakers().GetEntries()) {
        // An empty maker or a null window adds nothing. PaneExpanded without PaneVisible keeps the
        // pane hidden but open once it is shown.
        if (QWidget* pane = maker.make ? maker.make(*this) : nullptr)
            AddPane(id, pane, TranslateText(maker.captionKey, maker.captionText).toQString(), PaneExpanded);
    }
    // The recorders' panes: the image recorder's while it runs, the trend recorder's while it is
    // attached to a live document. Each asks for itself.
    auto* imageRecorder = new UnattendedRecorderStatusDialog(this);
    imageRecorder->Create(GetMode().GetUnattendedImageRecorder());
    imageRecorder->SetPaneVisibilityHook([this](bool show) {
        if (show)
            ShowStatusPane(paneImageRecorder);
        else
            ShowPane(paneImageRecorder, false);
    });
    AddPane(paneImageRecorder, imageRecorder, TranslateText("TA001966", "Image Recorder").toQString(), 0);
    // The trend recorder is reached through the program's own modules; with another
    // ProcessControlModules the cast gives null and the pane is left out.
    if (auto* modules = dynamic_cast<ProcessControlProgramModules*>(&GetMode().GetModules())) {
        auto* trendRecorder = new UnattendedTrendRecorderStatusDialog(this);
        trendRecorder->Create(modules->GetUnattendedTrendRecorder());
        trendRecorder->SetPaneVisibilityHook([this](bool show) {
            if (show)
                ShowStatusPane(paneTrendRecorder);
            else
                ShowPane(paneTrendRecorder, false);
        });
        AddPane(paneTrendRecorder, trendRecorder, TranslateText("TA002278", "Trend Recorder").toQString(), 0);
    }
    // Shown while it lists conditions: the pane asks for it whenever its list changes.
    auto conditions =
        std::make_unique<ActionConditionsStatusDialog>(GetMode(), m_services.isRealtimeModeLive);
    if (conditions->Create(this, 1, QRect(0, 0, 100, 100))) {
        // Unlike the recorders' hooks, this one does not consult m_paneStates and does not start
        // the timer that brings the docking pane to view.
        conditions->SetPaneVisibilityHook([this](bool show) { ShowPane(paneConditions, show); });
        // Owned by the container from here; hidden until it lists a condition, then open.
        AddPane(paneConditions, conditions.release(), TranslateText("RT017", "Conditions").toQString(),
                PaneExpanded);
    }
    return 0;
}

void ProcessControlPanel::ShowStatusPane(int id)
{
    // A pane the user never toggled has no entry and opens expanded; an entry of false, left by a
    // collapse, keeps it collapsed.
    const auto remembered = m_paneStates.find(id);
    const bool expand = remembered == m_paneStates.end() || remembered->second;
    PopupPane(id, true, expand);
    StartShowPaneTimer();
}

void ProcessControlPanel::OnPaneToggled(int id, bool expanded)
{
    m_paneStates[id] = expanded;
}

QColor ProcessControlPanel::GetHeaderColor() const
{
    // The alarm picks the colour and the live display its strength: with an alarm on but no live
    // images, kRed (193, 64, 64) is answered as (192, 128, 128).
    const QColor colour = m_services.isAnyAlarmOn() ? kRed : kGreen;
    return m_services.isRealtimeModeLive() ? colour : Paled(colour);
}

void ProcessControlPanel::OnAlarmStatesChanged()
{
    // The header colour is not cached, so scheduling repaints is enough to have it computed again.
    update();
    for (const int id : GetPaneIds())
        if (QWidget* pane = GetPaneWidget(id))
            pane->update();
}

void ProcessControlPanel::OnAlarmActiveChanged(bool)
{
    OnAlarmStatesChanged();
}

void ProcessControlPanel::StartShowPaneTimer()
{
    m_services.setTimer(*this, kShowPaneTimer, kShowPaneDelayMs, [this] { OnShowPaneTimer(); });
}

void ProcessControlPanel::OnShowPaneTimer()
{
    // The timer repeats until stopped, so stopping it first makes this a single shot, even when no
    // pane turns out to be visible.
    m_services.killTimer(*this, kShowPaneTimer);
    for (const int id : GetPaneIds()) {
        if (IsPaneVisible(id)) {
            if (m_services.showAutomationPane)
                m_services.showAutomationPane();
            return;
        }
    }
}

void ProcessControlPanel::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::ApplicationModeChanged:
        // A mode change can start or end the live display, which decides whether the header colour
        // is paled.
        OnAlarmStatesChanged();
        break;
    case AppMsg::ContentLoaded:
        // The cast gives null for a sender that is not a ThermoDoc, so its message starts no
        // timer.
        if (const auto* document = dynamic_cast<const ThermoDoc*>(message.sender);
            document && IsProcessingFrame(document->GetThermo()))
            StartShowPaneTimer();
        break;
    default:
        break;
    }
}

} // namespace tessaro
