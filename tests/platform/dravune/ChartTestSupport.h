/*
 * Lets chart tests run the real diagram, table and styler without a window or live data. The
 * fixture owns the sources and passes plain pointers to the list, and each addition notifies the
 * diagram of changed values. Rendering then paints through the styler into an image whose pixels a
 * test can compare with the position of a data point. The fakes expose their state as public
 * fields, so a test sets ranges, texts or rows directly and reads call counts back.
 */
#pragma once
// Fakes for the chart engine tests: a data source over a vector of points with settable ranges,
// texts and table rows, a value-to-colour scale and a paint target that records what it was told.
#include "platform/dravune/CDiagram.h"
#include "platform/dravune/CDiagramColorer.h"
#include "platform/dravune/CDiagramDataSourceList.h"
#include "platform/dravune/CDiagramStyler.h"
#include "platform/dravune/CDiagramTable.h"
#include "platform/dravune/DiagramPlotters.h"

#include <QImage>
#include <QPainter>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tessaro::test {

class VectorSource : public IDiagramDataSource
{
public:
    // Without a plotter the source gets a default line plotter, so GetPlotter returns null only if
    // a test resets the field. The bare names in the initialisers mean the parameters, not the
    // fields.
    explicit VectorSource(std::vector<ChartPoint> points, std::unique_ptr<CPlotter> plotter = nullptr)
        : points(std::move(points)),
          plotter(plotter ? std::move(plotter) : std::make_unique<CPlotterLine>(false, 1.0, 0x0000FF))
    {}
    ~VectorSource() override { alive = false; }

    void GetAxisText(bool valueAxis, int& flags, CString& unit, CString& name) override
    {
        Check();
        flags = valueAxis ? valueFlags : positionFlags;
        unit = valueAxis ? valueUnit : positionUnit;
        name = valueAxis ? valueName : positionName;
    }
    // A range that is not set returns false and leaves both outputs untouched.
    bool GetAxisRange(double& minimum, double& maximum, bool valueAxis) override
    {
        Check();
        const auto& range = valueAxis ? valueRange : positionRange;
        if (!range)
            return false;
        minimum = range->first;
        maximum = range->second;
        return true;
    }
    bool AxisFlagC(bool valueAxis) override { return valueAxis ? exactValue : exactPosition; }
    CString GetExtraText() override { return legend; }
    bool ExtraFlag() override { return extra; }
    // The source keeps ownership; the pointer is valid as long as the plotter field is not
    // replaced.
    CPlotter* GetPlotter() override
    {
        Check();
        return plotter.get();
    }
    // The handle is just a flag: 1 means that points are left, 0 means the end. An empty source
    // returns 0 at once, and NextValue must not be called then. The position is kept in the
    // source, so two passes cannot run interleaved.
    DiagramPointHandle BeginPoints() override
    {
        Check();
        ++reads;
        index = 0;
        return points.empty() ? 0 : 1;
    }
    // Delivers the current point and then moves on. With two points the first call leaves the
    // handle at 1 and the second sets it to 0 and rewinds, so the handle turns 0 together with the
    // last valid point and not one call later.
    void NextValue(DiagramPointHandle* handle, double* x, double* y, double* y2) override
    {
        const ChartPoint& point = points.at(index);
        *x = point.x;
        *y = point.y;
        *y2 = point.y2;
        if (++index >= points.size()) {
            index = 0;
            *handle = 0;
        }
    }
    // Rows count from 0, and false marks the end of the table. The colour is written for value
    // rows only, so for a header the caller's value remains.
    bool GetTableRow(int row, CString& name, CString& value, ColorRef& colour, bool header) override
    {
        Check();
        const auto& rows = header ? headerRows : valueRows;
        if (row < 0 || row >= int(rows.size()))
            return false;
        name = rows[std::size_t(row)].name;
        value = rows[std::size_t(row)].value;
        if (!header)
            colour = rows[std::size_t(row)].colour;
        return true;
    }

    void Check() const
    {
        if (!alive)
            throw std::logic_error("a deleted source was used");
    }

