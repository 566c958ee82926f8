#include "app/MainFrameDocking.h"

#include "app/CMainFrame.h"
#include "app/MainFrameEventSink.h"
#include "app/OutputWindow.h"
#include "app/SharedHelpers.h"
#include "platform/dravune/KeyedRegistry.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/ostrel/CommandBars.h"

#include <QDockWidget>
#include <QEvent>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tessaro {

namespace {

enum class Placement
{
    Area,    // alone in its area
    RightOf, // split beside the relative pane
    TabWith, // tabbed with the relative pane
    Below,   // split below the relative pane
};

enum class StartState
{
    Closed,  // closed on every start
    Shown,   // shown (without activation) on every start
    AsStored // shown when newly created, else as the stored layout says
};

struct PaneRule
{
    int id;
    const char* titleKey;
    const char* title;
    QSize size96;
    Qt::DockWidgetArea area;
    Placement placement;
    int relativeTo;
    int options;
    StartState state;
};

// Option 16 of the trend panes has no counterpart here; it is kept in the pane's options.
constexpr int kTrendOptions = 22;

// The panes in the order they are created when missing.
const std::vector<PaneRule>& PaneRules()
{
    static const std::vector<PaneRule> rules = [] {
        std::vector<PaneRule> built;
        const QSize trendSize(400, 275);
        built.push_back({8, "TA001202", "Trend", trendSize, Qt::BottomDockWidgetArea, Placement::Area, 0,
                         kTrendOptions, StartState::Closed});
        built.push_back({9, "TA001202", "Trend", trendSize, Qt::BottomDockWidgetArea, Placement::RightOf, 8,
                         kTrendOptions, StartState::Closed});
        for (int id = 10; id <= MainFrameDocking::paneTrendLast; ++id)
            built.push_back({id, "TA001202", "Trend", trendSize, Qt::RightDockWidgetArea, Placement::TabWith,
                             id - 1, kTrendOptions, StartState::Closed});
        built.push_back({5, "TA000516", "Messages Window", QSize(250, 200), Qt::BottomDockWidgetArea,
                         Placement::Area, 0, 6, StartState::Closed});
        built.push_back({1, "TA001798", "Tools Panel", QSize(250, 500), Qt::LeftDockWidgetArea,
                         Placement::Area, 0, 5, StartState::AsStored});
        built.push_back({7, "TA001799", "Automation", QSize(250, 500), Qt::RightDockWidgetArea,
                         Placement::Area, 0, 6, StartState::Closed});
        built.push_back({2, "TA001800", "Analysis Objects", QSize(250, 250), Qt::LeftDockWidgetArea,
                         Placement::Below, 1, 5, StartState::AsStored});
        built.push_back({6, "WD0218", "Comments", QSize(250, 150), Qt::LeftDockWidgetArea, Placement::Below,
                         2, 5, StartState::Shown});
        built.push_back({24, "WD0227", "Notations", QSize(250, 200), Qt::LeftDockWidgetArea, Placement::Below,
                         2, 5, StartState::Closed});
        built.push_back({3, "WD0195", "Scale", QSize(150, 500), Qt::RightDockWidgetArea, Placement::Area, 0,
                         5, StartState::AsStored});
        built.push_back({4, "S0117", "View Finder", QSize(250, 250), Qt::RightDockWidgetArea,
                         Placement::Below, 3, 1, StartState::AsStored});
        return built;
    }();
    return rules;
}

bool IsTrendPane(int paneId)
{
    return paneId >= MainFrameDocking::paneTrendFirst && paneId <= MainFrameDocking::paneTrendLast;
}

// Pane window makers, keyed by the pane id written with three digits so that key order is pane
// order. Built on first use: the makers are added by static initialisers of the libraries above.
KeyedRegistry<MainFrameDocking::PaneWindowMaker>& PaneWindowMakers()
{
    static KeyedRegistry<MainFrameDocking::PaneWindowMaker> registry("Pane window maker");
    return registry;
}

CString PaneKey(int paneId)
{
    return FormatString("%03d", paneId);
}

int PaneIdOfKey(const CString& key)
{
    return std::atoi(key.GetString());
}

} // namespace

MainFrameDocking::MainFrameDocking(CMainFrame& frame) : m_frame(frame), m_panes(frame)
{
    m_themes.SetTheme(CThemeManager::kModernTheme);
}

MainFrameDocking::~MainFrameDocking() = default;

bool MainFrameDocking::CreatePaneWindows()
{
    if (!m_messagesWindow) {
        m_messagesWindow = new OutputWindow(&m_frame);
        m_messagesWindow->hide();
        m_messagesWindow->SetShowUpHandler([this] { ShowMessagesPane(); });
    }
    // The windows of the other panes come from the makers their libraries registered.
    for (const auto& [key, make] : PaneWindowMakers().GetEntries()) {
        const int paneId = PaneIdOfKey(key);
        if (GetFramePaneWindow(paneId))
            continue;
        QWidget* window = make(m_frame);
        if (!window) {
            qWarning("The window of pane %d could not be made", paneId);
            continue;
        }
        window->hide();
        m_madeWindows.emplace_back(paneId, window);
    }
    return m_messagesWindow != nullptr;
}

bool MainFrameDocking::AddPaneWindowMaker(int paneId, PaneWindowMaker make)
{
    if (!make || paneId == paneMessages) {
        qCritical("Pane window maker for pane %d refused", paneId);
        return false;
    }
    return PaneWindowMakers().Add(PaneKey(paneId), std::move(make));
}

std::vector<int> MainFrameDocking::GetPaneWindowMakerIds()
{
    std::vector<int> ids;
    for (const CString& key : PaneWindowMakers().GetKeys())
        ids.push_back(PaneIdOfKey(key));
    std::sort(ids.begin(), ids.end());
    return ids;
}

