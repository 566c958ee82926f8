#pragma once
// ThermoProbeTrendWindow: draws a period of a probe trend (ThermoProbeTrendPeriod) with the chart
// engine: one curve per measured value against a time axis (values of a second unit against a
// value axis at the right), graphs along the time axis under the curves (AddGraph), a cursor the
// user drags, and the shown period, which a drag handler pans and zooms (ThermoProbeTrendDiagramDrag).
//
// Long trends: a curve is never read whole for drawing. The shown range is cut into the window's
// node count ("TrendDrawNodeCount") of equal nodes, and each node gives its lowest and highest
// value (DecimateToNodes), so a redraw costs the same for a minute and for a month of records,
// and a spike stays visible at every zoom. Curves are read again only when RefreshTrend is called
// or the shown range changes; painting alone (a cursor drag) converts nothing.
//
// Values are shown in the display form of their unit (MeasurementUnit of the code); the text
// table of the shown records (GetTextTable) carries the same values.
//
// User-interface thread only.
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/CDiagram.h"
#include "platform/dravune/CDiagramColorer.h"
#include "platform/dravune/CDiagramStyler.h"
#include "platform/dravune/CDiagramTable.h"
#include "platform/dravune/RefCount.h"
#include "platform/norvaly/NorvalyMeasurementValue.h"
#include "platform/zentaro/ThermoProbeNameConverter.h"
#include "platform/zentaro/ThermoProbeTrendPeriod.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace tessaro {

class IAxis;
class ThermoProbeTrendWindow;

// Draws a graph's marks (ThermoProbeTrendWindow::AddGraph).
class IThermoProbeTrendGraphPlotter
{
public:
    virtual ~IThermoProbeTrendGraphPlotter() = default;
    // Draws the marks at the time values xs into the field part `clip` (the painter is clipped to
    // it); `flag` true asks for no drawing. `dpi` is the drawing's resolution.
    virtual void Draw(bool flag, QPainter& painter, const std::vector<double>& xs, const QRect& clip, int dpi,
                      const IAxis& xAxis) = 0;
};

// A graph drawn along the time axis of a trend window, under its curves.
class IThermoProbeTrendGraphDiagramData : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // The window that draws the graph (null when it leaves it).
    virtual void SetDiagram(ThermoProbeTrendWindow* window) = 0;
    // The time values (CDateTime days) of the graph's marks.
    virtual void GetNodes(std::vector<double>& xs) = 0;
    virtual IThermoProbeTrendGraphPlotter* GetPlotter() = 0;
    // Called on the window's refreshes: a graph that changed asks the window to repaint.
    virtual void Refresh() = 0;
};

using IThermoProbeTrendGraphDiagramDataPtr = CRefcountPtr<IThermoProbeTrendGraphDiagramData>;

class ThermoProbeTrendWindow : public QWidget, private IDiagramPaintTarget
{
public:
    // nodeCount: the nodes a curve is drawn from (at least 2); showTable: the details table at the
    // right.
    ThermoProbeTrendWindow(int nodeCount, bool showTable, QWidget* parent = nullptr);
    ~ThermoProbeTrendWindow() override;

    // Shows a period of a trend with the measured values of the format: each is the trend's value
    // of the same source (the trend may hold more, in another order; a source it lacks shows
    // nothing), named through the converter.
    void SetTrend(ThermoProbeTrendPeriodPtr period, const std::vector<NorvalyMeasurementValue>& format,
                  std::unique_ptr<ThermoProbeNameConverter> converter);
    // Adds a graph drawn under the curves.
    void AddGraph(IThermoProbeTrendGraphDiagramDataPtr graph);

    const ThermoProbeTrendPeriodPtr& GetPeriod() const { return m_period; }
    const std::vector<NorvalyMeasurementValue>& GetFormat() const { return m_format; }
    // The converter given with the trend (null before).
    const ThermoProbeNameConverter* GetNameConverter() const { return m_converter.get(); }
    int GetNodeCount() const { return m_nodeCount; }

    // Reads the curves again (records were added, the period moved) and repaints.
    void RefreshTrend();
    // Repaints (a graph changed).
    void RegisterPaintChange();
    // Fixes the period to [start, end]; redraw reads the curves again at once.
    void SetFixedTrendPeriod(CDateTime start, CDateTime end, bool redraw);

    // Shows the cursor at a time; notify tells OnCursorShown.
    void ShowCursor(CDateTime time, bool notify);
    void HideCursor();
    bool IsCursorShown() const { return m_cursorShown; }
    // The cursor's time; false when it is hidden.
    bool GetCursorPosition(CDateTime& time) const;

    // The name of a measured value as shown: the probe's display name and the measurement
    // ("Spot 1 Maximum"); the source itself when it is no probe measurement.
    CString GetCurveName(int index) const;
    // The shown records as a table: a header row ("Time" and the curve names with their units),
    // then one row per record of the shown range: its UTC time to the millisecond
    // ("2026-12-16T07:52:45.123Z") and the values in their display form with a decimal point
    // (empty without value).
    void GetTextTable(std::vector<std::vector<CString>>& rows) const;

    CDiagram& GetDiagram() { return m_diagram; }
    CDiagramStyler& GetStyler() { return m_styler; }
    // The plotting field in window coordinates (lays the diagram out when needed).
    QRect GetPlotRect();
    // The time at a window x; the window x of a time.
    double TimeAtPixel(int x);
    double PixelOfTime(double time);

    // Draws the window's content (diagram, graphs) at its size (screenshots, tests).
    QImage RenderToImage();

protected:
    // The cursor was shown by ShowCursor(time, true).
    virtual void OnCursorShown() {}
    // The user moved the cursor.
    virtual void OnCursorMoved() {}

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class CurveSource;
    class SourceList;
    class Cursor;

    void InvalidateDiagramRect(const QRect& rect) override;
    void RepaintDiagramNow() override;
    void Paint(QPainter& painter, const QRect& clip);
    // The column of the trend's records that holds measured value `index` of the shown format
    // (matched by source); -1 when the trend has none.
    int TrendColumn(int index) const;
    void ApplyRange();

    int m_nodeCount;
    CDiagramColorer m_colorer;
    CDiagram m_diagram;
    CDiagramTable m_table;
    CDiagramStyler m_styler;
    std::unique_ptr<SourceList> m_list;
    std::vector<std::unique_ptr<CurveSource>> m_curves;
    std::vector<IThermoProbeTrendGraphDiagramDataPtr> m_graphs;
    CRefcountPtr<Cursor> m_cursor;
    bool m_cursorShown = false;
    bool m_draggingCursor = false;
    ThermoProbeTrendPeriodPtr m_period;
    std::vector<NorvalyMeasurementValue> m_format;
    std::unique_ptr<ThermoProbeNameConverter> m_converter;
};

} // namespace tessaro
