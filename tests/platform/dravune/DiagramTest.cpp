// The chart engine draws, lays out and answers hit tests: curves, areas and bands land on the
// pixels their values map to, axis ranges follow the sources or fixed settings, cursors snap to
// the data, the table lists sources and cursors, and renders at other resolutions recover.
#include "ChartTestSupport.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/CDiagramTableModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace tessaro {
namespace {

using test::DiagramFixture;
using test::Sampled;
using test::VectorSource;

// Draws small diagrams off screen and checks them by probing pixels, reading axis ranges, hit
// testing and comparing table rows. A test usually adds VectorSource objects to a DiagramFixture,
// sets their public fields, renders, and turns data values into pixels with PixelOf. The diagram
// reads its sources lazily, so a field changed after the first layout shows only once a change is
// announced or the axes are set again. Later tests work on the styler, which drives painting, the
// table and renders at other resolutions, and on what happens when sources are removed or deleted.
bool IsReddish(QRgb pixel)
{
    return qRed(pixel) > 150 && qGreen(pixel) < 120 && qBlue(pixel) < 120;
}
// Plotter colours hold red in the lowest byte and blue in the third, so 0xC04040 has blue 192 and
// red 64 and passes here, while 0x4040C1 passes IsReddish. Greys and pale blends fail both, since
// one channel must be strong and the other two weak.
bool IsBluish(QRgb pixel)
{
    return qBlue(pixel) > 150 && qRed(pixel) < 120 && qGreen(pixel) < 120;
}

// Whether any pixel within radius of p satisfies test.
template <class Test>
bool Near(const QImage& image, QPoint p, int radius, Test test)
{
    // The area is a square of 2 * radius + 1 pixels a side. Parts outside the image are skipped,
    // so a probe may lie at the edge, and radius 200 around (200, 120) takes in a whole 400 x 240
    // image.
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint q = p + QPoint(dx, dy);
            if (image.rect().contains(q) && test(image.pixel(q)))
                return true;
        }
    }
    return false;
}

TEST(Diagram, LineCurveIsDrawnWhereItsValuesMapInsideTheAxes)
{
    DiagramFixture f;
    f.Add(std::make_unique<VectorSource>(Sampled(0, 10, 1, [](double x) { return x; }),
                                         std::make_unique<CPlotterLine>(false, 2.0, 0x0000FF)),
          true);
    const QImage image = f.Render();
    const QRect field = f.diagram.GetPlotRect();
    // 4.5 lies between two samples, so it is red only if the points are joined by a line. The
    // radius of 1 allows for rounding to whole pixels.
    for (double x : {1.0, 4.5, 8.0})
        EXPECT_TRUE(Near(image, f.PixelOf(x, x), 1, IsReddish)) << x;
    // Away from the line the field is the field colour; around it the background.
    EXPECT_EQ(QColor(image.pixel(f.PixelOf(2, 8))), f.colorer.GetColor(DiagramColorRole::Field));
    EXPECT_EQ(QColor(image.pixel(2, 2)), f.colorer.GetColor(DiagramColorRole::Background));
    // The field sits inside the client with room for labels left and below.
    EXPECT_GT(field.left(), 10);
    EXPECT_LT(field.bottom(), 240 - 10);
    EXPECT_EQ(image.pixel(field.left(), field.center().y()),
              f.colorer.GetColor(DiagramColorRole::Axis).rgb());
    // Nothing is left unpainted.
    EXPECT_FALSE(Near(image, QPoint(200, 120), 200, [](QRgb p) { return p == QColor(Qt::magenta).rgb(); }));
}

TEST(Diagram, TenThousandPointsStillShowTheirSpike)
{
    DiagramFixture f;
    // Ten thousand samples share fewer than 400 pixel columns, so over 25 fall on each. Only the
    // one at 5000 is not zero, and thinning the points without keeping each column's extremes
    // would lose it.
    f.Add(
        std::make_unique<VectorSource>(Sampled(0, 9999, 1, [](double x) { return x == 5000 ? 100.0 : 0.0; }),
                                       std::make_unique<CPlotterLine>(false, 1.0, 0x0000FF)),
        true);
    const QImage image = f.Render();
    EXPECT_TRUE(Near(image, f.PixelOf(5000, 100), 1, IsReddish));
    // Half height has no sample of its own, so red here shows that the stroke runs all the way up
    // to the spike.
    EXPECT_TRUE(Near(image, f.PixelOf(5000, 50), 1, IsReddish));
}

