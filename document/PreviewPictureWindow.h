#pragma once
// PreviewPictureWindow: an MDI child beside the image window that shows one picture attached to the
// thermal image document: a visual (daylight) photo or an infrared single image, chosen from the
// window's own list of picture items, or a picture handed to it directly (the visual picture of a
// sequence frame, an automation snapshot). Several can be open; they find each other over the bus
// (AppMsg::WindowFinderQuery sent by a PreviewPictureWindowFinder).
//
// Ownership: a window object is made by its caller and has no frame until its first picture is set;
// then the MDI area of the document's image window (else the main window's) takes it over. A caller
// whose window never showed anything destroys it (DestroyPreviewWindow, CloseIfEmpty, or simply its
// own unique_ptr). Stored as "preview_picture" (visual windows only) in the analysed image and the
// image's connexions; every open window stores its picture path and place in the collection
// ("preview_wpos", PreviewWindowPosition). User-interface thread only.
#include "app/AppMessageSender.h"
#include "app/AppMessageSubscriber.h"
#include "app/CommandIds.h"
#include "app/IDrawing.h"
#include "app/MdiChildFrame.h"
#include "app/WindowPlaceInfo.h"
#include "app/WindowWithPlace.h"
#include "document/PreviewPicture.h"
#include "document/PreviewPictureItem.h"
#include "platform/dravune/IPersistentImpl.h"

#include <QPointer>

#include <memory>
#include <vector>

class QAction;
class QMdiArea;
class QToolBar;

