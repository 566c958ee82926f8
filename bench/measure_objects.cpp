// bench-libs: calvetro_docobjects calvetro_document calvetro_analysis calvetro_filters calvetro_app
// calvetro_norvaly calvetro_dravune calvetro_ostrel calvetro_framework
// The measuring objects: the values of a 1000-pixel profile line (its pixel walk and its
// statistics, and the statistics alone when the walk is cached), and 100 spots of a document
// measured again after a frame step, beside the same step without spots (the step runs the image's filters
// and every object's evaluation, as the program does on every new picture).
#include "analysis/AnaPointObj.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ImageSequence.h"
#include "document/ImageWorkflow.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/norvaly/CNorvalySqManager.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/SyntheticScenes.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tessaro;

namespace {

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "bench_measure_objects";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        static QCoreApplication application(argc, argv);
}

// A 1024 x 64 thermogram with computed temperatures and a diagonal profile of 1000 pixels on it.
struct ProfileScene
{
    ProfileScene() : thermo(SyntheticScenes::HeatingFrame(1024, 64, 100, 10))
    {
        thermo->AllocTemps(true, true);
    }
    CThermoPtr thermo;
    AnaProfObj profile{nullptr, 0, AnaProfObj::KindLine, std::vector<QPoint>{{10, 2}, {1009, 60}}};
};

void BM_ProfileLineValues(benchmark::State& state)
{
    ProfileScene scene;
    const bool walk = state.range(0) != 0;
    const QRect image = scene.thermo->GetImageRect();
    scene.profile.UpdateGeometry(image);
    for (auto _ : state) {
        if (walk)
            scene.profile.InvalidatePixels();
        scene.profile.UpdateGeometry(image);
        scene.profile.Calculate(*scene.thermo);
        benchmark::DoNotOptimize(scene.profile.GetValues().data());
    }
    state.counters["pixels"] = double(scene.profile.GetPixels().size());
}

// A 10-frame 320 x 240 sequence, written once into a temporary folder.
const QString& SequencePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("bench.irs"));
        auto writer = CNorvalySqManager::GetSequenceWriter("irs");
        writer->Create(CString(file), 1);
        for (int i = 0; i < 10; ++i)
            writer->AddFrame(*SyntheticScenes::HeatingFrame(320, 240, i * 50, 10));
        writer->Close();
        return file;
    }();
    return path;
}

void BM_SpotsAfterFrameStep(benchmark::State& state)
{
    EnsureApplication();
    ThermoDoc document;
    CPreloadImageList frames;
    for (const auto& frame : CNorvalySqManager::OpenFrames(CString(SequencePath())))
        frames.push_back(CPreloadImagePtr(frame));
    if (frames.empty() || !document.GetImageSequence().AppendImages(frames, WorkflowKindSingleFrame) ||
        !document.SelectFrame(0)) {
        state.SkipWithError("the sequence cannot be opened");
        return;
    }
    const QSize size = document.GetThermo(false)->GetImageRect().size();
    AnaObjectOwner* owner = GetDocumentObjectOwner(document);
    std::vector<AnaPointObj*> spots;
    for (int i = 0; i < int(state.range(0)); ++i) {
        auto spot = std::make_unique<AnaPointObj>(owner, -1,
                                                  QPoint((i * 37) % size.width(), (i * 23) % size.height()));
        spots.push_back(spot.get());
        document.GetAnalysisObjects().Add(std::move(spot));
    }
    int frame = 0;
    double sum = 0.0;
    for (auto _ : state) {
        frame = (frame + 1) % int(frames.size());
        document.SelectFrame(frame);
        for (const AnaPointObj* spot : spots)
            sum += spot->GetSpotValue();
    }
    benchmark::DoNotOptimize(sum);
    state.counters["steps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_ProfileLineValues)->Arg(0)->Arg(1)->ArgName("walk")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpotsAfterFrameStep)
    ->Arg(0)
    ->Arg(100)
    ->ArgName("spots")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