TEST(Diagram, SmoothCurvesBendThroughThePointsWithoutOvershooting)
{
    DiagramFixture f;
    auto plotter = std::make_unique<CPlotterLine>(false, 1.0, 0x0000FF);
    plotter->SetDrawSmooth(true);
    auto& source =
        f.Add(std::make_unique<VectorSource>(
                  std::vector<ChartPoint>{{0, 0, 0}, {1, 10, 10}, {2, 10, 10}, {3, 0, 0}, {4, 5, 5}},
                  std::move(plotter)),
              true);
    // The fixed range leaves room above the plateau at 10, so a curve that overshoots would show
    // up inside the field.
    source.valueRange = std::pair(-5.0, 15.0);
    const QImage image = f.Render();
    const int top = f.PixelOf(0, 10).y();
    const QRect field = f.diagram.GetPlotRect();
    // Pixel rows grow downwards, so the search starts at the bottom and keeps the smallest row in
    // which the curve's colour appears.
    int highest = field.bottom();
    for (int y = field.top() + 1; y < field.bottom(); ++y) {
        for (int x = f.PixelOf(0, 0).x(); x <= f.PixelOf(4, 0).x(); ++x) {
            if (qRed(image.pixel(x, y)) > 128 && qGreen(image.pixel(x, y)) < 128)
                highest = std::min(highest, y);
        }
    }
    // One row above the value 10 is allowed for the pen's width and rounding.
    EXPECT_GE(highest, top - 1) << "the plateau between 1 and 2 is not overshot";
    // The curve is bent, not a polyline: half way from 0 to 1 it lies above the straight chord.
    const int chord = f.PixelOf(0.5, 5).y();
    // The scan goes down the single column at x = 0.5 and stops at the first red pixel. If it
    // finds none, curveY stays at the bottom of the field and the comparison with the chord fails.
    int curveY = field.bottom();
    for (int y = field.top(); y < field.bottom(); ++y) {
        if (qRed(image.pixel(f.PixelOf(0.5, 0).x(), y)) > 128 &&
            qGreen(image.pixel(f.PixelOf(0.5, 0).x(), y)) < 128) {
            curveY = y;
            break;
        }
    }
    EXPECT_LT(curveY, chord - 1);
}

TEST(Diagram, TrapeziumFillsUnderTheCurveWithTheValueColours)
{
    DiagramFixture f;
    test::BlueToRed colours(0, 10);
    auto plotter = std::make_unique<CPlotterTrapezium>(false);
    // With 0 as the second argument the colour follows x. The curve is flat at 5, so the blue at
    // 0.5 and the red at 9.5 can come only from the position.
    plotter->SetGradientColor(&colours, 0);
    auto& source = f.Add(
        std::make_unique<VectorSource>(Sampled(0, 10, 1, [](double) { return 5.0; }), std::move(plotter)),
        true);
    source.valueRange = std::pair(0.0, 10.0);
    const QImage image = f.Render();
    // Under the curve: blue at low x, red at high x; above it: the field colour.
    EXPECT_TRUE(IsBluish(image.pixel(f.PixelOf(0.5, 2))));
    EXPECT_TRUE(IsReddish(image.pixel(f.PixelOf(9.5, 2))));
    EXPECT_EQ(QColor(image.pixel(f.PixelOf(5, 8))), f.colorer.GetColor(DiagramColorRole::Field));
    EXPECT_GE(colours.prepared, 1);
}

TEST(Diagram, LineColouredByValueChangesColourAlongY)
{
    DiagramFixture f;
    test::BlueToRed colours(0, 10);
    // The pen itself is black, so any blue or red found along the line must come from the
    // gradient.
    auto plotter = std::make_unique<CPlotterLine>(false, 3.0, 0x000000);
    plotter->SetGradientColor(&colours, 1);
    f.Add(std::make_unique<VectorSource>(Sampled(0, 10, 1, [](double x) { return x; }), std::move(plotter)),
          true);
    const QImage image = f.Render();
    EXPECT_TRUE(Near(image, f.PixelOf(1, 1), 1, IsBluish));
    EXPECT_TRUE(Near(image, f.PixelOf(9, 9), 1, IsReddish));
}

TEST(Diagram, RangeBandLiesBetweenItsLowerAndUpperValues)
{
    DiagramFixture f;
    std::vector<ChartPoint> points;
    for (int x = 0; x <= 10; ++x)
        points.push_back({double(x), 2.0, 8.0});
    // The first colour fills the band, the second draws the lower edge and the third the upper
    // one.
    auto& source = f.Add(std::make_unique<VectorSource>(
                             points, std::make_unique<CPlotterRange>(1.0, 0x40C040, 0xC04040, 0x4040C1)),
                         true);
    // Values 0 to 2 and 8 to 10 stay free of the band, which gives the probes at 0.8 and 9.2 plain
    // field to hit.
    source.valueRange = std::pair(0.0, 10.0);
    const QImage image = f.Render();
    const QColor field = f.colorer.GetColor(DiagramColorRole::Field);
    const QColor inside(image.pixel(f.PixelOf(5, 5)));
    EXPECT_NE(inside, field);
    // Only the balance of the channels is checked, not the exact fill colour, so the test also
    // holds if the fill is blended with the field.
    EXPECT_GT(inside.green(), inside.red());
    EXPECT_EQ(QColor(image.pixel(f.PixelOf(5, 9.2))), field);
    EXPECT_EQ(QColor(image.pixel(f.PixelOf(5, 0.8))), field);
    EXPECT_TRUE(Near(image, f.PixelOf(5, 8), 1, IsReddish)); // upper edge 0x4040C1
    EXPECT_TRUE(Near(image, f.PixelOf(5, 2), 1, IsBluish));  // lower edge 0xC04040
}