namespace tessaro {

class CThermo;
class PreviewPictureView;
class ThermoDoc;

class PreviewPictureWindow : public MdiChildFrame,
                             public IPersistentImpl<PreviewPictureWindow>,
                             public AppMessageSubscriber,
                             public AppMessageSender,
                             public IDrawing
{
    Q_OBJECT
public:
    using PersistentFamily = PreviewPictureWindow;
    static constexpr const char* PersistKey = "preview_picture";

    // Source kinds of the shown picture.
    enum SourceKind : int
    {
        SourceItem = 0,      // an item or a file
        SourceFrameFull = 1, // the visual picture of a sequence frame, full change
        SourceFramePart = 3, // ... partial change
        SourceSnapshot = 4,  // an automation snapshot
    };

    // The window's commands (toolbar and context menu).
    enum Command : int
    {
        CmdOpen = ID_PREVIEW_OPEN,
        CmdCopy = ID_EDIT_COPY,
        CmdExport = ID_EDIT_EXPORT,
        CmdShowInNewWindow = ID_WINDOW_NEW,
        CmdNext = ID_PREVIEW_NEXT,
        CmdPrevious = ID_PREVIEW_PREVIOUS,
        CmdDelete = ID_PREVIEW_DELETE,
        CmdActivate = ID_PREVIEW_ACTIVATE,
    };

    explicit PreviewPictureWindow(ThermoDoc* document);
    // The persistence factory's constructor: bound to the context's document, else the current one.
    explicit PreviewPictureWindow(const PersistentContext& context);
    ~PreviewPictureWindow() override;

    ThermoDoc* GetDocument() const { return m_document; }
    const std::vector<PreviewPictureItemPtr>& GetItems() const { return m_items; }
    int GetSourceKind() const { return m_sourceKind; }
    const CString& GetVisualDataOrigin() const { return m_visualDataOrigin; }
    // The frame exists (the first picture was set) and the MDI area owns the window.
    bool HasFrame() const { return m_frameCreated; }

    bool IsSnapshot() const { return (m_sourceKind & SourceSnapshot) != 0; }
    // Not a snapshot, and the shown picture is a visual one.
    bool IsVisualWindow() const;
    // The shown picture's path, empty without a picture.
    CString GetShownPath() const;
    PreviewPicture* GetPicture() const { return m_picture.Get(); }

    // Offers a file: with visualFirst a visual item, else an infrared item; without it the other
    // kind is tried next. The first item made is added; false when neither kind takes the file.
    bool AddItemFromFile(const CString& path, bool visualFirst);
    // Appends the item unless an item of the same kind has its path.
    void AddItem(const PreviewPictureItemPtr& item);
    // The item of that kind with the path (case-insensitive), else any item with the path, else null.
    PreviewPictureItem* FindItem(const CString& path, bool visual) const;
    // Shows the item; an item whose picture cannot be loaded is removed. Marks the document modified.
    bool ShowItem(const CString& path, bool visual);

    // The showing operations (the items' Show, the workflows, the automation snapshot).
    bool ShowVisualFile(const CString& path, int kind);
    bool ShowVisualStream(const QByteArray& bytes, const CString& path);
    bool ShowInfraredImage(const CPreloadImagePtr& image);
    // The visual picture stored with a thermogram; `flags` bit 1 keeps an equal picture untouched.
    bool ShowVisualThermo(const CThermo& thermogram, int flags);
    bool ShowSnapshotImage(const QImage& image);

    // The shown path when this is a visual window, else the first visual item's path, else empty.
    CString GetVisualPath() const;
    // The shown picture's image (null image without one).
    QImage GetCurrentImage() const;
    void RedrawNow();
    // The window's drawing: the size of the shown picture (the view's size without one), and the
    // picture drawn into a rectangle.
    QSize GetDrawingSize() const override;
    void Draw(QPainter& painter, const QRect& rect) const override;
    QImage RenderDrawing() const;

    // The window's current place (its normal rectangle in the MDI area).
    WindowPlaceInfo GetCurrentPlace() const;
    // Moves the window to a place now when the frame exists, else when it is created.
    void ApplyPlace(const WindowPlaceInfo& place);

    // Commands: state and execution.
    bool IsCommandEnabled(int command) const;
    void RunCommand(int command);
    QAction* GetAction(int command) const;

    void OnAppMessage(const AppMessage& message) override;

    // Where new frames go when no image window is found (tests, the main window's area).
    static void SetFallbackMdiArea(QMdiArea* area);

protected:
    void SaveImpl(IOStream& out) const override;
    bool LoadImpl(IIStream& in, const CString& key) override;
    void AfterLoadImpl(IIStream& in) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void OnExitSizeMove() override;

private:
    void Init();
    bool SetPicture(const PreviewPicturePtr& picture, bool withTitle);
    bool CreateFrame();
    void ApplyInitialPlace();
    void CreateActions();
    void UpdateActions();
    PreviewPictureItem* ShownItem() const;
    PreviewPictureItem* Neighbour(bool next) const;
    void RemoveItem(const PreviewPictureItem* item);
    void OnOpen();
    void OnCopy();
    void OnExport();
    void OnShowInNewWindow();
    void OnDelete();
    void OnActivate();
    void MarkDocumentModified();

    ThermoDoc* m_document = nullptr;
    std::vector<PreviewPictureItemPtr> m_items;
    PreviewPictureView* m_view = nullptr; // owned by the frame once set as its widget
    std::unique_ptr<PreviewPictureView> m_viewBeforeFrame;
    PreviewPicturePtr m_picture;
    CString m_visualDataOrigin;
    bool m_placePending = false;
    WindowPlaceInfo m_pendingPlace;
    WindowWithPlace m_windowPlace;
    int m_sourceKind = SourceItem;
    bool m_frameCreated = false;
    QToolBar* m_toolBar = nullptr;                   // owned by the view
    std::vector<std::pair<int, QAction*>> m_actions; // owned by the window
    friend class PreviewPictureView;
};

// Collects the windows that answer a finder query (AppMsg::WindowFinderQuery).
class PreviewPictureWindowFinder : public AppMessageSender
{
public:
    // Filter: 0 every window, 1 visual windows, 2 the others.
    std::vector<PreviewPictureWindow*> Query(int filter);
    void Add(PreviewPictureWindow* window) { m_found.push_back(window); }

private:
    std::vector<PreviewPictureWindow*> m_found;
};

// Every open window (filter 0 sorted with the visual windows first), and the first one.
std::vector<PreviewPictureWindow*> FindPreviewPictureWindows(int filter);
PreviewPictureWindow* FindPreviewPictureWindow(int filter);
// The first snapshot window, or null.
PreviewPictureWindow* FindPreviewPictureWindowToReuse();
// The first window whose shown path equals the path (case-insensitive), or null.
PreviewPictureWindow* FindPreviewPictureWindowByPath(const CString& path);
// Closes every window but the first one that shows the path.
void ClosePreviewWindowsExcept(const CString& path);
// Takes a window down: closes its frame, or deletes a window that has none.
void DestroyPreviewWindow(PreviewPictureWindow* window);
// DestroyPreviewWindow when the window holds no items.
void CloseIfEmpty(PreviewPictureWindow* window);
// Hands a new window over: it lives on when it has a frame (the MDI area owns it), else it is
// deleted. Returns the window, or null.
PreviewPictureWindow* KeepIfShown(std::unique_ptr<PreviewPictureWindow> window);

// The "preview_picture" record (key and block, text stream) of the open visual window; empty when
// none is open.
QByteArray WriteVisualPreviewRecord();
// Re-creates a window from a stored record over the document; true when it shows a picture.
// Broken records are logged and change nothing.
bool LoadPreviewRecord(ThermoDoc& document, const QByteArray& record);
// A picture file kept with a frame: shown in a new window unless a visual window is open; true when
// a window shows it. Paths that name no readable file are refused.
bool OpenPreviewFromPath(ThermoDoc& document, const CString& path);

} // namespace tessaro
