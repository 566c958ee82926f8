/*
 * Builds the rollout panes from a fixed table and a static registry of makers, then sets their
 * visibility and enabled state from bus messages. Makers have to be registered before a panel is
 * constructed, because by default the constructor takes a copy of the registry and OnCreate works
 * from that copy. Windows that became panes stay in m_tools with their callbacks. HasContent asks
 * those callbacks, and the Update methods turn the answers into ShowPane and EnablePane calls.
 * OnAppMessage applies the panel's own rules first and the windows' answers last.
 */
#include "panes/ToolsPanel.h"

#include "app/AppMessageTypes.h"
#include "app/CApplicationMode.h"
#include "app/CMainFrame.h"
#include "app/CalvetroApp.h"
#include "app/IVisualTheme.h"
#include "app/MainFrameDocking.h"
#include "app/SharedHelpers.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/KeyedRegistry.h"
#include "platform/norvaly/CThermo.h"

#include <QDockWidget>

#include <cstdlib>
#include <memory>

namespace tessaro {

namespace {

constexpr unsigned kVisible = CRolloutContainer::PaneVisible;
constexpr unsigned kVisibleExpanded = CRolloutContainer::PaneVisible | CRolloutContainer::PaneExpanded;

struct ToolPane
{
    int id;
    const char* titleKey; // null: the pane has no caption
    const char* title;
    // Initial state bits. With 0 the pane starts neither visible nor expanded and waits for a rule
    // to show it or pop it up.
    unsigned style;
};

// The panes from top to bottom: id, title and initial style. The window of each pane comes from
// the maker registered for its id.
constexpr ToolPane kToolPanes[] = {
    {ToolsPanel::paneCameraLinkStatus, nullptr, nullptr, 0},
    {ToolsPanel::paneSequencePlayer, "S0028", "Sequence Player", kVisible},
    {ToolsPanel::paneCameraInfo, nullptr, nullptr, kVisibleExpanded},
    {ToolsPanel::paneMetadata, nullptr, nullptr, 0},
    {ToolsPanel::paneSuperFrames, "TA001801", "Super Frames", kVisible},
    {ToolsPanel::paneGps, "TA001272", "GPS Data", kVisible},
    {ToolsPanel::paneOptics, "S0022", "Optics", kVisibleExpanded},
    {ToolsPanel::paneMaps, "S0027", "Emissivity/Ambient Maps", kVisible},
    {ToolsPanel::paneOfficeExport, "S0030", "MSO Picture Export", kVisibleExpanded},
};

// Accepts just the ids in kToolPanes. OnCreate walks that table, so a maker for another id would
// never be called.
bool IsToolPane(int paneId)
{
    for (const ToolPane& pane : kToolPanes)
        if (pane.id == paneId)
            return true;
    return false;
}

// Keyed by the pane id written with two digits, so that key order is id order.
KeyedRegistry<ToolsPanel::ToolWindowMaker>& ToolWindowMakerRegistry()
{
    // A function-local static is constructed on first use. Makers register from static
    // initialisers in several source files, whose order is not defined, and the registry is ready
    // for whichever comes first.
    static KeyedRegistry<ToolsPanel::ToolWindowMaker> registry("Tools panel window maker");
    return registry;
}

// The main frame makes its tools panel with the registered tool windows.
const bool g_registered =
    MainFrameDocking::AddPaneWindowMaker(MainFrameDocking::paneToolsPanel, [](CMainFrame& frame) -> QWidget* {
        // The unique_ptr deletes the panel when CreateEx fails; release gives it up only after
        // success.
        auto panel = std::make_unique<ToolsPanel>();
        if (!panel->CreateEx(&frame, MainFrameDocking::paneToolsPanel))
            return nullptr;
        // OnPanePopup casts this site back to the main frame to reach its docking panes. Without
        // it a popup could not bring the panel to the front.
        panel->SetSite(&frame);
        return panel.release(); // owned by the frame, its parent
    });

ThermoDoc* SendingDocument(const AppMessage& message)
{
    // Gives null for a sender of another type, and the callers then skip their document rules.
    return dynamic_cast<ThermoDoc*>(message.sender);
}

bool HasGpsFix(const ThermoDoc* document)
{
    const CThermo* thermo = document ? document->GetThermo() : nullptr;
    // Looks at the image itself, unlike the GPS window's hasContent answer, which governs
    // enabling.
    return thermo && thermo->GetGPSFrame().has_value();
}

} // namespace

// ---- registry -------------------------------------------------------------------------------

bool ToolsPanel::AddToolWindowMaker(int paneId, ToolWindowMaker make)
{
    if (!make || !IsToolPane(paneId)) {
        qCritical("Tools panel window maker for pane %d refused", paneId);
        return false;
    }
    // Two digits make text order equal number order for ids up to 99: 7 is stored as "07" and
    // sorts before "10", whereas "7" would sort after it.
    return ToolWindowMakerRegistry().Add(FormatString("%02d", paneId), std::move(make));
}

ToolsPanel::ToolWindowMakers ToolsPanel::GetToolWindowMakers()
{
    ToolWindowMakers makers;
    // atoi reads decimal despite the leading zero, so "07" comes back as 7.
    for (const auto& [key, make] : ToolWindowMakerRegistry().GetEntries())
        makers.emplace(std::atoi(key.GetString()), make);
    return makers;
}

// ---- panel ----------------------------------------------------------------------------------

ToolsPanel::ToolsPanel(ToolWindowMakers makers)
    : CRolloutContainer(FlagScroll), AppMessageSubscriber(AppMessageList::Normal), m_makers(std::move(makers))
{
    // Without an application object the mode stays 0 until an ApplicationModeChanged message
    // brings one.
    if (CalvetroApp* app = CalvetroApp::Get())
        m_applicationMode = app->GetApplicationMode().GetMode();
    SetEnabled(1);
}

ToolsPanel::~ToolsPanel() = default;

int ToolsPanel::OnCreate()
{
    if (CRolloutContainer::OnCreate() == -1)
        return -1;
    SetStyler(GetVisualTheme().GetRolloutStyler());
    for (const ToolPane& pane : kToolPanes) {
        const auto maker = m_makers.find(pane.id);
        // A pane left out here, or below for want of a window, gets no entry in m_tools, so
        // HasContent answers false for it from then on.
        if (maker == m_makers.end())
            continue;
        ToolWindow tool = maker->second(*this);
        if (!tool.window) {
            qWarning("The window of tools panel pane %d could not be made", pane.id);
            continue;
        }
        const QString title =
            pane.titleKey ? TranslateText(pane.titleKey, pane.title).toQString() : QString();
        // The entry is moved into m_tools only when the container accepted the pane, so the
        // callbacks kept there belong to panes that exist.
        if (AddPane(pane.id, tool.window, title, pane.style))
            m_tools.emplace(pane.id, std::move(tool));
    }
    // Has to follow the loop, since HasContent looks in m_tools. The same calls serve
    // ContentReset, apart from the maps pane.
    UpdatePanesForDocument(nullptr, false);
    EnableSequencePlayer(false);
    // None of the Update methods touches this pane. Within the panel, only the window's own
    // onAppMessage answer can enable it later.
    EnablePane(paneMaps, false);
    UpdateOptics(nullptr);
    return 0;
}

bool ToolsPanel::HasContent(int paneId, ThermoDoc* document) const
{
    const auto tool = m_tools.find(paneId);
    if (tool == m_tools.end())
        return false;
    // A window without the callback counts as having content. The callback may be given a null
    // document, as UpdateOptics does on creation and reset, so it must accept one.
    return !tool->second.hasContent || tool->second.hasContent(document);
}

void ToolsPanel::UpdateOptics(ThermoDoc* document)
{
    EnablePane(paneOptics, HasContent(paneOptics, document));
}

bool ToolsPanel::IsOfficeExportAllowed() const
{
    return m_applicationMode == CApplicationMode::Analysis;
}

void ToolsPanel::UpdatePanesForDocument(ThermoDoc* document, bool hasContent)
{
    // When this is false the && chains below stop at once, and no window is asked about a missing
    // document.
    const bool content = hasContent && document;
    EnablePane(paneCameraInfo, content);
    // Enables without showing. The metadata pane starts hidden, and it is UpdatePanesForPicture
    // that makes it visible.
    EnablePane(paneMetadata, content && HasContent(paneMetadata, document));
    ShowPane(paneSuperFrames, content && HasContent(paneSuperFrames, document));
    EnablePane(paneGps, content && HasContent(paneGps, document));
    EnablePane(paneOfficeExport,
               content && HasContent(paneOfficeExport, document) && IsOfficeExportAllowed());
}

void ToolsPanel::UpdatePanesForPicture(ThermoDoc* document)
{
    if (HasContent(paneMetadata, document)) {
        ShowPane(paneMetadata, true);
        EnablePane(paneMetadata, true);
    } else {
        // The pane is disabled but not hidden, so once shown it keeps its place when a picture
        // without metadata follows.
        EnablePane(paneMetadata, false);
    }
    ShowPane(paneSuperFrames, HasContent(paneSuperFrames, document));
    // A fix shows the pane, but a missing fix does not hide it; a pane already visible stays and
    // is enabled or disabled by the next line.
    if (HasGpsFix(document))
        ShowPane(paneGps, true);
    EnablePane(paneGps, HasContent(paneGps, document));
}

void ToolsPanel::EnableSequencePlayer(bool enable)
{
    EnablePane(paneSequencePlayer, enable);
}

void ToolsPanel::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::FramesInserted:
        // The cast and the size test share one condition, so a message from another sender or with
        // a single changed index does nothing here.
        if (const auto* sequence = dynamic_cast<const ImageSequence*>(message.sender);
            sequence && sequence->GetChangedIndices().size() >= 2)
            EnableSequencePlayer(true);
        break;
    case AppMsg::NewCurrentPicture:
        if (ThermoDoc* document = SendingDocument(message))
            UpdatePanesForPicture(document);
        break;
    case AppMsg::ApplicationModeChanged:
        // Stored first, because IsOfficeExportAllowed on the next line reads it.
        m_applicationMode = message.param;
        EnablePane(paneOfficeExport, IsOfficeExportAllowed() && GetThermoDocInstance() != nullptr);
        break;
    case AppMsg::ContentLoaded:
        if (ThermoDoc* document = SendingDocument(message)) {
            UpdatePanesForDocument(document, true);
            if (document->GetImageSequence().GetCount() >= 2) {
                EnableSequencePlayer(true);
                PopupPane(paneSequencePlayer, false, true);
            }
            // Kept apart from UpdatePanesForDocument because optics is judged by its window alone,
            // which may have content even without a document.
            UpdateOptics(document);
        }
        break;
    case AppMsg::ContentReset:
        UpdatePanesForDocument(nullptr, false);
        EnableSequencePlayer(false);
        UpdateOptics(nullptr);
        break;
    case AppMsg::LiveSourceAttached:
        PopupPane(paneCameraLinkStatus, true, true);
        break;
    default:
        break;
    }
    // Runs for each message, including types the switch ignores. An empty optional leaves the pane
    // alone, while one holding false disables it, so the optional and its value must be tested
    // separately. Coming last, a window's answer overrides what the switch set for its pane.
    for (const auto& [paneId, tool] : m_tools)
        if (tool.onAppMessage)
            if (const std::optional<bool> enable = tool.onAppMessage(message))
                EnablePane(paneId, *enable);
}

void ToolsPanel::OnPanePopup(int id, bool opened)
{
    CRolloutContainer::OnPanePopup(id, opened);
    if (!opened)
        return;
    // The cast gives null when no site is set yet or the site is not a main frame, and the popup
    // then stays within the panel.
    auto* frame = qobject_cast<CMainFrame*>(GetSite());
    if (!frame)
        return;
    // The pane is active when it is open and the panel is not hidden behind another pane's tab.
    DockingPaneManager& panes = frame->GetDocking().GetPaneManager();
    if (panes.IsPaneClosed(MainFrameDocking::paneToolsPanel) || !isVisible())
        panes.ShowPane(MainFrameDocking::paneToolsPanel, true);
}

} // namespace tessaro
