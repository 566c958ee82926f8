#pragma once
// NorvalyImage3DWindow: the MDI child window that shows the document's current thermogram in 3D
// (C3DNorvalyImageView) under a small toolbar: copy, print, export, and the display modes
// surface, lattice and dots. It follows the document's current picture over the bus and keeps a
// copy of it, so the view changes only when the bus says the picture changed.
//
// Where windows come from: a window is stored with the analysis collection ("norvaly_image_3D" in
// its user-data storage: the window's place, display mode and scene orientation), and reading a
// collection recreates it through the persistence factory registered with this class - only
// while a document exists. No menu command opens one. A window closes when the user closes it,
// when a collection of its document is read successfully or reset (a stored window comes back
// from the collection read), and when the document's content is reset. A collection that fails to
// load closes the windows it created and leaves the others open.
//
// Ownership: once created in the MDI area, the area owns the window; closing it takes it down
// (deleted later). Window type 11 of the remembered places. User-interface thread only.
#include "app/AppMessageSubscriber.h"
#include "app/MdiChildFrame.h"
#include "app/WindowWithPlace.h"
#include "document/Image3DCommandIds.h"
#include "platform/dravune/IPersistent.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly3d/C3DNorvalyImageView.h"

#include <QPointer>

#include <functional>
#include <vector>

class QAction;
class QMdiArea;
class QMenu;
class QToolBar;

namespace tessaro {

class ThermoDoc;

class NorvalyImage3DWindow : public MdiChildFrame, public IPersistent, public AppMessageSubscriber
{
    Q_OBJECT
public:
    static constexpr const char* PersistKey = "norvaly_image_3D";
    // The default size and the smallest size at 96 dots per inch.
    static constexpr QSize kDefaultSize{510, 405};
    static constexpr QSize kMinimumSize{340, 270};

    explicit NorvalyImage3DWindow(ThermoDoc& document);
    ~NorvalyImage3DWindow() override;

    // Puts the window into the MDI area of the document's image window (else the main window's),
    // at a free remembered place of its type or centred at its default size, shows it and takes
    // the current picture. False when there is no MDI area.
    bool CreateFrame();
    bool HasFrame() const { return m_frameCreated; }

    ThermoDoc* GetDocument() const;
    C3DNorvalyImageView* GetView() const { return m_view; }
    // The window's copy of the document's current thermogram (null without one).
    const CThermoPtr& GetThermogram() const { return m_thermogram; }

    // The window's commands (toolbar and context menu) and their state.
    bool OnCmdMsg(CommandId id, int code, CmdUI* ui) override;
    QAction* GetAction(CommandId id) const;
    // The context menu as shown (built with the commands' states, not executed).
    std::unique_ptr<QMenu> BuildContextMenu();

    // Export to a file whose format the extension names (PNG, JPEG, or AVI when a clip writer is
    // installed); false with a message when the format is not offered or the file cannot be
    // written. A clip shows its own messages.
    bool ExportTo(const CString& path, const CString& extension);
    // What writes a video clip of the view over the document's frames; installed by the export
    // library. Without one no clip is offered.
    using ClipExport =
        std::function<bool(ThermoDoc& document, C3DNorvalyImageView& view, const CString& path)>;
    static void SetClipExport(ClipExport clipExport);

    void OnAppMessage(const AppMessage& message) override;
    CString GetPersistID() const override { return PersistKey; }

    // Closes the window (it is deleted later); it stores and answers nothing from then on.
    void CloseWindow();
    // The record was read to its end (the factory keeps only such windows).
    bool IsLoadComplete() const { return m_loadComplete; }

    // The open 3D windows (visible, not closing), in the bus's order.
    static std::vector<NorvalyImage3DWindow*> FindAll();
    // Where new windows go when no image window is found (tests, screenshots).
    static void SetFallbackMdiArea(QMdiArea* area);

protected:
    void SaveImpl(IOStream& out) const override;
    bool LoadImpl(IIStream& in, const CString& key) override;
    void AfterLoadImpl(IIStream& in) override;
    bool event(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void OnWorkspaceResized() override;

private:
    void CreateToolBar();
    void UpdateActions();
    void ApplyInitialPlace();
    void ApplyMinimumSize();
    void TakeThermogram();
    void UpdateTitle();
    void MarkModified();
    bool HasDrawableImage() const;
    bool IsOwnCollection(const AppMessage& message) const;
    void OnCopy();
    void OnPrint();
    void OnExport();

    QPointer<ThermoDoc> m_document;
    WindowWithPlace m_place;
    CThermoPtr m_thermogram;
    C3DNorvalyImageView* m_view = nullptr;                 // owned by the window's client widget
    QToolBar* m_toolBar = nullptr;                         // owned by the window's client widget
    std::vector<std::pair<CommandId, QAction*>> m_actions; // actions owned by the window
    bool m_frameCreated = false;
    bool m_closing = false;
    bool m_loadComplete = false;
    bool m_fromRead = false; // made by a collection of the document still being read
};

} // namespace tessaro
