#pragma once
// ToolsPanel: the window of the main frame's docking pane 1, "Tools Panel": a rollout container
// whose panes each hold one tool window (camera-link status, sequence player, image information,
// metadata, super frames, GPS data, optics, emissivity and ambient maps, picture export for
// Office). The panel owns the tool windows, adds them as rollout panes from top to bottom in the
// order of its pane table (ToolsPanel.cpp), and shows, enables and pops up the panes as documents,
// pictures and the application mode change.
//
// The tool windows come from makers keyed by pane id: the windows of higher subsystems register
// theirs from a static initialiser (AddToolWindowMaker); a pane without a maker is left out and
// every rule about it does nothing. A maker also hands the panel the answers its pane's rules ask
// of the window (ToolWindow): whether it has content for a document, and how a bus message
// changes its enabled state.
//
// Rules (bus list 1):
//   - without content (creation, content reset): image information, metadata, GPS and picture
//     export disabled, super frames hidden, sequence player and maps disabled, optics enabled when
//     it has content without a document;
//   - content loaded: image information enabled; metadata enabled when the image carries metadata;
//     super frames shown when the image has sub-frames; GPS enabled when relevant; picture export
//     enabled when Word is available in the Analysis mode; optics as its content says; with two or
//     more frames the sequence player is enabled and popped up;
//   - new current picture: metadata shown and enabled when the image carries metadata, else
//     disabled; super frames shown when the image has sub-frames, else hidden; GPS shown when the
//     image carries a GPS fix and enabled when relevant;
//   - frames inserted (two or more at once): the sequence player enabled;
//   - application mode changed: picture export enabled in the Analysis mode while a document
//     exists;
//   - live source attached: the camera-link status pane popped up;
//   - every message: each tool window that follows the bus itself may change its pane's enabled
//     state (the maps pane).
// A pane popped up open brings docking pane 1 to the front when it is not the active pane.
// User-interface thread only.
#include "app/AppMessageSubscriber.h"
#include "platform/ostrel/CRolloutContainer.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace tessaro {

class CMainFrame;
class ThermoDoc;

class ToolsPanel : public CRolloutContainer, public AppMessageSubscriber
{
    Q_OBJECT
public:
    // The rollout pane ids.
    enum PaneId : int
    {
        paneCameraInfo = 0,       // image information grid (CameraInfoWindow)
        paneSuperFrames = 1,      // SuperFrameDialog
        paneMetadata = 2,         // ImageMetadataWindow
        paneOptics = 3,           // OpticsDialog
        paneMaps = 4,             // emissivity and ambient maps (EmisMapView)
        paneSequencePlayer = 5,   // ImageSequenceDialog
        paneOfficeExport = 6,     // picture export for Office (CDialogMultiExport)
        paneGps = 7,              // CDialogGPS
        paneCameraLinkStatus = 8, // CameraLinkStatusDialog
    };

    // A tool window made for the panel and the answers its pane's rules take from it.
    struct ToolWindow
    {
        // Made as a child of the panel; the panel owns it from then on. Null: no pane.
        QWidget* window = nullptr;
        // Whether the window has something to show for the document (null: no document): image
        // metadata for the metadata pane, sub-frames for super frames, GPS relevance for GPS data,
        // content of the camera and lens for optics, Word's availability for the picture export.
        // Without it the pane's rule asks only for content.
        std::function<bool(ThermoDoc* document)> hasContent;
        // A bus message for a window that follows the bus itself (the maps pane): nothing when
        // its state did not change, else whether its pane is to be enabled.
        std::function<std::optional<bool>(const AppMessage& message)> onAppMessage;
    };
    using ToolWindowMaker = std::function<ToolWindow(ToolsPanel& panel)>;
    using ToolWindowMakers = std::map<int, ToolWindowMaker>;

    // Registers the maker of a pane's tool window (from a static initialiser); a second maker for
    // the same pane, an unknown pane id or an empty maker is refused (false).
    static bool AddToolWindowMaker(int paneId, ToolWindowMaker make);
    // The registered makers by pane id.
    static ToolWindowMakers GetToolWindowMakers();

    // The panel makes its tool windows with `makers` when it is created (CreateEx).
    explicit ToolsPanel(ToolWindowMakers makers = GetToolWindowMakers());
    ~ToolsPanel() override;

    // Pane rules (see above).
    void UpdatePanesForDocument(ThermoDoc* document, bool hasContent);
    void UpdatePanesForPicture(ThermoDoc* document);
    void EnableSequencePlayer(bool enable);

    void OnAppMessage(const AppMessage& message) override;

protected:
    // Takes the current theme's rollout styler, makes and adds the tool windows, and sets the
    // panes for the state without a document.
    int OnCreate() override;
    // A pane popped up open brings docking pane 1 of the hosting main frame (the site) to the
    // front when it is not the active pane.
    void OnPanePopup(int id, bool opened) override;

private:
    // The window's answer for the pane; true for a pane whose window gives none, false without
    // the pane.
    bool HasContent(int paneId, ThermoDoc* document) const;
    bool IsOfficeExportAllowed() const;
    void UpdateOptics(ThermoDoc* document);

    ToolWindowMakers m_makers;
    std::map<int, ToolWindow> m_tools;
    std::int32_t m_applicationMode = 0;
};

} // namespace tessaro