TEST(Diagram, AxisRangesFollowSourcesSettingsAndZoom)
{
    DiagramFixture f;
    auto& main =
        f.Add(std::make_unique<VectorSource>(Sampled(1, 11, 1, [](double x) { return 20.3 + x; })), true);
    main.positionRange = std::pair(1.0, 11.0);
    // 21 goes down to 20 and 31.3 up to 32, both multiples of 2. This happens because exactValue
    // is turned off below; the position range keeps its ends as given.
    main.valueRange = std::pair(21.0, 31.3);
    main.exactValue = false;
    // A marker source outside the ranges does not widen them.
    auto& marker = f.Add(std::make_unique<VectorSource>(std::vector<ChartPoint>{{-50, 99, 99}}));
    // As an extra source the marker is left out of the ranges. Otherwise its point at x = -50, y =
    // 99 would stretch both axes.
    marker.extra = true;
    marker.positionRange = std::pair(-50.0, 50.0);

    auto range = [&](const IAxis& axis) { return std::pair(axis.GetMin(), axis.GetMax()); };
    EXPECT_EQ(range(f.diagram.GetXAxis()), std::pair(1.0, 11.0));  // exact
    EXPECT_EQ(range(f.diagram.GetYAxis()), std::pair(20.0, 32.0)); // widened to whole steps

    f.diagram.ZoomX(3, 5);
    EXPECT_EQ(range(f.diagram.GetXAxis()), std::pair(3.0, 5.0));
    EXPECT_TRUE(f.diagram.IsZoomed());
    f.diagram.ResetZoom();
    EXPECT_EQ(range(f.diagram.GetXAxis()), std::pair(1.0, 11.0));

    // The false turns off the automatic range, so 0 to 100 holds for x although the sources say 1
    // to 11. The y axis stays automatic.
    f.diagram.SetAxes({false, 0, 100}, {true});
    EXPECT_EQ(range(f.diagram.GetXAxis()), std::pair(0.0, 100.0));

    // Without any range from the sources the data decides; without data, 0..1.
    main.positionRange.reset();
    // The marker counts from here on, and its range of -50 to 50 also takes in the main curve's
    // points at 1 to 11.
    marker.extra = false;
    f.diagram.SetAxes({}, {});
    EXPECT_EQ(range(f.diagram.GetXAxis()), std::pair(-50.0, 50.0));
    f.list.RemoveAll();
    // Emptying the list does not tell the diagram anything, so the change is announced before the
    // range is read again.
    f.diagram.OnDataSourceChange(DiagramChangeValues);
    EXPECT_EQ(range(f.diagram.GetXAxis()), std::pair(0.0, 1.0));
    f.Render(); // an empty diagram paints
}

TEST(Diagram, AxisTitlesAndTimeTicksComeFromTheMainSource)
{
    DiagramFixture f(QSize(600, 240));
    // The data covers six hours from 10:00 in steps of one minute. The start falls on a whole
    // clock step, so it carries the first tick.
    const double start = CDateTime::FromFields(2026, 12, 15, 10, 0, 0).GetDays();
    auto& main = f.Add(
        std::make_unique<VectorSource>(Sampled(start, start + 0.25, 1.0 / 1440, [](double) { return 1; })),
        true);
    main.positionFlags = DiagramAxisPosition | DiagramAxisTime;
    main.positionUnit = "";
    main.positionName = "Time";
    auto& axis = static_cast<const CDiagramAxis&>(f.diagram.GetXAxis());
    EXPECT_EQ(axis.GetTitle().str(), "Time");
    EXPECT_EQ(static_cast<const CDiagramAxis&>(f.diagram.GetYAxis()).GetTitle().str(), "Temperature [°C]");
    ASSERT_GE(axis.GetTicks().size(), 2u);
    EXPECT_EQ(axis.GetTicks().front().label.str(), "10:00");
    // Five characters are hours and minutes alone: within a day no label needs a date, and at this
    // step none needs seconds.
    for (const DiagramTick& tick : axis.GetTicks())
        EXPECT_EQ(tick.label.GetLength(), 5) << tick.label.str();
}

