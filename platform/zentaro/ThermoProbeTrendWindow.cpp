/*
 * Feeds the records of a trend to the chart engine and turns mouse input into cursor moves.
 * SetTrend builds one source per measured value, and the diagram pulls the points from it through
 * BeginPoints and NextValue. The shared m_period decides both the range of the time axis and the
 * records read. New records or a new range go through ApplyRange, which reports changed values to
 * the styler, whereas cursor and graph changes only repaint. Graphs are told which window draws
 * them and may outlive it, so SetTrend and the destructor detach them.
 */
#include "platform/zentaro/ThermoProbeTrendWindow.h"

#include "platform/dravune/CDecimalByLocale.h"
#include "platform/dravune/CDiagramDataSourceList.h"
#include "platform/dravune/ChartDecimate.h"
#include "platform/zentaro/ThermoProbeMeasurementId.h"
#include "platform/zentaro/ThermoProbeMeasurementUnits.h"
#include "platform/zentaro/ThermoProbeTrendFileFormat.h"
#include "platform/zentaro/ThermoProbeTypes.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

namespace tessaro {

namespace {

// Curve colours in format order (0x00BBGGRR), repeated after the last.
constexpr std::array<ColorRef, 10> kCurveColours = {0x0000C0, 0xC06000, 0x008000, 0x8000C0, 0x0080E0,
                                                    0x808000, 0x4040FF, 0x604020, 0xC000C0, 0x404040};

} // namespace

// One measured value of the trend as a curve of min/max nodes over the shown range.
class ThermoProbeTrendWindow::CurveSource final : public IDiagramDataSource
{
public:
    // Column, unit, name and side are fixed for the life of the source, so another format or trend
    // needs new sources. The index only picks the colour: index 10 starts again with the first
    // one.
    CurveSource(ThermoProbeTrendWindow& window, int index, int column, int code, CString name, int side)
        : m_window(window), m_column(column), m_unit(MeasurementUnit(code)), m_name(std::move(name)),
          m_side(side), m_plotter(false, 1.0, kCurveColours[std::size_t(index) % kCurveColours.size()])
    {}

    int GetSide() const { return m_side; }
    e_MeasurementUnit GetUnit() const { return m_unit; }

    void GetAxisText(bool valueAxis, int& axisFlags, CString& unit, CString& name) override
    {
        if (valueAxis) {
            unit = UnitDisplayString(m_unit);
            name = CString();
        } else {
            axisFlags |= DiagramAxisTime;
            unit = CString();
            name = CString("Time");
        }
    }
    bool GetAxisRange(double& minimum, double& maximum, bool valueAxis) override
    {
        const ThermoProbeTrendPeriodPtr& period = m_window.m_period;
        // Only the time axis gets a range from here, and it is the period's, not that of the
        // records: an hour with ten minutes of data still spans the full hour.
        if (valueAxis || !period)
            return false;
        minimum = period->GetStart().GetDays();
        maximum = period->GetEnd().GetDays();
        return true;
    }
    bool AxisFlagC(bool valueAxis) override { return !valueAxis; }
    CString GetExtraText() override { return m_name; }
    CPlotter* GetPlotter() override { return &m_plotter; }

