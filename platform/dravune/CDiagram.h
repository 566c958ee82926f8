#pragma once
// CDiagram: the chart engine's diagram. It pulls the curves of its data source list, lays out
// the axes (automatic ranges from the sources, fixed ranges, zoom), draws the grid, axes, curves
// (through each source's plotter), cursors and legend with QPainter, and answers hit tests.
// The list, the colorer and the sources belong to the caller; the diagram keeps references to
// its cursors. Derived models add their own operations after the virtual ones here.
#include "platform/dravune/CDiagramAxis.h"
#include "platform/dravune/CDiagramCursor.h"
#include "platform/dravune/DiagramInterfaces.h"

#include <QRect>

#include <map>
#include <vector>

class QPainter;

namespace tessaro {

class IDiagramColorer;

// Range setting of one axis: automatic (from the sources) or fixed.
struct DiagramAxisSettings
{
    bool automatic = true;
    double minimum = 0.0;
    double maximum = 1.0;
};

// What lies under a point of the diagram.
struct DiagramHit
{
    enum Kind
    {
        None,   // outside the diagram
        Field,  // the plotting field, no curve or cursor near
        XAxis,  // the horizontal axis with its labels and title
        YAxis,  // the value axis with its labels and title
        Curve,  // a curve (source) within a few pixels
        Legend, // a legend entry (source)
        Cursor, // a cursor (cursor)
    };
    Kind kind = None;
    IDiagramDataSource* source = nullptr;
    IDiagramCursor* cursor = nullptr;
};

class CDiagram
{
public:
    // The colorer is kept, not owned; it must outlive the diagram.
    explicit CDiagram(IDiagramColorer* colorer);
    virtual ~CDiagram();
    CDiagram(const CDiagram&) = delete;
    CDiagram& operator=(const CDiagram&) = delete;

    // The sources to draw (not owned; null: none).
    virtual void SetDataSourceList(IDiagramDataSourceList* list);
    // Range settings of the horizontal and the value axis; ends any zoom.
    virtual void SetAxes(const DiagramAxisSettings& x, const DiagramAxisSettings& y);
    // The rectangle the diagram draws in (axes, labels, field and legend).
    virtual void SetField(const QRect& rect);
    virtual void AddCursor(IDiagramCursor* cursor);
    virtual void RemoveCursor(IDiagramCursor* cursor);
    virtual void ClearCursors();
    // Grid style 0..4 (DiagramGridStyle); other values are ignored.
    virtual void SetGridStyle(int style);
    // A change of the sources (DiagramChangeCode): the lazy data is recomputed on next use.
    virtual void OnDataSourceChange(int code);

    IDiagramDataSourceList* GetDataSourceList() const { return m_list; }
    IDiagramColorer* GetColorer() const { return m_colorer; }
    int GetGridStyle() const { return m_gridStyle; }
    const DiagramAxisSettings& GetXAxisSettings() const { return m_xSettings; }
    const DiagramAxisSettings& GetYAxisSettings() const { return m_ySettings; }
    std::vector<IDiagramCursor*> GetCursors() const;
    int GetCursorCount() const { return int(m_cursors.size()); }
    IDiagramCursor* GetCursor(int index) const;
    QRect GetField() const { return m_rect; }

    // Reads the sources' points and ranges and lays out the axes now (painting and hit testing
    // do it when the data is stale).
    void UpdateLazyDataNow();
    bool IsLazyDataStale() const { return m_stale; }
    // The plotting field inside the axes.
    QRect GetPlotRect();
    bool IsInField(const QPoint& point);
    const IAxis& GetXAxis();
    const IAxis& GetYAxis();
    // Horizontal axis value at a pixel x.
    double GetXValueAt(int pixelX);
    // The points read from a source at the last update (null when the source is not drawn).
    const std::vector<ChartPoint>* GetPoints(const IDiagramDataSource* source);

    // The first cursor (latest added first) that point grabs, with its mouse cursor shape.
    IDiagramCursor* GetCursorAtPoint(const QPoint& point, QCursor* shape);
    DiagramHit HitTest(const QPoint& point);

    // Zoom: the horizontal range shown becomes [minimum, maximum] (ordered; an empty range is
    // ignored); ZoomToRect zooms both axes to a pixel rectangle of the field.
    void ZoomX(double minimum, double maximum);
    void ZoomToRect(const QRect& pixels);
    void ResetZoom();
    bool IsZoomed() const { return m_zoomX || m_zoomY; }

    // Draws the diagram into its rectangle; clip limits the work to a part of it.
    void Paint(QPainter& painter, const QRect& clip);

private:
    struct Curve
    {
        IDiagramDataSource* source = nullptr;
        std::vector<ChartPoint> points;
        int side = 0;
    };
    void ReadCurves();
    void LayoutAxes();
    void PaintGrid(QPainter& painter);
    void PaintAxes(QPainter& painter);
    void PaintLegend(QPainter& painter);
    void GiveCursorsInfo();
    std::vector<std::pair<QRect, IDiagramDataSource*>> LegendEntries();

    IDiagramColorer* m_colorer;
    IDiagramDataSourceList* m_list = nullptr;
    DiagramAxisSettings m_xSettings;
    DiagramAxisSettings m_ySettings;
    bool m_zoomX = false;
    bool m_zoomY = false;
    double m_zoomXMin = 0.0, m_zoomXMax = 1.0, m_zoomYMin = 0.0, m_zoomYMax = 1.0;
    QRect m_rect;
    QRect m_plotRect;
    int m_gridStyle = DiagramGridDotted;
    bool m_stale = true;
    std::vector<Curve> m_curves;
    CDiagramAxis m_xAxis{false};
    CDiagramAxis m_yAxis{true};
    std::vector<CRefcountPtr<IDiagramCursor>> m_cursors;
};

} // namespace tessaro
