#pragma once
// CPeDiagramWindow: the MDI child window that shows one diagram (CPeDiagram) of a thermal image
// document, bound to one analysis object. It follows its object on the bus (new values, removal,
// links, markers), re-binds or closes when the object goes, keeps its place and binding in the
// analysis collection (under its kind's factory key), shows a details table beside the chart,
// lets the user drag cursors, and copies, exports and prints the diagram. The profile, histogram
// and envelope windows (and later the trend windows) derive from it and own their diagram, table
// and styler. Windows arise from a loaded collection (their factories, through
// CPeDiagramFactory) or from an open window's "New Window". User-interface thread only.
#include "app/AppMessageSender.h"
#include "app/AppMessageSubscriber.h"
#include "app/MdiChildFrame.h"
#include "app/WindowWithPlace.h"
#include "diagrams/DiagramCommandIds.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDiagramColorer.h"
#include "platform/dravune/CDiagramStyler.h"
#include "platform/dravune/IPersistent.h"
#include "platform/norvaly/PalScaleEventSink.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>

#include <functional>
#include <memory>

class QMdiArea;
class QMenu;
class QPainter;
class QPrinter;
class QToolButton;

namespace tessaro {

class AnaObject;
class CDiagramTable;
class CPeDiagram;
class IDiagramCursor;
class PalScale;
class DiagramCanvas;
class CPeDiagramSource;
class PeDiagramLineCursor;
class ThermoView;

// The view of the document that shows its objects, or null.
ThermoView* FindDocumentView(const ThermoDoc* document);
// The workspace the document's image window lives in, else the main frame's; null without one.
QMdiArea* FindWorkspace(const ThermoDoc* document);

// Window options (SupportsOption).
inline constexpr int DiagramOptionFollowCurrent = 1;
inline constexpr int DiagramOptionSelectObject = 2;
inline constexpr int DiagramOptionStored = 3;

// Export formats (bits of GetExportFormats; the values of ExportFormat.h): pictures as PNG or
// JPEG, tables, and the vector picture as an SVG drawing.
namespace DiagramExportFormat {
enum : int
{
    Png = 1,
    Jpeg = 2,
    TableTabs = 4,
    TableList = 8,
    Avi = 32,
    Metafile = 64,
};
} // namespace DiagramExportFormat

class CPeDiagramWindow : public MdiChildFrame,
                         public IPersistent,
                         public AppMessageSender,
                         public AppMessageSubscriber,
                         public PalScaleEventSink,
                         public IDiagramPaintTarget
{
    Q_OBJECT
public:
    // The window type of the diagram windows in the window-place memory.
    static constexpr int WindowType = 6;
    // Width of the strip left of the chart that holds the details button (96 dpi).
    static constexpr int ButtonStripWidth = 8;

    explicit CPeDiagramWindow(ThermoDoc& document);
    ~CPeDiagramWindow() override;

    ThermoDoc* GetDocument() const { return m_document; }
    CPeDiagram* GetDiagram() const { return m_diagram; }
    CDiagramStyler* GetStyler() const { return m_styler; }
    CDiagramTable* GetTable() const { return m_table; }
    CDiagramColorer& GetColorer() { return m_colorer; }

    // ---- Virtual operations ------------------------------------------------------------------
    virtual bool SupportsOption(int option) const = 0;
    // Makes the window a child of the document's workspace, places and shows it (unless the flags
    // lack SWP_SHOWWINDOW... see the implementation); false when it cannot be made.
    virtual bool CreateAndShow(unsigned flags);
    // Binds the stored object (kind and index read from the collection), creates and places the
    // window; false when no object matches or creation fails.
    virtual bool RestoreBinding(unsigned flags);
    virtual void BindObject(AnaObject* object);
    virtual void GetWindowInfo(CString* caption, AnaObject** object, int* part) const;
    virtual int GetExportFormats() const;
    virtual CPeDiagramWindow* OpenNewWindow();
    virtual bool CopyToClipboard(const DpiSource& dpi, int format);
    // The picture a copy at the resolution puts on the clipboard, and with `svg` its SVG drawing,
    // without touching the clipboard (pictures collected into a document); false without a diagram.
    bool RenderPicture(const DpiSource& dpi, QImage& picture, QByteArray* svg);
    virtual bool ExportToFile(const CString& path, const DpiSource& dpi, int format);
    // The size of the window's copies and exports: the chart's size converted from the window's
    // resolution to the given one.
    QSize GetExportSize(const DpiSource& dpi) const;
    // What writes a video clip of a window over the frames of its document (format 32); installed
    // by the export library. Without one no clip is offered.
    using ClipExport =
        std::function<bool(CPeDiagramWindow& window, const CString& path, const DpiSource& dpi)>;
    static void SetClipExport(ClipExport clipExport);
    virtual bool ExportData(const CString& path, bool tabs);
    virtual void UpdateCaption();
    virtual void RefreshObjectInView(bool markModified, int phase);
    virtual CPeDiagramWindow* CreateWindowFor(ThermoDoc& document, AnaObject* object);
    virtual void AddContextMenuItems(QMenu& menu);
    virtual void SyncCursors();

    // The persistence key of the window's kind.
    CString GetPersistID() const override = 0;

    // ---- Commands ----------------------------------------------------------------------------
    bool OnCmdMsg(CommandId id, int code, CmdUI* ui) override;
    void OnAppMessage(const AppMessage& message) override;
    void OnPalScaleChanged(PalScale& scale, unsigned flags, const void* sender) override;
    void InvalidateDiagramRect(const QRect& rect) override;
    void RepaintDiagramNow() override;

    // Bound type: 1 auto scale, 0 image scale (DiagramCommand::AutoScale, DiagramCommand::ImageScale).
    void SetBoundType(int type);
    void ToggleDetails();
    void SetTableShown(bool shown);
    bool IsTableShown() const;
    // Copy (57634): the clipboard-format choice, then CopyToClipboard at 96 dpi.
    void OnEditCopy();
    // Export (32910): asks for a file among the export formats and writes it.
    void OnExport();
    // Print (33471): the print dialog, then the page.
    void OnPrint();
    // Prints the page on a configured printer (no dialog); false when nothing was printed.
    bool PrintTo(QPrinter& printer);
    // The document's objects the diagram accepts in the "Select Object" order (family, index),
    // at most nine.
    std::vector<AnaObject*> GetSelectableObjects() const;
    void SelectObject(int command);

    // The chart rectangle and the details-button strip in canvas coordinates.
    QRect GetChartRect() const;
    QRect GetButtonRect() const;
    // The point of the last context menu (canvas coordinates).
    QPoint GetContextPoint() const { return m_contextPoint; }
    void SetContextPoint(const QPoint& point) { m_contextPoint = point; }
    // The context menu as shown (built, not executed).
    std::unique_ptr<QMenu> BuildContextMenu();
    QWidget* GetCanvas() const;
    // Inserts an item (null: a separator) at a position of the menu, as the kinds add theirs.
    static void InsertMenuItemAt(QMenu& menu, int position, QAction* action);
    // An action for a command with its state as the window answers it.
    QAction* MakeCommandAction(QMenu& menu, unsigned id, const char* key, const char* text);

    // Stored placement from a collection.
    struct StoredPlacement
    {
        QRect rect; // left, top, right, bottom as stored (right/bottom exclusive)
        int sizeKind = 1;
        int objectKind = 0;
        int objectIndex = 0;
        bool hasObject = false;
    };
    const StoredPlacement& GetStoredPlacement() const { return m_stored; }

    // Mouse handling of the canvas (canvas coordinates).
    void OnCanvasMousePress(const QPoint& point);
    void OnCanvasMouseMove(const QPoint& point);
    void OnCanvasMouseRelease();
    virtual void OnCanvasDoubleClick(const QPoint& point);
    void OnCanvasContextMenu(const QPoint& point);
    void PaintCanvas(QPainter& painter, const QRect& clip);
    bool IsDragging() const { return m_draggedCursor != nullptr; }
    // True once CreateAndShow has made the window a child of the workspace.
    bool IsCreated() const { return m_created; }
    // True once the window has closed: until its deletion it follows nothing and holds no object.
    bool IsClosed() const { return m_destroying; }

Q_SIGNALS:
    void diagramWindowDestroyed();

protected:
    // After a restored window is bound: creates it and gives it its stored place and size.
    bool CreateAndPlaceStored(unsigned flags);
    // The kinds hand over their parts (owned by them) once built.
    void SetParts(CPeDiagram* diagram, CDiagramTable* table, CDiagramStyler* styler);
    // The common bus handling (first table); true when handled.
    virtual bool HandleWindowMessage(const AppMessage& message);
    // Hands codes (bits 1..3 set in `bits`) to the styler, deletes the removed sources.
    void ApplyChangeCodes(unsigned bits, const std::vector<CPeDiagramSource*>& removed, int messageType,
                          AnaObject* removedObject);
    void SaveImpl(IOStream& out) const override;
    void BeforeLoadImpl(IIStream& in) override;
    bool LoadImpl(IIStream& in, const CString& key) override;
    void AfterLoadImpl(IIStream& in) override;
    // A closed window lets go of the document's objects at once (ReleaseObjects): its deletion
    // comes later, and the document may clear or replace its objects before.
    void closeEvent(QCloseEvent* event) override;
    // Stops following the bus and the palette scale, leaves the window list and hands every
    // object back (the diagram's ReleaseObjects); kinds that keep an object of their own drop it.
    virtual void ReleaseObjects();
    void OnExitSizeMove() override;
    void MarkModified();
    // The object of the document that the window binds after its object was removed.
    AnaObject* FindReplacementObject(const AnaObject* removed) const;
    void UpdateDetailsButton();
    // The hit of the chart at a canvas point.
    IDiagramCursor* GetCursorAt(const QPoint& point) const;

    // Marker cursors of a diagram over a line (profile, envelope). `probe` is a cursor of the
    // window's kind: it turns a pixel into the line index, as a cursor dragged there would.
    void AddLineCursorAt(CPeDiagram& model, PeDiagramLineCursor& probe, const QPoint& point);
    bool RemoveLineCursorAt(CPeDiagram& model, const QPoint& point);
    // Double click: removes the marker under the point, else adds one there inside the field.
    void OnLineCursorDoubleClick(CPeDiagram& model, PeDiagramLineCursor& probe, const QPoint& point);
    // "Add Cursor" and "Remove Cursor" at the context-menu point (update or run).
    void OnLineCursorCommand(CPeDiagram& model, PeDiagramLineCursor& probe, CommandId id, bool update,
                             CmdUI* ui);

private:
    void OnDocumentDestroyed();
    void LayoutCanvas();

    QPointer<ThermoDoc> m_document;
    CDiagramColorer m_colorer;
    CPeDiagram* m_diagram = nullptr;    // owned by the kind
    CDiagramTable* m_table = nullptr;   // owned by the kind
    CDiagramStyler* m_styler = nullptr; // owned by the kind
    DiagramCanvas* m_canvas = nullptr;  // child widget
    QToolButton* m_detailsButton = nullptr;
    IDiagramCursor* m_draggedCursor = nullptr;
    QPoint m_contextPoint;
    StoredPlacement m_stored;
    WindowWithPlace m_place;
    PalScale* m_palScale = nullptr;
    bool m_created = false;
    bool m_destroying = false;
};

} // namespace tessaro
