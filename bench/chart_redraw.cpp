// bench-libs: calvetro_dravune calvetro_framework
// Redrawing a diagram of 10 curves with 10,000 points each into an offscreen image of the large
// diagram window size (694 x 230) and of twice that: painting alone (points held by the diagram),
// and after a data change (every point read again from its source), with straight and smooth
// curves. Counters report redraws per second.
#include "platform/dravune/CDiagram.h"
#include "platform/dravune/CDiagramColorer.h"
#include "platform/dravune/CDiagramDataSourceList.h"
#include "platform/dravune/CDiagramStyler.h"
#include "platform/dravune/CDiagramTable.h"
#include "platform/dravune/DiagramPlotters.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace tessaro;

namespace {

// Safe to call at the start of each benchmark run: the instance check lets only the first call
// build the application.
void EnsureApplication()
{
    // QGuiApplication keeps a reference to argc and uses argv for its whole life, so these are
    // static rather than locals.
    static int argc = 1;
    static char name[] = "bench_chart_redraw";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        // The platform plugin is chosen while the application is constructed, so the variable must
        // be set before the next line.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication application(argc, argv);
    }
}

class ArraySource : public IDiagramDataSource
{
public:
    ArraySource(int curve, int count) : m_plotter(false, curve == 0 ? 2.0 : 1.0, 0x5050C0 + 0x101010 * curve)
    {
        m_values.reserve(std::size_t(count));
        // A slow wave of amplitude 1 repeats about every 628 points and a ripple of 0.3 about
        // every 17. Curve 0 thus stays within 18.7 to 21.3, and each further curve lies 2 higher.
        for (int i = 0; i < count; ++i)
            m_values.push_back(20.0 + curve * 2.0 + std::sin(i * 0.01 + curve) + 0.3 * std::sin(i * 0.37));
    }
    void SetSmooth(bool smooth) { m_plotter.SetDrawSmooth(smooth); }
    void GetAxisText(bool valueAxis, int& flags, CString& unit, CString& name) override
    {
        flags = valueAxis ? 0 : DiagramAxisPosition;
        unit = valueAxis ? "°C" : "pixel";
        name = valueAxis ? "Temperature" : "";
    }
    // Returns false for the value axis and leaves both outputs untouched. The other axis runs from
    // 1 to the point count, matching the x values NextValue hands out: 1 to 10000 here.
    bool GetAxisRange(double& minimum, double& maximum, bool valueAxis) override
    {
        if (valueAxis)
            return false;
        minimum = 1;
        maximum = double(m_values.size());
        return true;
    }
    bool AxisFlagC(bool valueAxis) override { return !valueAxis; }
    CPlotter* GetPlotter() override { return &m_plotter; }
    // Rewinds the cursor and returns a nonzero handle, or 0 when there are no values. NextValue
    // indexes without a check, so it may only be called while the handle is nonzero.
    DiagramPointHandle BeginPoints() override
    {
        m_index = 0;
        return m_values.empty() ? 0 : 1;
    }
    void NextValue(DiagramPointHandle* handle, double* x, double* y, double* y2) override
    {
        *x = double(m_index + 1);
        *y = *y2 = m_values[m_index];
        // The call that delivers the last point also zeroes the handle, which ends the reading.
        // With 10,000 values that is the call giving x = 10000.
        if (++m_index == m_values.size()) {
            m_index = 0;
            *handle = 0;
        }
    }
    bool GetTableRow(int, CString&, CString&, ColorRef&, bool) override { return false; }

private:
    CPlotterLine m_plotter;
    std::vector<double> m_values;
    std::size_t m_index = 0;
};

void Redraw(benchmark::State& state, bool reread)
{
    EnsureApplication();
    const QSize size(int(state.range(0)), int(state.range(1)));
    const bool smooth = state.range(2) != 0;
    CDiagramColorer colorer;
    CDiagramDataSourceList list;
    CDiagram diagram(&colorer);
    CDiagramTable table(diagram);
    CDiagramStyler styler(diagram, table);
    diagram.SetDataSourceList(&list);
    // The list is given raw pointers while this vector owns the sources. Holding them by
    // unique_ptr keeps their addresses fixed when the vector grows.
    std::vector<std::unique_ptr<ArraySource>> sources;
    for (int curve = 0; curve < 10; ++curve) {
        sources.push_back(std::make_unique<ArraySource>(curve, 10'000));
        sources.back()->SetSmooth(smooth);
        list.AddDataSource(sources.back().get(), curve == 0);
    }
    styler.SetClientRect(QRect(QPoint(0, 0), size));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Without this notification the timed loop contains painting alone.
        if (reread)
            styler.OnDataSourceChange(DiagramChangeValues, false);
        QPainter painter(&image);
        styler.Paint(painter, styler.GetClientRect());
        // Ends painting before the image's bits are touched; the painter's destructor would run
        // only at the end of the iteration.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["redraws/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void PaintOnly(benchmark::State& state)
{
    Redraw(state, false);
}
void ReadAndPaint(benchmark::State& state)
{
    Redraw(state, true);
}

} // namespace

// The arguments reach Redraw by position: range(0) is the width, range(1) the height and range(2)
// the smooth switch. The last size has four times the pixels.
BENCHMARK(PaintOnly)
    ->ArgNames({"w", "h", "smooth"})
    ->Args({694, 230, 0})
    ->Args({694, 230, 1})
    ->Args({1388, 460, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAndPaint)
    ->ArgNames({"w", "h", "smooth"})
    ->Args({694, 230, 0})
    ->Args({694, 230, 1})
    ->Args({1388, 460, 1})
    ->Unit(benchmark::kMillisecond);