    DiagramPointHandle BeginPoints() override
    {
        // Each walk rebuilds the points from the trend's present records and rewinds m_next, so
        // one source serves one walk at a time. The returned handle is only a flag, 1 for points
        // to come and 0 for none; the position is kept in m_next.
        m_points.clear();
        m_next = 0;
        const ThermoProbeTrendPeriodPtr& period = m_window.m_period;
        if (!period || !period->GetTrend())
            return 0;
        const ThermoProbeTrendDataBuffer& data = period->GetTrend()->GetData();
        if (m_column < 0 || m_column >= data.GetValueCount())
            return 0;
        int first = 0, last = 0;
        period->GetRecordRange(first, last);
        // One record each side of the range, so that the curve runs to the field's edges.
        first = std::max(first - 1, 0);
        last = std::min(last + 1, data.GetRecordCount());
        // A range [100, 200) has become [99, 201) here. A range that falls between two records,
        // such as [50, 50), becomes [49, 51), so the line joining its neighbours can still cross
        // the field. An empty trend ends here.
        if (last <= first)
            return 0;
        const double* values = data.GetValues(first);
        // Records lie one after another as doubles, each time directly before its values, and
        // GetValues points past the time. With three values the stride is 4, the time is at values
        // - 1 and the columns are at values + 0 to values + 2.
        const std::size_t stride = std::size_t(data.GetValueCount()) + 1;
        m_points = DecimateToNodes(values - 1, values + m_column, stride, std::size_t(last - first),
                                   period->GetStart().GetDays(), period->GetEnd().GetDays(),
                                   m_window.m_nodeCount, &IsThermoProbeTrendNoValue);
        // Converting after the decimation costs one conversion per point instead of one per
        // record. A point without a finite value is left as it is.
        for (ChartPoint& point : m_points)
            if (std::isfinite(point.y))
                point.y = StorageToDisplay(m_unit, point.y);
        return m_points.empty() ? 0 : 1;
    }
    void NextValue(DiagramPointHandle* handle, double* x, double* y, double* y2) override
    {
        // Guards a call made after the end or on an empty list; the outputs then stay unset.
        if (m_next >= m_points.size()) {
            *handle = 0;
            return;
        }
        const ChartPoint& point = m_points[m_next++];
        *x = point.x;
        *y = point.y;
        *y2 = point.y2;
        // The handle drops to 0 together with the last point, not one call later, so the caller
        // must still use the point it got with a 0 handle.
        if (m_next >= m_points.size())
            *handle = 0;
    }
    bool GetTableRow(int row, CString& name, CString& value, ColorRef& colour, bool header) override
    {
        if (row != 0 || !header)
            return false;
        name = m_name;
        value = UnitDisplayString(m_unit);
        colour = m_plotter.GetColor();
        return true;
    }

private:
    ThermoProbeTrendWindow& m_window;
    int m_column; // of the trend's records; -1: the trend does not hold the value
    e_MeasurementUnit m_unit;
    CString m_name;
    int m_side;
    CPlotterLine m_plotter;
    std::vector<ChartPoint> m_points;
    std::size_t m_next = 0;
};

// The curves, those of a second unit against the right value axis.
class ThermoProbeTrendWindow::SourceList final : public CDiagramDataSourceList
{
public:
    int GetValueAxisSide(const IDiagramDataSource* source) const override
    {
        // The cast holds because SetTrend puts nothing but CurveSource objects into this list.
        return static_cast<const CurveSource*>(source)->GetSide();
    }
};

// The vertical cursor line, labelled with its time.
class ThermoProbeTrendWindow::Cursor final : public CDiagramCursor
{
public:
    using CDiagramCursor::CDiagramCursor;
    CString GetLabel() override { return CDateTime(GetPosition()).GetTimeString(true); }
};

// The member order matters: m_diagram takes m_colorer, m_table takes m_diagram, and m_styler takes
// both m_diagram and m_table. A node count below 2 is raised to 2.
ThermoProbeTrendWindow::ThermoProbeTrendWindow(int nodeCount, bool showTable, QWidget* parent)
    : QWidget(parent), m_nodeCount(std::max(nodeCount, 2)), m_diagram(&m_colorer), m_table(m_diagram),
      m_styler(m_diagram, m_table), m_list(std::make_unique<SourceList>()), m_cursor(new Cursor(m_colorer))
{
    m_cursor->SetSnapToData(false);
    m_diagram.SetDataSourceList(m_list.get());
    m_styler.SetShowTable(showTable);
    // Without tracking, Qt reports moves only while a button is held, and mouseMoveEvent could not
    // change the pointer shape over the cursor line.
    setMouseTracking(true);
    setMinimumSize(120, 80);
}

ThermoProbeTrendWindow::~ThermoProbeTrendWindow()
{
    for (const IThermoProbeTrendGraphDiagramDataPtr& graph : m_graphs)
        graph->SetDiagram(nullptr);
    // m_list is declared after m_diagram and is therefore destroyed first, so the diagram has to
    // let go of it here.
    m_diagram.SetDataSourceList(nullptr);
}

void ThermoProbeTrendWindow::SetTrend(ThermoProbeTrendPeriodPtr period,
                                      const std::vector<NorvalyMeasurementValue>& format,
                                      std::unique_ptr<ThermoProbeNameConverter> converter)
{
    // The removal is announced and the list emptied while the curves still exist, because the list
    // is given plain pointers to them; m_curves owns them.
    m_styler.OnDataSourceChange(DiagramChangeRemoval, false);
    m_list->RemoveAll();
    m_curves.clear();
    for (const IThermoProbeTrendGraphDiagramDataPtr& graph : m_graphs)
        graph->SetDiagram(nullptr);
    // Graphs do not carry over to the new trend: a caller adds them again after SetTrend.
    m_graphs.clear();
    // These three are set before the loop because TrendColumn and GetCurveName read them while the
    // curves are built.
    m_period = std::move(period);
    m_format = format;
    m_converter = std::move(converter);
    // The first unit on the left axis, the second on the right one.
    std::vector<e_MeasurementUnit> units;
    for (int i = 0; i < int(m_format.size()); ++i) {
        CString probe;
        int code = 0;
        if (!ParseThermoProbeMeasurementSource(m_format[std::size_t(i)].source, probe, code))
            code = -1;
        const e_MeasurementUnit unit = MeasurementUnit(code);
        auto found = std::find(units.begin(), units.end(), unit);
        // Units are kept in the order they first appear. Values with the units A, B, A, C get the
        // sides 0, 1, 0, 1, so a third unit shares the right axis with the second.
        if (found == units.end())
            found = units.insert(units.end(), unit);
        const int side = found == units.begin() ? 0 : 1;
        m_curves.push_back(
            std::make_unique<CurveSource>(*this, i, TrendColumn(i), code, GetCurveName(i), side));
        m_list->AddDataSource(m_curves.back().get(), i == 0);
    }
    m_styler.OnDataSourceChange(DiagramChangeValues, false);
    update();
}

void ThermoProbeTrendWindow::AddGraph(IThermoProbeTrendGraphDiagramDataPtr graph)
{
    if (!graph)
        return;
    graph->SetDiagram(this);
    m_graphs.push_back(std::move(graph));
    update();
}

void ThermoProbeTrendWindow::RefreshTrend()
{
    // A graph that asks for a repaint in Refresh causes no extra one, since Qt merges pending
    // updates.
    for (const IThermoProbeTrendGraphDiagramDataPtr& graph : m_graphs)
        graph->Refresh();
    ApplyRange();
}

void ThermoProbeTrendWindow::RegisterPaintChange()
{
    update();
}

void ThermoProbeTrendWindow::SetFixedTrendPeriod(CDateTime start, CDateTime end, bool redraw)
{
    if (!m_period)
        return;
    // The period object is shared by reference, so other holders of it see the fixed range too.
    m_period->SetFixedTrendPeriod(start, end);
    ApplyRange();
    if (redraw)
        m_diagram.UpdateLazyDataNow();
}

void ThermoProbeTrendWindow::ApplyRange()
{
    m_styler.OnDataSourceChange(DiagramChangeValues, false);
    update();
}

void ThermoProbeTrendWindow::ShowCursor(CDateTime time, bool notify)
{
    // The styler is told before the position changes and again after it, so it meets the cursor at
    // both the old and the new place. mouseMoveEvent keeps the same order.
    m_styler.OnCursorChange(m_cursor.Get(), false);
    m_cursor->SetPosition(time.GetDays());
    // The flag keeps the cursor from being added to the diagram twice when it is shown again at
    // another time.
    if (!m_cursorShown) {
        m_diagram.AddCursor(m_cursor.Get());
        m_cursorShown = true;
    }
    m_styler.OnCursorChange(m_cursor.Get(), true);
    update();
    if (notify)
        OnCursorShown();
}

void ThermoProbeTrendWindow::HideCursor()
{
    if (!m_cursorShown)
        return;
    m_diagram.RemoveCursor(m_cursor.Get());
    m_cursorShown = false;
    // Ends a running drag as well; otherwise the next mouse move would go on moving a cursor that
    // is no longer in the diagram.
    m_draggingCursor = false;
    update();
}

bool ThermoProbeTrendWindow::GetCursorPosition(CDateTime& time) const
{
    if (!m_cursorShown)
        return false;
    time = CDateTime(m_cursor->GetPosition());
    return true;
}

// Searches the trend's format for the same source text, and the first match wins. If the trend
// holds A, B, C and the window's format is C, A, the indexes 0 and 1 give the columns 2 and 0.
// Each curve keeps the result from SetTrend, while GetTextTable looks it up anew.
int ThermoProbeTrendWindow::TrendColumn(int index) const
{
    if (!m_period || !m_period->GetTrend() || index < 0 || index >= int(m_format.size()))
        return -1;
    const std::vector<NorvalyMeasurementValue>& columns = m_period->GetTrend()->GetFormat();
    for (int column = 0; column < int(columns.size()); ++column)
        if (columns[std::size_t(column)].source == m_format[std::size_t(index)].source)
            return column;
    return -1;
}

CString ThermoProbeTrendWindow::GetCurveName(int index) const
{
    if (index < 0 || index >= int(m_format.size()))
        return CString();
    const CString& source = m_format[std::size_t(index)].source;
    CString probe;
    int code = 0;
    if (!ParseThermoProbeMeasurementSource(source, probe, code))
        return source;
    // Without a converter the probe appears as it is written in the source, with the general name
    // of the measurement.
    if (!m_converter)
        return probe + " " + MeasurementDisplayName(code);
    return m_converter->ToDisplayName(probe) + " " + m_converter->MeasurementDisplayName(code);
}

void ThermoProbeTrendWindow::GetTextTable(std::vector<std::vector<CString>>& rows) const
{
    rows.clear();
    // Numbers with a decimal point, whatever the user's locale: the table's separators are the
    // writer's business.
    CDecimalByLocale decimal(false);
    std::vector<CString> row{CString("Time")};
    std::vector<e_MeasurementUnit> units;
    for (int i = 0; i < int(m_format.size()); ++i) {
        CString probe;
        int code = -1;
        ParseThermoProbeMeasurementSource(m_format[std::size_t(i)].source, probe, code);
        units.push_back(MeasurementUnit(code));
        const CString unit = UnitDisplayString(units.back());
        row.push_back(unit.IsEmpty() ? GetCurveName(i) : GetCurveName(i) + " [" + unit + "]");
    }
    // The header goes in before the period is checked, so the table has it even when there is no
    // trend.
    rows.push_back(std::move(row));
    if (!m_period || !m_period->GetTrend())
        return;
    const ThermoProbeTrendDataBuffer& data = m_period->GetTrend()->GetData();
    // Looked up once ahead of the records; columns and units both run parallel to m_format.
    std::vector<int> columns;
    for (int i = 0; i < int(m_format.size()); ++i)
        columns.push_back(TrendColumn(i));
    int first = 0, last = 0;
    m_period->GetRecordRange(first, last);
    std::string time;
    for (int r = first; r < last; ++r) {
        // The row was moved into the table in the round before, and clear() brings it back to a
        // known empty state.
        row.clear();
        // A record whose time cannot be formatted is left out whole, so the table may have fewer
        // rows than the range has records.
        if (!ThermoProbeTrendFileFormat::FormatTime(data.GetTime(r), time))
            continue;
        row.emplace_back(time.c_str());
        for (std::size_t v = 0; v < columns.size(); ++v) {
            // A column the trend lacks is treated like a missing value and gives an empty cell,
            // which keeps the later cells under their headings. Numbers carry seven significant
            // digits: 23.456789 becomes 23.45679.
            const double value = columns[v] < 0 ? ThermoProbeTrendNoValue : data.GetValue(r, columns[v]);
            row.push_back(IsThermoProbeTrendNoValue(value) || !std::isfinite(value)
                              ? CString()
                              : FormatString("%.7g", StorageToDisplay(units[v], value)));
        }
        rows.push_back(std::move(row));
    }
}

QRect ThermoProbeTrendWindow::GetPlotRect()
{
    // Resolution and size are handed over on each call, so the result fits the widget as it is
    // now, even before its first paint.
    m_colorer.SetDpi(DpiSource{logicalDpiX()});
    m_styler.SetClientRect(rect());
    return m_diagram.GetPlotRect();
}

double ThermoProbeTrendWindow::TimeAtPixel(int x)
{
    // Called for its layout alone: the axis converts pixels by the current plotting field.
    // PixelOfTime does the same.
    GetPlotRect();
    return m_diagram.GetXAxis().PixelToValue(x);
}

double ThermoProbeTrendWindow::PixelOfTime(double time)
{
    GetPlotRect();
    return m_diagram.GetXAxis().ValueToPixel(time);
}

QImage ThermoProbeTrendWindow::RenderToImage()
{
    QImage image(size(), QImage::Format_RGB32);
    // A new QImage has undefined content, so it is filled before the diagram is drawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    Paint(painter, rect());
    return image;
}

void ThermoProbeTrendWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    Paint(painter, event->rect());
}