TEST(Diagram, UnusableValuesAndRangesStillGiveADrawableDiagram)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* what;
        std::vector<ChartPoint> points;
        std::optional<std::pair<double, double>> range;
    };
    // Each case breaks one assumption of the scaling: points that are not finite, a range of no
    // width, reversed or unusable ends, no points at all. With the huge values even the width
    // overflows, since 1e308 - (-1e308) is more than a double can hold.
    const std::vector<Case> cases = {
        {"gaps", {{0, 1, 1}, {1, nan, nan}, {2, 3, 3}, {nan, 4, 4}, {4, inf, inf}}, std::nullopt},
        {"one value", {{5, 7, 7}, {5, 7, 7}}, std::nullopt},
        {"huge values", {{-1e308, -1e308, 1e308}, {1e308, 1e308, -1e308}}, std::nullopt},
        {"reversed range", {{0, 1, 1}, {1, 2, 2}}, std::pair(10.0, -10.0)},
        {"unusable range", {{0, 1, 1}, {1, 2, 2}}, std::pair(nan, inf)},
        {"nothing", {}, std::pair(0.0, 0.0)},
    };
    for (const Case& c : cases) {
        // Every case runs through a line, an area and a band, all smoothed, because each plotter
        // handles the points in its own way.
        for (int kind = 0; kind < 3; ++kind) {
            DiagramFixture f;
            std::unique_ptr<CPlotter> plotter;
            if (kind == 0)
                plotter = std::make_unique<CPlotterLine>(false, 1.0, 0x0000FF);
            else if (kind == 1)
                plotter = std::make_unique<CPlotterTrapezium>(false);
            else
                plotter = std::make_unique<CPlotterRange>(1.0, 0x40C040, 0xC04040, 0x4040C1);
            plotter->SetDrawSmooth(true);
            auto& source = f.Add(std::make_unique<VectorSource>(c.points, std::move(plotter)), true);
            source.valueRange = c.range;
            source.positionRange = c.range;
            f.Render();
            for (const IAxis* axis : {&f.diagram.GetXAxis(), &f.diagram.GetYAxis()}) {
                // Mapping values to pixels needs finite ends and a width above zero, whatever the
                // sources deliver.
                EXPECT_TRUE(std::isfinite(axis->GetMin()) && std::isfinite(axis->GetMax())) << c.what;
                EXPECT_LT(axis->GetMin(), axis->GetMax()) << c.what;
            }
            // The result does not matter here; the call only has to get through such data.
            f.diagram.HitTest(f.diagram.GetPlotRect().center());
        }
    }
}

TEST(Diagram, HitTestsFindCurvesCursorsLegendAndAxes)
{
    DiagramFixture f;
    auto& low = f.Add(std::make_unique<VectorSource>(Sampled(0, 10, 1, [](double) { return 2.0; })), true);
    // With the y axis held at 0 to 10, the curves at 2 and 8 lie far apart, and the field between
    // them is free for a hit on nothing else.
    low.valueRange = std::pair(0.0, 10.0);
    auto& high = f.Add(std::make_unique<VectorSource>(Sampled(0, 10, 1, [](double) { return 8.0; })));
    high.legend = "upper";
    CRefcountPtr<CDiagramCursor> cursor(new CDiagramCursor(f.colorer));
    cursor->SetPosition(5);
    f.diagram.AddCursor(cursor);
    const QRect field = f.diagram.GetPlotRect();

    struct Case
    {
        QPoint point;
        DiagramHit::Kind kind;
        IDiagramDataSource* source;
        IDiagramCursor* cursor;
    };
    // The legend is probed from the top right corner of the field, 20 pixels to the left and 8
    // down.
    const QPoint legend = f.PixelOf(10, 10) + QPoint(-20, 8);
    // The first point lies 2 pixels below its curve and still hits it. At (5, 2) the cursor
    // crosses the lower curve, and the cursor wins. A hit names a source only for curves and
    // legends, and a cursor only for cursors.
    for (const Case& c :
         {Case{f.PixelOf(2, 2) + QPoint(0, 2), DiagramHit::Curve, &low, nullptr},
          Case{f.PixelOf(8, 8), DiagramHit::Curve, &high, nullptr},
          Case{f.PixelOf(2, 5), DiagramHit::Field, nullptr, nullptr},
          Case{f.PixelOf(5, 5) + QPoint(1, 0), DiagramHit::Cursor, nullptr, cursor.Get()},
          Case{f.PixelOf(5, 2), DiagramHit::Cursor, nullptr, cursor.Get()},
          Case{legend, DiagramHit::Legend, &high, nullptr},
          Case{QPoint(field.left() - 5, field.center().y()), DiagramHit::YAxis, nullptr, nullptr},
          Case{QPoint(field.center().x(), field.bottom() + 8), DiagramHit::XAxis, nullptr, nullptr},
          Case{QPoint(500, 500), DiagramHit::None, nullptr, nullptr}}) {
        const DiagramHit hit = f.diagram.HitTest(c.point);
        EXPECT_EQ(hit.kind, c.kind) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(hit.source, c.source) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(hit.cursor, c.cursor) << c.point.x() << "," << c.point.y();
    }
}