OutputWindow* MainFrameDocking::GetMessagesWindow() const
{
    return m_messagesWindow;
}

QWidget* MainFrameDocking::GetFramePaneWindow(int paneId) const
{
    switch (paneId) {
    case paneMessages:
        return m_messagesWindow;
    default:
        for (const auto& [id, window] : m_madeWindows)
            if (id == paneId)
                return window;
        return nullptr;
    }
}

void MainFrameDocking::CreateMissingPanes()
{
    for (const PaneRule& rule : PaneRules()) {
        QWidget* window = GetFramePaneWindow(rule.id);
        // A pane exists for the frame's own windows and for the trend windows other code attaches.
        if (!window && !IsTrendPane(rule.id))
            continue;
        if (m_panes.FindPane(rule.id))
            continue;
        QDockWidget* pane =
            m_panes.CreatePane(rule.id, TranslateText(rule.titleKey, rule.title), rule.area, rule.size96);
        QDockWidget* relative = rule.relativeTo ? m_panes.FindPane(rule.relativeTo) : nullptr;
        if (relative) {
            switch (rule.placement) {
            case Placement::RightOf:
                m_frame.splitDockWidget(relative, pane, Qt::Horizontal);
                break;
            case Placement::Below:
                m_frame.splitDockWidget(relative, pane, Qt::Vertical);
                break;
            case Placement::TabWith:
                m_frame.tabifyDockWidget(relative, pane);
                break;
            case Placement::Area:
                break;
            }
        }
        if (window) {
            pane->setWidget(window);
            window->show();
        }
        if (rule.state == StartState::AsStored)
            pane->show(); // a newly created pane of this kind starts shown
        WatchPane(pane);
    }
}

void MainFrameDocking::ApplyPaneRules()
{
    for (const PaneRule& rule : PaneRules()) {
        if (!m_panes.FindPane(rule.id))
            continue;
        m_panes.SetTitle(rule.id, TranslateText(rule.titleKey, rule.title));
        m_panes.SetOptions(rule.id, rule.options);
        if (rule.state == StartState::Closed)
            m_panes.ClosePane(rule.id);
        else if (rule.state == StartState::Shown)
            m_panes.ShowPane(rule.id, false);
    }
}

bool MainFrameDocking::BuildPaneLayout(const QByteArray& stored)
{
    // Qt applies a stored layout only to panes that exist, so the missing ones are made first in
    // their default places; the stored layout then moves the panes it knows.
    CreateMissingPanes();
    const bool applied = CommandBars::RestoreLayout(m_frame, stored);
    if (applied)
        m_panes.KeepRestoredSizes();
    ApplyPaneRules();
    if (m_messagesWindow)
        m_messagesWindow->ScrollToEnd();
    m_layoutReady = true;
    return applied;
}

QByteArray MainFrameDocking::LoadStoredLayout()
{
    return WinAppRegistry(kLayoutSection).GetBinary(kLayoutKey);
}

bool MainFrameDocking::SaveLayout() const
{
    return WinAppRegistry(kLayoutSection).SetBinary(kLayoutKey, CommandBars::SaveLayout(m_frame));
}

QDockWidget* MainFrameDocking::AttachPaneWindow(int paneId, QWidget* window)
{
    QDockWidget* pane = m_panes.FindPane(paneId);
    if (!pane || !window)
        return nullptr;
    return m_panes.AttachPaneWindow(paneId, window);
}

void MainFrameDocking::DetachPaneWindow(int paneId, QWidget* window)
{
    m_panes.DetachPaneWindow(paneId, window);
}

void MainFrameDocking::ShowMessagesPane()
{
    m_panes.ShowPane(paneMessages, false);
    if (m_messagesWindow)
        m_messagesWindow->ScrollToEnd();
}

void MainFrameDocking::SetPaneLocked(int paneId, bool lock)
{
    if (!m_panes.FindPane(paneId))
        return;
    const int options = m_panes.GetOptions(paneId);
    m_panes.SetOptions(paneId, lock ? (options | DockingPaneManager::NoClose)
                                    : (options & ~DockingPaneManager::NoClose));
}

void MainFrameDocking::EnterPrintPreview()
{
    if (m_previewLayout)
        return;
    m_previewLayout = CommandBars::SaveLayout(m_frame);
    const auto panes = m_panes.GetPanes();
    for (QDockWidget* pane : panes)
        if (m_panes.GetPaneId(pane) != paneScale)
            pane->hide();
}

void MainFrameDocking::LeavePrintPreview()
{
    if (!m_previewLayout)
        return;
    CommandBars::RestoreLayout(m_frame, *m_previewLayout);
    m_previewLayout.reset();
}

void MainFrameDocking::WatchPane(QDockWidget* pane)
{
    pane->installEventFilter(this);
    const auto notify = [this, pane] {
        if (m_layoutReady)
            m_frame.NotifySinks(&MainFrameEventSink::OnPaneNotification, m_frame, pane);
    };
    connect(pane, &QDockWidget::dockLocationChanged, this, notify);
    connect(pane, &QDockWidget::topLevelChanged, this, notify);
}

bool MainFrameDocking::eventFilter(QObject* watched, QEvent* event)
{
    // A pane closed by the user (its close button) asks the listeners first; a listener may keep
    // it open. Panes closed by the program are hidden and do not come here.
    if (event->type() == QEvent::Close && m_layoutReady && !m_previewLayout) {
        if (auto* pane = qobject_cast<QDockWidget*>(watched)) {
            MainFrameEventSink::PaneClosing closing{pane, true};
            m_frame.NotifySinks(&MainFrameEventSink::OnPaneClosing, m_frame, closing);
            if (!closing.allow) {
                event->ignore();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tessaro
