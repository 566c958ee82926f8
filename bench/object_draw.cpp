// bench-libs: calvetro_docobjects calvetro_document calvetro_analysis calvetro_filters calvetro_app
// calvetro_norvaly calvetro_dravune calvetro_ostrel calvetro_framework
// Drawing analysis objects on the image view: a document showing a 640 x 480 picture at 100 % with
// 0 or 200 rectangle objects (two handles each), every one selected so that its handles are drawn,
// and every second one connected to its neighbour, painted by the document's drawing pass into an
// offscreen image of the view's size. The difference of the two runs is the objects' share; the
// counters report frames per second.
#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "analysis/GraphicRepository.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocDrawContext.h"
#include "document/ThermoDocZoom.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/SyntheticScenes.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace tessaro;

namespace {

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "bench_object_draw";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication application(argc, argv);
    }
}

// A rectangle outline with handles at two corners, as the rectangle objects draw.
class BenchBox : public AnaObject
{
public:
    BenchBox(AnaObjectOwner* owner, const QRect& rect) : AnaObject(owner, -1, 7, rect) {}
    int GetHandleCount() const override { return 2; }
    QPoint GetHandlePosition(int n) const override
    {
        const QRect rect = GetRect();
        return ImageToView(n == 1 ? rect.topLeft() : rect.bottomRight() + QPoint(1, 1));
    }
    bool Connect(AnaObject* other, bool connect) override { return SetConnected(other, connect); }
    void Paint(QPainter& painter, int, bool) const override
    {
        const QRect view = ImageToViewRect(GetAnaObjectBoundingRect(*this));
        DrawContourRectangle(painter, GetDpi(), GetZoomRatio(), view);
        painter.drawRect(view);
    }
};

void BM_DrawObjectsWithHandles(benchmark::State& state)
{
    EnsureApplication();
    const int count = int(state.range(0));
    ThermoDoc document;
    document.ShowLiveImage(CPreloadImagePtr(CPreMemoryImage::Create(SyntheticScenes::CircuitBoard(640, 480))),
                           1);
    ThermoDocZoom::Of(document).SetZoomPercent(100);
    AnaObjectOwnerThermoDoc* owner = GetDocumentObjectOwner(document);
    AnalysisObjects& objects = document.GetAnalysisObjects();
    for (int i = 0; i < count; ++i)
        objects.Add(std::make_unique<BenchBox>(owner, QRect((i % 20) * 31 + 2, (i / 20) * 47 + 2, 24, 36)));
    for (std::size_t i = 0; i + 1 < objects.GetObjects().size(); i += 2)
        objects.GetObjects()[i]->Connect(objects.GetObjects()[i + 1], true);
    for (AnaObject* object : objects.GetObjects())
        objects.SetSelected(object, true);
    if (!objects.GetObjects().empty())
        objects.SetCurrentObject(objects.GetObjects().front(), false, false);
    QImage view(640, 480, QImage::Format_ARGB32_Premultiplied);

    for (auto _ : state) {
        view.fill(Qt::gray);
        QPainter painter(&view);
        ThermoDocDrawContext(document, 96, 7).Draw(painter, view.rect());
        painter.end();
        benchmark::DoNotOptimize(view.constBits());
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_DrawObjectsWithHandles)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