TEST(Diagram, CursorsSnapToTheMainCurveAndGrabWithinTwoPixelsAt96Dpi)
{
    for (int dpi : {96, 192}) {
        DiagramFixture f(QSize(400, 240), dpi);
        auto& main =
            f.Add(std::make_unique<VectorSource>(Sampled(0, 10, 1, [](double x) { return x; })), true);
        main.positionRange = std::pair(0.0, 10.0);
        CRefcountPtr<CDiagramCursor> cursor(new CDiagramCursor(f.colorer));
        f.diagram.AddCursor(cursor);
        // The layout is brought up to date first, because the pixels computed below come straight
        // from the axis.
        f.diagram.UpdateLazyDataNow();
        const IAxis& axis = f.diagram.GetXAxis();
        auto pixel = [&](double x) {
            return QPoint(int(std::lround(axis.ValueToPixel(x))), f.PixelOf(0, 5).y());
        };

        struct Move
        {
            double at;
            double snapped;
        };
        // A position between samples goes to the nearest one, so 2.4 becomes 2 and 2.6 becomes 3.
        // Left of the data, -3 stops at the first sample.
        for (const Move& m : {Move{2.4, 2}, Move{2.6, 3}, Move{-3, 0}, Move{9.9, 10}}) {
            cursor->Move(pixel(m.at));
            EXPECT_DOUBLE_EQ(cursor->GetPosition(), m.snapped) << m.at;
        }
        cursor->SetSnapToData(false);
        cursor->Move(pixel(2.5));
        // Ten units cover fewer than 400 pixels, so one pixel is worth more than 0.025 units, and
        // rounding to whole pixels keeps the result from being exact.
        EXPECT_NEAR(cursor->GetPosition(), 2.5, 0.05);

        cursor->SetPosition(4);
        // The grab distance grows with the resolution: 96 / 48 = 2 pixels and 192 / 48 = 4. One
        // pixel further out must already miss.
        const int tolerance = dpi / 48;
        const QPoint at = pixel(4);
        EXPECT_TRUE(cursor->HitTest(at + QPoint(tolerance, 0), nullptr)) << dpi;
        EXPECT_TRUE(cursor->HitTest(at - QPoint(tolerance, 0), nullptr)) << dpi;
        EXPECT_FALSE(cursor->HitTest(at + QPoint(tolerance + 1, 0), nullptr)) << dpi;
        QCursor shape;
        ASSERT_TRUE(cursor->HitTest(at, &shape));
        EXPECT_EQ(shape.shape(), Qt::SizeHorCursor);
        EXPECT_EQ(f.diagram.GetCursorAtPoint(at, nullptr), cursor.Get());
    }
}

// A cursor with one known table line, so that the table test can compare whole rows.
class LabelledCursor : public CDiagramCursor
{
public:
    using CDiagramCursor::CDiagramCursor;
    bool GetInfoString(int row, CString& name, CString& value, ColorRef& colour) override
    {
        // Only row 0 has text; false for any higher row means that the cursor adds a single line.
        if (row > 0)
            return false;
        name = "A";
        value.Format("%g", GetPosition());
        colour = 0x123456;
        return true;
    }
};

TEST(Diagram, TableListsSourceRowsThenCursorLinesAndTakesItsPlaceAtTheRight)
{
    DiagramFixture f;
    auto& main = f.Add(std::make_unique<VectorSource>(Sampled(0, 10, 1, [](double x) { return x; })), true);
    main.headerRows = {{DiagramTableRow::Header, "Len:", "10 px"}};
    main.valueRows = {{DiagramTableRow::Value, "Max", "10.0", 0x5050C0},
                      {DiagramTableRow::Value, "Min", "0.0", 0xC05050}};
    // A second curve of the same whole answers the same rows: they show once.
    auto& twin =
        f.Add(std::make_unique<VectorSource>(Sampled(0, 10, 1, [](double x) { return x + 1; })), false);
    twin.headerRows = main.headerRows;
    twin.valueRows = main.valueRows;
    CRefcountPtr<LabelledCursor> cursor(new LabelledCursor(f.colorer));
    cursor->SetPosition(3);
    f.diagram.AddCursor(cursor);

    // The field is measured before the table is shown, to check that the table takes its width
    // from the field and that hiding it gives the width back.
    const QRect wide = f.diagram.GetPlotRect();
    f.styler.ShowTable(true);
    f.Render();
    // Header rows come first, then values, and a separator stands before the cursor's line. The
    // rows the twin repeats are missing here, and %g writes the position 3 without decimals.
    const std::vector<DiagramTableRow> want = {{DiagramTableRow::Header, "Len:", "10 px", 0},
                                               {DiagramTableRow::Value, "Max", "10.0", 0x5050C0},
                                               {DiagramTableRow::Value, "Min", "0.0", 0xC05050},
                                               {DiagramTableRow::Separator, "", "", 0},
                                               {DiagramTableRow::CursorRow, "A", "3", 0x123456}};
    EXPECT_EQ(f.table.GetRows(), want);
    // QRect::right() is left + width - 1, so 399 is the last column of a client 400 pixels wide.
    EXPECT_EQ(f.table.GetRect().right(), 399);
    EXPECT_GT(f.table.GetRect().width(), 40);
    EXPECT_LT(f.diagram.GetPlotRect().right(), f.table.GetRect().left());
    EXPECT_LT(f.diagram.GetPlotRect().width(), wide.width());
    f.styler.ShowTable(false);
    EXPECT_EQ(f.diagram.GetPlotRect(), wide);
}

TEST(Diagram, TableModelGivesTheRowsWithTheirColoursAndFollowsRefresh)
{
    DiagramFixture f;
    auto& main = f.Add(std::make_unique<VectorSource>(Sampled(0, 10, 1, [](double x) { return x; })), true);
    main.headerRows = {{DiagramTableRow::Header, "Len:", "10 px"}};
    main.valueRows = {{DiagramTableRow::Value, "Max", "10.0", 0x5050C0}};
    CDiagramTableModel model(f.table);
    model.Refresh();
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "Len:");
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "10.0");
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::DecorationRole).isValid());
    // 0x5050C0 has its red in the lowest byte, so it becomes QColor(0xC0, 0x50, 0x50). Passing the
    // number on as an RGB value would swap red and blue.
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DecorationRole).value<QColor>(), QColor(0xC0, 0x50, 0x50));
    EXPECT_EQ(model.data(model.index(1, 0), CDiagramTableModel::KindRole).toInt(),
              int(DiagramTableRow::Value));

    main.valueRows.push_back({DiagramTableRow::Value, "Min", "0.0", 0xC05050});
    // The row added to the source reaches the model through this call.
    model.Refresh();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_FALSE(model.data(model.index(3, 0)).isValid());
}

