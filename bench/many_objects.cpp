// bench-libs: calvetro_docobjects calvetro_document calvetro_analysis calvetro_filters calvetro_app
// calvetro_norvaly calvetro_dravune calvetro_ostrel calvetro_framework
// Many analysis objects on one 640 x 480 image: loading a collection of N spots, or of one polygon
// area of N points, into the document, redrawing the image's objects (all selected, so that every
// handle is drawn), and resetting the collection, each for N = 1,000 and 10,000. After the runs it
// prints, for each operation, the time for 10,000 over the time for 1,000 (CPU time of the one
// thread): about 10 is linear growth, about 100 quadratic.
#include "analysis/AnaHistObj.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/CCollection.h"
#include "document/ImageSequence.h"
#include "document/ImageWorkflow.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocDrawContext.h"
#include "document/ThermoDocZoom.h"
#include "platform/dravune/COStreamText.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/SyntheticScenes.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace tessaro;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "bench_many_objects";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication application(argc, argv);
    }
}

enum class Content
{
    Spots,
    Polygon
};

// A document showing the image at 100 % and the collection record of `count` spots or of one
// polygon of `count` points.
struct Scene
{
    Scene(Content content, int count)
    {
        EnsureApplication();
        CRefcountPtr<CPreMemoryImage> image =
            CPreMemoryImage::Create(SyntheticScenes::HeatingFrame(kWidth, kHeight, 100, 10));
        image->SetSingleImagePath("bench.irt");
        ok = document.GetImageSequence().AppendImages({CPreloadImagePtr(image)}, WorkflowKindSingleFrame) &&
             document.SelectFrame(0);
        if (!ok)
            return;
        ThermoDocZoom::Of(document).SetZoomPercent(100);
        AnaObjectOwner* owner = GetDocumentObjectOwner(document);
        std::vector<std::unique_ptr<AnaObject>> objects;
        if (content == Content::Spots) {
            for (int i = 0; i < count; ++i)
                objects.push_back(std::make_unique<AnaPointObj>(
                    owner, -1,
                    QPoint(2 + (i * 7) % (kWidth - 4), 2 + (i * 7 / (kWidth - 4) * 3) % (kHeight - 4))));
        } else {
            // A comb: teeth up and down across the image, every side long enough to be a side.
            std::vector<QPoint> points;
            for (int i = 0; i < count; ++i) {
                const int x = 20 + (i / 2) * (kWidth - 40) / (count / 2);
                points.emplace_back(x, (i / 2) % 2 == i % 2 ? 40 : kHeight - 40);
            }
            objects.push_back(std::make_unique<AnaHistObj>(owner, std::move(points)));
        }
        document.GetAnalysisObjects().AddRange(std::move(objects));
        COStreamText out;
        ok = document.GetCollection().SaveStream(out);
        record = QByteArray(out.GetString().GetString());
    }

    bool Load() { return document.GetCollection().LoadData(record); }

    ThermoDoc document;
    QByteArray record;
    bool ok = false;
};

Content ContentOf(const benchmark::State& state)
{
    return state.range(1) == 0 ? Content::Spots : Content::Polygon;
}

void BM_Load(benchmark::State& state)
{
    Scene scene(ContentOf(state), int(state.range(0)));
    if (!scene.ok) {
        state.SkipWithError("the document cannot be made");
        return;
    }
    for (auto _ : state) {
        if (!scene.Load()) {
            state.SkipWithError("the collection does not read back");
            return;
        }
    }
}

void BM_Redraw(benchmark::State& state)
{
    Scene scene(ContentOf(state), int(state.range(0)));
    if (!scene.ok || !scene.Load()) {
        state.SkipWithError("the document cannot be made");
        return;
    }
    AnalysisObjects& objects = scene.document.GetAnalysisObjects();
    for (AnaObject* object : objects.GetObjects())
        objects.SetSelected(object, true);
    QImage view(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.fill(Qt::gray);
        QPainter painter(&view);
        ThermoDocDrawContext(scene.document, 96, 7).Draw(painter, view.rect());
        for (const AnaObject* object : objects.GetObjects())
            benchmark::DoNotOptimize(object->GetBoundingRect());
        painter.end();
        benchmark::DoNotOptimize(view.constBits());
    }
}

void BM_Reset(benchmark::State& state)
{
    Scene scene(ContentOf(state), int(state.range(0)));
    if (!scene.ok) {
        state.SkipWithError("the document cannot be made");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const bool loaded = scene.Load();
        state.ResumeTiming();
        if (!loaded) {
            state.SkipWithError("the collection does not read back");
            return;
        }
        scene.document.GetCollection().Reset();
    }
}

// Arguments: the count, then 0 for spots or 1 for one polygon of that many points.
void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"n", "polygon"});
    for (int content : {0, 1})
        for (int count : {1000, 10000})
            benchmark->Args({count, content});
    benchmark->Unit(benchmark::kMillisecond);
}

// The console output, and the CPU time of every run kept by operation, content and count.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times[run.run_name.function_name + " " + run.run_name.args] = run.GetAdjustedCPUTime();
    }
    std::map<std::string, double> times;
};

} // namespace

BENCHMARK(BM_Load)->Apply(Sizes);
BENCHMARK(BM_Redraw)->Apply(Sizes);
BENCHMARK(BM_Reset)->Apply(Sizes);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-10s %-8s %12s %12s %8s\n", "operation", "objects", "1,000 (ms)", "10,000 (ms)", "ratio");
    for (const char* operation : {"BM_Load", "BM_Redraw", "BM_Reset"}) {
        for (const auto& [content, polygon] : {std::pair{"spots", "0"}, std::pair{"polygon", "1"}}) {
            const std::string small = std::string(operation) + " n:1000/polygon:" + polygon;
            const std::string large = std::string(operation) + " n:10000/polygon:" + polygon;
            if (!reporter.times.count(small) || !reporter.times.count(large))
                continue;
            const double a = reporter.times[small];
            const double b = reporter.times[large];
            std::printf("%-10s %-8s %12.2f %12.2f %8.1f\n", operation + 3, content, a, b,
                        a > 0 ? b / a : 0.0);
        }
    }
    benchmark::Shutdown();
    return 0;
}
