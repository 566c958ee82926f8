// bench-libs: calvetro_document calvetro_analysis calvetro_filters calvetro_app calvetro_norvaly
// calvetro_dravune calvetro_ostrel calvetro_framework From a decoded frame to the painted view: the display
// image is rebuilt from the frame's values (new data each frame), a drawing snapshot is taken and painted
// into an offscreen image of the view's size. Sizes 640 x 480 and 1280 x 1024 at 100 %, plainly and fused
// with a visual picture at half opacity; the counters report frames per second.
#include "document/ThermoDocDrawSnapshot.h"
#include "document/ThermoPicture.h"
#include "platform/dravune/ImageTransform.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/CVisualImage.h"
#include "platform/norvaly/SyntheticScenes.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace tessaro;

namespace {

// Painting on QImage needs a Gui application object for fonts and colour handling.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "bench_view_paint";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication application(argc, argv);
    }
}

void PaintView(benchmark::State& state, bool fused)
{
    EnsureApplication();
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    CThermoPtr thermo = SyntheticScenes::CircuitBoard(width, height);
    thermo->AllocTemps(true, true);
    if (fused)
        thermo->SetVisualImage(CVisualImage::FromImage(SyntheticScenes::CircuitBoardVisual(width, height)));
    CRefcountPtr<ThermoPicture> picture = ThermoPicture::CreateFromThermo(thermo.Get());
    const ImageTransform transform(width, height);
    CNorvalyVisualLayerInfo layer;
    layer.opacity = 128;
    QImage view(width, height, QImage::Format_ARGB32_Premultiplied);

    for (auto _ : state) {
        // A new frame: the indices of the display image are computed again.
        picture->Invalidate(false);
        const ThermoDocDrawSnapshot snapshot =
            ThermoDocDrawSnapshot::FromPicture(*picture, transform, fused ? &layer : nullptr, 96, 7);
        view.fill(Qt::gray);
        QPainter painter(&view);
        snapshot.Render(painter, view.rect());
        painter.end();
        benchmark::DoNotOptimize(view.constBits());
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PaintViewPlain(benchmark::State& state)
{
    PaintView(state, false);
}

void BM_PaintViewFused(benchmark::State& state)
{
    PaintView(state, true);
}

} // namespace

BENCHMARK(BM_PaintViewPlain)
    ->Args({640, 480})
    ->Args({1280, 1024})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PaintViewFused)
    ->Args({640, 480})
    ->Args({1280, 1024})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