void ThermoProbeTrendWindow::Paint(QPainter& painter, const QRect& clip)
{
    const QRect plot = GetPlotRect();
    m_styler.Paint(painter, clip);
    // Graphs are painted after the diagram and only inside the plotting field, so their marks
    // cannot cover the axis texts or the table.
    const QRect graphClip = plot.intersected(clip);
    if (m_graphs.empty() || graphClip.isEmpty())
        return;
    painter.save();
    painter.setClipRect(graphClip);
    std::vector<double> xs;
    for (const IThermoProbeTrendGraphDiagramDataPtr& graph : m_graphs) {
        IThermoProbeTrendGraphPlotter* plotter = graph->GetPlotter();
        if (!plotter)
            continue;
        // One vector serves all graphs in turn and is emptied first, so that marks of one graph do
        // not reach the next.
        xs.clear();
        graph->GetNodes(xs);
        plotter->Draw(false, painter, xs, graphClip, m_colorer.GetDpi(), m_diagram.GetXAxis());
    }
    painter.restore();
}

void ThermoProbeTrendWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_styler.SetClientRect(rect());
}

void ThermoProbeTrendWindow::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // A drag starts only with the left button on the shown cursor line; other presses take the
    // normal widget path.
    if (event->button() == Qt::LeftButton && m_cursorShown &&
        m_diagram.GetCursorAtPoint(point, nullptr) == m_cursor.Get()) {
        m_draggingCursor = true;
        m_cursor->BeginMove(point);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ThermoProbeTrendWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // A drag comes before the hover test, so the cursor follows the mouse even when the pointer
    // leaves the line. OnCursorMoved runs last, when GetCursorPosition already gives the new time.
    if (m_draggingCursor) {
        m_styler.OnCursorChange(m_cursor.Get(), false);
        m_cursor->Move(point);
        m_styler.OnCursorChange(m_cursor.Get(), true);
        m_styler.UpdateWindow(this, 0);
        OnCursorMoved();
        return;
    }
    QCursor shape;
    // GetCursorAtPoint fills in the pointer shape here; away from the line the widget's own shape
    // is dropped again.
    if (m_cursorShown && m_diagram.GetCursorAtPoint(point, &shape) == m_cursor.Get())
        setCursor(shape);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void ThermoProbeTrendWindow::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button during a drag does not end it.
    if (m_draggingCursor && event->button() == Qt::LeftButton) {
        m_draggingCursor = false;
        m_cursor->OnMoveEnd();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// Queues the area for Qt's next paint, whereas RepaintDiagramNow paints before it returns.
void ThermoProbeTrendWindow::InvalidateDiagramRect(const QRect& rect)
{
    update(rect);
}

void ThermoProbeTrendWindow::RepaintDiagramNow()
{
    repaint();
}

} // namespace tessaro
