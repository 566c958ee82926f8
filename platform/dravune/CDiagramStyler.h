#pragma once
// CDiagramStyler: joins a diagram and its details table in one client rectangle. It lays them out
// (the table at the right while shown), paints both, turns change notifications into repaint
// areas, and renders the diagram at other sizes and resolutions for copies, exports and prints
// (Render), after which Recover restores the screen state.
#include "platform/dravune/DiagramInterfaces.h"
#include "platform/dravune/DpiSource.h"

#include <QCursor>
#include <QImage>
#include <QRect>

class QPainter;

namespace tessaro {

class CDiagram;
class CDiagramTable;
class IDiagramCursor;
struct DiagramHit;

// What the styler repaints: the window that shows the diagram.
class IDiagramPaintTarget
{
public:
    virtual ~IDiagramPaintTarget() = default;
    // Marks an area (client coordinates) for painting later.
    virtual void InvalidateDiagramRect(const QRect& rect) = 0;
    // Paints the marked areas now.
    virtual void RepaintDiagramNow() = 0;
};

class CDiagramStyler
{
public:
    // Diagram and table are kept, not owned.
    CDiagramStyler(CDiagram& diagram, CDiagramTable& table);
    virtual ~CDiagramStyler() = default;
    CDiagramStyler(const CDiagramStyler&) = delete;
    CDiagramStyler& operator=(const CDiagramStyler&) = delete;

    // The rectangle the styler fills (the window's chart rectangle). While it is empty the
    // diagram's field is left alone.
    void SetClientRect(const QRect& rect);
    const QRect& GetClientRect() const { return m_client; }
    int GetClientWidth() const { return m_client.width(); }
    int GetClientHeight() const { return m_client.height(); }
    // Shows or hides the details table (the layout follows at once).
    void SetShowTable(bool show);
    void ShowTable(bool show) { SetShowTable(show); }
    bool IsTableShown() const { return m_showTable; }

    void UpdateLazyDataNow();
    // Paints diagram and table (the part inside clip).
    void Paint(QPainter& painter, const QRect& clip);

    // A change of the sources (DiagramChangeCode). Immediate re-reads the data now; otherwise it
    // is re-read when next painted. Either way the whole client rectangle needs repainting.
    void OnDataSourceChange(int code, bool immediate);
    // Called before (after false) and after (after true) a cursor moves: both its old and new
    // paint rectangles and the table need repainting. A null cursor means all cursors.
    void OnCursorChange(IDiagramCursor* cursor, bool after);
    // Hands the areas that need repainting to the window: mode 0 marks them, mode 1 also paints
    // them now. Without pending areas nothing happens.
    void UpdateWindow(IDiagramPaintTarget* window, int mode);
    // The area waiting for repainting (empty when none).
    const QRect& GetDirtyRect() const { return m_dirty; }
    void Invalidate(const QRect& rect) { m_dirty |= rect; }

    IDiagramCursor* GetCursorAtPoint(const QPoint& point, QCursor* shape);
    DiagramHit HitTest(const QPoint& point);

    // Draws the client area's content (diagram and, when shown, table) scaled into target at the
    // given resolution. The screen layout and resolution are kept for Recover.
    void Render(QPainter& painter, const QRect& target, const DpiSource& dpi);
    // An image of the content at size and resolution (white background), e.g. for the clipboard.
    QImage RenderImage(const QSize& size, const DpiSource& dpi);
    // Restores the screen layout and resolution after Render, and gives the diagram back the field
    // it had when Render began (another styler, a window's, may have laid it out).
    void Recover();

    CDiagram& GetDiagram() const { return m_diagram; }
    CDiagramTable& GetTable() const { return m_table; }

private:
    void Layout();

    CDiagram& m_diagram;
    CDiagramTable& m_table;
    QRect m_client;
    bool m_showTable = false;
    QRect m_dirty;
    bool m_saved = false;
    QRect m_savedClient;
    QRect m_savedField;
    int m_savedDpi = DpiSource::StandardDpi;
};

} // namespace tessaro
