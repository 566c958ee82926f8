#pragma once
// ThermoFrame: the MDI child window of the thermal image document. It holds the document's
// ThermoView between the "Analysis" toolbar and a five-pane status bar (colour swatch of the pixel
// under the pointer, pixel value and position, emissivity and ambient, image date, image time),
// and the frame's mouse tool set, which the analysis layer supplies through a registered factory
// (without one the view's own handling runs for every event).
//
// Closing: a close request other than ForceClose runs the workflow's save prompts
// (ImageWorkflow::SaveModified, asking) and is refused when the user cancels; then the document's
// modified flag is cleared and the document closes with the frame, without a second prompt.
// The frame's place (window type 2) is kept in the window-place memory.
#include "app/AppMessageSubscriber.h"
#include "app/MdiChildFrame.h"
#include "app/ProjectEventSink.h"
#include "app/WindowPlaceInfo.h"
#include "document/ThermoViewTool.h"
#include "platform/framework/CString.h"

#include <QColor>

#include <functional>
#include <memory>

class QEvent;
class QComboBox;
class QLabel;
class QToolBar;

namespace tessaro {

class CBetterXTPStatusBar;
struct MenuEntry;
class CThermo;
class CZoomComboAdapter;
class ThermoDoc;
class ThermoFrame;
class ThermoView;

class ThermoFrame : public MdiChildFrame, public AppMessageSubscriber, public ProjectEventSink
{
    Q_OBJECT
public:
    // Window type of image frames in the window-place memory.
    static constexpr int kWindowType = 2;

    using ToolSetFactory = std::function<std::unique_ptr<ThermoViewToolSet>(ThermoFrame& frame)>;
    // The analysis layer registers how a frame's tool set is made.
    static void SetToolSetFactory(ToolSetFactory factory);

    explicit ThermoFrame(QWidget* parent = nullptr);
    ~ThermoFrame() override;
    // The frame factory of the document template.
    static std::unique_ptr<MdiChildFrameBase> Create();

    // The view goes between the toolbar and the status bar.
    void InsertView(std::unique_ptr<View> view) override;
    ThermoView* GetThermoView() const;
    ThermoDoc* GetThermoDoc() const;
    ThermoViewToolSet* GetToolSet() const { return m_toolSet.get(); }
    CBetterXTPStatusBar* GetStatusBar() const { return m_statusBar; }
    QToolBar* GetToolBar() const { return m_toolBar; }
    QComboBox* GetZoomCombo() const { return m_zoomCombo; }
    CZoomComboAdapter* GetZoomComboAdapter() const { return m_zoomAdapter.get(); }
    // The view's first update: the zoom combo is bound to the document and the view, its list
    // made for the image shown now.
    void OnViewInitialUpdate(ThermoView& view);

    // Close request with the save prompts / without them.
    void Close();
    void ForceClose();
    bool IsForcedClose() const { return m_forcedClose; }
    // Makes the tool current; the button of its group then shows the tool's icon.
    void SetCurrentTool(CommandId toolId);

    // Status panes.
    void UpdatePixelPanes(ThermoDoc* document, bool inside, int x, int y);
    void UpdateCursorPanes(ThermoDoc* document);
    void UpdateTimePanes(const CThermo* thermo);
    // Pane 1's text for a value at a pixel.
    static CString FormatPixelText(const CThermo* thermo, double value, int x, int y, const CString& source);
    // Pane 2's text for the correction parameters.
    static CString FormatCorrectionText(const CThermo* thermo, double emissivity, double ambient);

    // Places.
    bool GetPlace(WindowPlaceInfo& place) const;
    void ApplyPlace(const WindowPlaceInfo& place);
    void ApplyInitialPlace();
    bool IsPlaceApplied() const { return m_placeApplied; }
    // Zoom relative to the standard zoom of the shown image.
    double ToRelativeZoom(int percent) const;
    int FromRelativeZoom(double ratio) const;
    // The frame size that gives the view a client area of `clientSize`.
    QSize FrameSizeForClient(const QSize& clientSize) const;

    bool OnClose() override;
    bool CanClose() override;
    void OnAppMessage(const AppMessage& message) override;
    // A newly opened project: the active document's title is made again.
    void OnProjectOpened(Project& project) override;

protected:
    bool DispatchCmdMsg(CommandId id, int code, CmdUI* ui) override;
    void OnExitSizeMove() override;
    void OnUserMaximizeRestore() override;

private:
    void CreateToolBar();
    // A split button of a tool group whose drop-down holds the entries of the menu.
    void AddToolGroupButton(CommandId command, const MenuEntry& menuEntry);
    // Shows `tool`'s icon on the toolbar button of `group` (nothing for 0).
    void ShowGroupTool(CommandId group, CommandId tool);
    void CreateStatusBar();
    void UpdateCloseButton();
    void OnDisabledCommand(CommandId id);
    void OnUpdateDisabledCommand(CmdUI* ui);
    int StandardPercent() const;
    // The frame size of a new frame showing the image at the zoom, with room around the image.
    QSize InitialFrameSize(const QSize& image, int percent) const;
    // The place of a new frame when none is remembered: at the origin of the workspace, at the
    // standard zoom or at the zoom at which the frame fits inside the workspace.
    WindowPlaceInfo DefaultPlace(const QSize& image) const;
    // Whether the frame is on screen in a place worth remembering (shown and not minimized).
    bool HasShownPlace() const;
    void MarkDocumentModified();

    QWidget* m_container = nullptr; // the sub-window's widget, owned through the widget tree
    QToolBar* m_toolBar = nullptr;
    CBetterXTPStatusBar* m_statusBar = nullptr;
    QLabel* m_maximumLabel = nullptr;
    QComboBox* m_zoomCombo = nullptr;
    std::unique_ptr<CZoomComboAdapter> m_zoomAdapter;
    std::unique_ptr<ThermoViewToolSet> m_toolSet;
    bool m_placeApplied = false;
    bool m_forcedClose = false;
};

} // namespace tessaro