TEST(Diagram, StylerRepaintsOnlyWhatChangedAndOnlyWhenAsked)
{
    DiagramFixture f;
    f.Add(std::make_unique<VectorSource>(Sampled(0, 10, 1, [](double x) { return x; })), true);
    CRefcountPtr<CDiagramCursor> cursor(new CDiagramCursor(f.colorer));
    cursor->SetPosition(2);
    f.diagram.AddCursor(cursor);
    f.Render();
    test::RecordingTarget target;
    // The first call uses up whatever the set-up left pending. The target is then cleared, so the
    // second call shows what an idle styler does.
    f.styler.UpdateWindow(&target, 1);
    target = {};
    f.styler.UpdateWindow(&target, 1);
    EXPECT_EQ(target.repaints, 0) << "nothing was pending";

    const QRect before = cursor->GetPaintRect();
    // The cursor is reported both before and after it moves, because each report covers the place
    // where it stands at that moment. Without the first, the old line would stay on the screen.
    f.styler.OnCursorChange(cursor.Get(), false);
    cursor->SetPosition(8);
    f.styler.OnCursorChange(cursor.Get(), true);
    // With 0 the changed area is only marked; with 1, as further down, the window is also
    // repainted at once.
    f.styler.UpdateWindow(&target, 0);
    EXPECT_TRUE(target.invalidated.contains(before));
    EXPECT_TRUE(target.invalidated.contains(cursor->GetPaintRect()));
    // A moved cursor must cost less than the whole client, while changed data further down marks
    // all of it.
    EXPECT_LT(target.invalidated.width() * target.invalidated.height(), 400 * 240);
    EXPECT_EQ(target.repaints, 0);

    f.styler.OnDataSourceChange(DiagramChangeValues, true);
    f.styler.UpdateWindow(&target, 1);
    EXPECT_EQ(target.invalidated, QRect(0, 0, 400, 240));
    EXPECT_EQ(target.repaints, 1);
}

TEST(Diagram, SourcesAreReadLazilyAndARemovedSourceIsNeverTouchedAgain)
{
    DiagramFixture f;
    auto& main = f.Add(std::make_unique<VectorSource>(Sampled(0, 10, 1, [](double x) { return x; })), true);
    f.Render();
    const int reads = main.reads;
    f.Render();
    EXPECT_EQ(main.reads, reads) << "painting again without a change re-reads nothing";
    // The point changes behind the diagram's back. The notice that follows causes exactly one new
    // read, however many renders come after.
    main.points.back().y = 50;
    f.styler.OnDataSourceChange(DiagramChangeValues, false);
    f.Render();
    EXPECT_EQ(main.reads, reads + 1);
    EXPECT_DOUBLE_EQ(f.diagram.GetPoints(&main)->back().y, 50);

    // The window's order on removal: change code 3, the source leaves the list, it is deleted.
    auto& other = f.Add(std::make_unique<VectorSource>(Sampled(0, 10, 1, [](double) { return 1.0; })));
    f.Render();
    f.styler.OnDataSourceChange(DiagramChangeRemoval, true);
    f.list.RemoveDataSource(&other);
    // The fixture owns the source, so this deletes it. The order matters: the notice and the
    // removal come first, while the object still exists, and the later render and hit test must
    // not reach it through points or pointers kept from before.
    f.sources.back().reset();
    EXPECT_NO_THROW(f.Render());
    EXPECT_NO_THROW(f.diagram.HitTest(QPoint(200, 120)));
}

TEST(Diagram, SourcesRemovedAndDeletedWithoutNoticeAreNotDrawn)
{
    // Re-binding a diagram empties and refills its list before it announces the change.
    DiagramFixture f;
    f.Add(std::make_unique<VectorSource>(Sampled(0, 10, 1, [](double x) { return x; })), true);
    f.Render();
    f.list.RemoveAll();
    f.sources.clear();
    auto& fresh = f.Add(std::make_unique<VectorSource>(Sampled(0, 5, 1, [](double x) { return -x; })), true);
    // The diagram now holds points read from the new source, and the list is emptied again without
    // a word to it. It therefore has to compare what it holds with the list before it draws.
    f.diagram.UpdateLazyDataNow(); // as if the change code had come
    f.list.RemoveAll();
    f.sources.clear();
    EXPECT_NO_THROW(f.Render());
    EXPECT_NO_THROW(f.diagram.HitTest(QPoint(200, 120)));
    // The source is already deleted, so only its address is used here, to ask for points that must
    // no longer be found.
    EXPECT_EQ(f.diagram.GetPoints(&fresh), nullptr);
}