    std::vector<ChartPoint> points;
    std::unique_ptr<CPlotter> plotter;
    std::optional<std::pair<double, double>> positionRange;
    std::optional<std::pair<double, double>> valueRange;
    bool exactPosition = true;
    bool exactValue = true;
    bool extra = false;
    int positionFlags = DiagramAxisPosition;
    int valueFlags = 0;
    CString positionUnit = "px", positionName, valueUnit = "°C", valueName = "Temperature";
    CString legend;
    std::vector<DiagramTableRow> headerRows, valueRows;
    std::size_t index = 0;
    // Counts the passes started over the points, so a test can tell whether the data was read
    // again or reused.
    int reads = 0;
    bool alive = true;
};

// Points (x, f(x)) for x = from, from + step, ... to.
template <class F>
std::vector<ChartPoint> Sampled(double from, double to, double step, F f)
{
    // Both y and y2 receive f(x), so the two value columns coincide unless a test changes them.
    std::vector<ChartPoint> points;
    // Adding steps gathers rounding errors: 0.1 added three times is slightly above 0.3, and the
    // small tolerance keeps that end point. The step must be positive, or the loop does not end.
    for (double x = from; x <= to + step * 1e-9; x += step)
        points.push_back({x, static_cast<double>(f(x)), static_cast<double>(f(x))});
    return points;
}

// Blue at the low end of [low, high], red at the high end.
class BlueToRed : public IValueToColor
{
public:
    BlueToRed(double low, double high) : low(low), high(high) {}
    void PrepareRange() override { ++prepared; }
    ColorRef GetColor(double value) override
    {
        // Values outside the range take the colour of the nearer end. Low and high must differ, as
        // their distance is the divisor.
        const double t = std::clamp((value - low) / (high - low), 0.0, 1.0);
        const int red = int(t * 255.0 + 0.5);
        // Red sits in the lowest byte and blue in the third. The low end gives 0xFF0000, the high
        // end 0x0000FF, and the middle has red 128 and blue 127, since 127.5 is rounded up.
        return ColorRef(red) | (ColorRef(255 - red) << 16);
    }
    double low, high;
    int prepared = 0;
};

class RecordingTarget : public IDiagramPaintTarget
{
public:
    // Rectangles are united into one bounding rectangle, so a test that wants the effect of a
    // single call has to reset the field first.
    void InvalidateDiagramRect(const QRect& rect) override { invalidated |= rect; }
    void RepaintDiagramNow() override { ++repaints; }
    QRect invalidated;
    int repaints = 0;
};

// A diagram of given size over a list, with the standard colorer.
struct DiagramFixture
{
    explicit DiagramFixture(QSize size = QSize(400, 240), int dpi = 96)
        : colorer(DpiSource{dpi}), diagram(&colorer), table(diagram), styler(diagram, table)
    {
        diagram.SetDataSourceList(&list);
        styler.SetClientRect(QRect(QPoint(0, 0), size));
    }
    // The source lives on the heap, so the returned reference and the pointer in the list stay
    // valid when the vector grows. The notification comes last, once the list contains the new
    // source.
    VectorSource& Add(std::unique_ptr<VectorSource> source, bool main = false)
    {
        sources.push_back(std::move(source));
        list.AddDataSource(sources.back().get(), main);
        diagram.OnDataSourceChange(DiagramChangeValues);
        return *sources.back();
    }
    QImage Render()
    {
        QImage image(styler.GetClientRect().size(), QImage::Format_ARGB32);
        // Magenta serves as a marker: a pixel that still has it was not painted.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        styler.Paint(painter, styler.GetClientRect());
        // The painter must be finished before the image is returned, as an image should not be
        // handed on while it is being painted.
        painter.end();
        return image;
    }
    // Pixel of a data point.
    QPoint PixelOf(double x, double y)
    {
        // Uses the current scale of the axes, so the result holds for the present data and size.
        // Client area and image both start at 0,0, so the point can index the rendered image
        // directly.
        return QPoint(int(std::lround(diagram.GetXAxis().ValueToPixel(x))),
                      int(std::lround(diagram.GetYAxis().ValueToPixel(y))));
    }

    // Members are constructed in the order of their declaration, and this order matters: the
    // diagram takes the colorer, the table takes the diagram, and the styler takes both.
    CDiagramColorer colorer;
    CDiagramDataSourceList list;
    CDiagram diagram;
    CDiagramTable table;
    CDiagramStyler styler;
    std::vector<std::unique_ptr<VectorSource>> sources;
};

} // namespace tessaro::test