TEST(Diagram, ListWithoutAMainSourceOffersItsFirstSource)
{
    CDiagramDataSourceList list;
    VectorSource a({}), b({}), c({});
    EXPECT_EQ(list.GetMainSource(), nullptr);
    list.AddDataSource(&a, false);
    list.AddDataSource(&b, false);
    EXPECT_EQ(list.GetMainSource(), &a);
    list.AddDataSource(&c, true);
    list.AddDataSource(&c, false); // already there: stays once, stays main
    EXPECT_EQ(list.GetMainSource(), &c);
    // Sources keep the order in which they were added, and adding c twice leaves one entry.
    EXPECT_EQ(list.GetSourcesList(), (std::vector<IDiagramDataSource*>{&a, &b, &c}));
    list.RemoveDataSource(&c);
    // Once the main source is gone, the first one left takes its place again.
    EXPECT_EQ(list.GetMainSource(), &a);
    list.RemoveAll();
    EXPECT_EQ(list.GetMainSource(), nullptr);
}

TEST(Diagram, RenderAtAnotherResolutionScalesAndRecoverRestoresTheScreen)
{
    DiagramFixture f;
    auto& main = f.Add(std::make_unique<VectorSource>(Sampled(0, 10, 1, [](double x) { return x; }),
                                                      std::make_unique<CPlotterLine>(false, 1.0, 0x0000FF)),
                       true);
    main.positionRange = std::pair(0.0, 10.0);
    const QRect screenField = f.diagram.GetPlotRect();
    // Size and resolution both double against the 400 x 240 window at 96 dpi, so the layout should
    // come out about twice as large. The 12 pixels of tolerance below leave room for text widths,
    // which do not scale exactly.
    const QImage image = f.styler.RenderImage(QSize(800, 480), DpiSource{192});
    EXPECT_EQ(f.colorer.GetDpi(), 192);
    const QRect printField = f.diagram.GetPlotRect();
    EXPECT_NEAR(printField.width(), 2 * screenField.width(), 12);
    EXPECT_NEAR(printField.height(), 2 * screenField.height(), 12);
    // The 1-pixel pen at 96 dpi is 2 pixels wide at 192 dpi.
    const QPoint mid(int(std::lround(f.diagram.GetXAxis().ValueToPixel(5))),
                     int(std::lround(f.diagram.GetYAxis().ValueToPixel(5))));
    EXPECT_TRUE(IsReddish(image.pixel(mid)));
    // Until this call the diagram and its colours stay set for 192 dpi. The checks on the image
    // therefore come before it, since the axes still map to the image's pixels.
    f.styler.Recover();
    EXPECT_EQ(f.colorer.GetDpi(), 96);
    EXPECT_EQ(f.styler.GetClientRect(), QRect(0, 0, 400, 240));
    EXPECT_EQ(f.diagram.GetPlotRect(), screenField);
}

// An exporter or printer draws a window's diagram through a styler and table of its own: showing
// its table and rendering at another size and resolution leave the window's layout and picture.
TEST(Diagram, AnotherStylersRenderLeavesASharedDiagramAsTheWindowLaidItOut)
{
    DiagramFixture f;
    f.Add(std::make_unique<VectorSource>(Sampled(0, 10, 1, [](double x) { return x; })), true);
    f.Add(std::make_unique<VectorSource>(Sampled(0, 10, 1, [](double x) { return 10 - x; })));
    const QImage screen = f.Render();
    const QRect screenField = f.diagram.GetPlotRect();

    // Both stylers work on the same diagram, so whatever the second one changes for its render it
    // has to put back.
    CDiagramTable exportTable(f.diagram);
    CDiagramStyler exportStyler(f.diagram, exportTable);
    exportStyler.ShowTable(true);
    EXPECT_EQ(f.diagram.GetField(), QRect(0, 0, 400, 240)) << "showing the exporter's table";
    // One size is smaller than the window and one larger, so a leftover layout would differ from
    // the screen's in either direction.
    for (const QSize size : {QSize(200, 120), QSize(948, 360)}) {
        QImage image(size, QImage::Format_ARGB32);
        QPainter painter(&image);
        exportStyler.Render(painter, QRect(QPoint(0, 0), size), DpiSource{192});
        EXPECT_EQ(exportTable.GetRect().height(), size.height());
        exportStyler.Recover();
        painter.end();
        EXPECT_EQ(f.colorer.GetDpi(), 96);
        EXPECT_EQ(f.diagram.GetPlotRect(), screenField) << size.width();
        // Comparing every pixel also catches leftovers that the plot rectangle would not show,
        // such as fonts, pens or colours.
        EXPECT_TRUE(f.Render() == screen) << size.width();
    }
}

TEST(Diagram, ReportStyleFillsWithTheBackgroundAndACopyRestoresTheScreenScheme)
{
    DiagramFixture f;
    f.Add(std::make_unique<VectorSource>(Sampled(0, 10, 1, [](double x) { return x; })), true);
    // The copy is taken before any change and holds the resolution and the style along with the
    // colours, so assigning it back restores all three.
    const CDiagramColorer screen = f.colorer;
    const QRect screenField = f.diagram.GetPlotRect();
    f.colorer.SetStyle(1, 0x00FFFF); // yellow
    f.colorer.SetDpi(DpiSource{144});
    const QImage image = f.Render();
    EXPECT_LT(f.diagram.GetPlotRect().width(), screenField.width()) << "wider labels at 144 dpi";
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(Qt::yellow));
    // In this style the field has the same colour as the background, where the screen scheme has a
    // colour of its own for each.
    EXPECT_EQ(QColor(image.pixel(f.PixelOf(2, 8))), QColor(Qt::yellow));
    f.colorer.SetStyle(0, 0);
    EXPECT_EQ(f.colorer.GetColor(DiagramColorRole::Field), screen.GetColor(DiagramColorRole::Field));
    f.colorer = screen;
    EXPECT_EQ(f.colorer.GetDpi(), 96);
    EXPECT_EQ(f.colorer.GetStyle(), 0);
}

// Puts the source named by right on the right side and leaves others on the left. With right
// unset, the sources in the list all share the left axis.
class SidedList : public CDiagramDataSourceList
{
public:
    int GetValueAxisSide(const IDiagramDataSource* source) const override { return source == right ? 1 : 0; }
    const IDiagramDataSource* right = nullptr;
};

TEST(Diagram, SourcesOnTheRightSideGetTheirOwnValueAxis)
{
    DiagramFixture f;
    SidedList list;
    // The diagram now reads this list instead of the fixture's, and the sources are plain locals
    // that the list only points to.
    f.diagram.SetDataSourceList(&list);
    VectorSource left(Sampled(0, 10, 1, [](double x) { return x; }));
    VectorSource right(Sampled(0, 10, 1, [](double x) { return 2000.0 - 100.0 * x; }),
                       std::make_unique<CPlotterLine>(false, 2.0, 0x0000FF));
    right.valueUnit = "%";
    right.valueName = "Density";
    list.AddDataSource(&left, true);
    list.AddDataSource(&right, false);
    f.diagram.OnDataSourceChange(DiagramChangeValues);
    EXPECT_EQ(f.diagram.GetRightAxis(), nullptr);
    const QRect field = f.diagram.GetPlotRect();
    EXPECT_EQ(f.diagram.HitTest(QPoint(field.right() + 4, field.center().y())).kind, DiagramHit::None);

    list.right = &right;
    // The side is asked for again only after a notice, so setting right alone is not enough.
    f.diagram.OnDataSourceChange(DiagramChangeValues);
    const IAxis* axis = f.diagram.GetRightAxis();
    ASSERT_NE(axis, nullptr);
    // The right curve falls from 2000 at x = 0 to 1000 at x = 10. Each axis takes its range from
    // its own side, so the left one stays at 0 to 10 instead of stretching to 2000.
    EXPECT_EQ(std::pair(axis->GetMin(), axis->GetMax()), std::pair(1000.0, 2000.0));
    EXPECT_EQ(std::pair(f.diagram.GetYAxis().GetMin(), f.diagram.GetYAxis().GetMax()), std::pair(0.0, 10.0));
    EXPECT_EQ(static_cast<const CDiagramAxis*>(axis)->GetTitle().str(), "Density [%]");
    const QRect narrower = f.diagram.GetPlotRect();
    EXPECT_LT(narrower.right(), field.right());
    EXPECT_EQ(f.diagram.HitTest(QPoint(narrower.right() + 4, narrower.center().y())).kind,
              DiagramHit::RightAxis);
    // The right curve is drawn against the right axis: 1500 lies half way up.
    const QImage image = f.Render();
    // At x = 5 the curve has 2000 - 500 = 1500, the middle of its axis. Against the left axis the
    // same value would lie far above the field.
    const QPoint mid(int(std::lround(f.diagram.GetXAxis().ValueToPixel(5))),
                     int(std::lround(axis->ValueToPixel(1500))));
    EXPECT_TRUE(Near(image, mid, 1, IsReddish));
    EXPECT_NEAR(mid.y(), narrower.center().y(), 2);
}

TEST(Diagram, GridStylesOutsideTheEnumerationAreIgnored)
{
    DiagramFixture f;
    f.Add(std::make_unique<VectorSource>(Sampled(0, 10, 1, [](double x) { return x; })), true);
    // The styles are set in this order so that 2 comes last. It is the value that the refused
    // numbers below must leave in place.
    for (int style : {0, 1, 3, 4, 2}) {
        f.diagram.SetGridStyle(style);
        EXPECT_EQ(f.diagram.GetGridStyle(), style);
    }
    for (int style : {-1, 5, 7})
        f.diagram.SetGridStyle(style);
    EXPECT_EQ(f.diagram.GetGridStyle(), 2);
    // No grid leaves the field between curve and ticks plain; a solid grid draws grid lines.
    auto gridPixels = [&](int style) {
        f.diagram.SetGridStyle(style);
        const QImage image = f.Render();
        const QRect field = f.diagram.GetPlotRect();
        int count = 0;
        // The scan follows one pixel row just below the top of the field and counts where vertical
        // grid lines cross it. Two pixels at each end are left out, so the field's border is not
        // counted.
        for (int x = field.left() + 2; x < field.right() - 2; ++x)
            count += QColor(image.pixel(x, field.top() + 3)) == f.colorer.GetColor(DiagramColorRole::Grid);
        return count;
    };
    EXPECT_EQ(gridPixels(DiagramGridNone), 0);
    EXPECT_GT(gridPixels(DiagramGridSolid), 2);
}

} // namespace
} // namespace tessaro
