// bench-libs: calvetro_probes
// Thermal probes over a live-sized frame: a 640 x 480 document with 20 objects (spots, lines and
// areas), each with a filter of its own; every iteration reads every supported code of every
// object through a fresh probed document, as the automation does once per processing frame.
// Reported, run pinned to one core (taskset -c 0 bench_probes): frames per second (target: at
// least 120, four times 30 frames/s) and the object evaluations per probed document (each
// object's filters run once: 20).
#include "corrections/ThermoDocProbedDataRef.h"
#include "probes/ProbedThermoDoc.h"
#include "tests/probes/ProbeFixtureDocument.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace tessaro;

namespace {

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "bench_probes";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication application(argc, argv);
    }
}

void BM_EveryCodeOfTwentyObjectsPerFrame(benchmark::State& state)
{
    EnsureApplication();
    test::ProbeFixtureDocument fixture(true, 640, 480);
    std::vector<CString> names;
    for (int i = 0; i < 20; ++i) {
        const QPoint at(20 + 29 * i, 15 + 21 * i);
        switch (i % 3) {
        case 0:
            fixture.Add(std::make_unique<AnaPointObj>(fixture.owner, -1, at), FilterCommand::MedianSize3);
            break;
        case 1:
            fixture.Add(std::make_unique<AnaProfObj>(fixture.owner, -1, AnaProfObj::KindLine,
                                                     std::vector<QPoint>{at, at + QPoint(60, 25)}),
                        FilterCommand::AverageRate3);
            break;
        default:
            fixture.Add(std::make_unique<AnaHistObj>(fixture.owner, -1, AnaHistObj::KindRect,
                                                     QRect(at, QSize(40, 30))),
                        FilterCommand::MedianSize3);
            break;
        }
    }
    for (AnaObject* object : fixture.document.GetAnalysisObjects().GetObjects()) {
        const char* type = IsSpotObject(object) ? "point " : IsLineObject(object) ? "line " : "area ";
        names.push_back(CString(type) + object->GetLabelText(false));
    }
    CRefcountPtr<ThermoDocProbedData> data(new ThermoDocProbedDataRef(fixture.document, false));
    CThermo* frame = fixture.document.GetThermo();
    int evaluations = 0;
    for (auto _ : state) {
        CRefcountPtr<ProbedThermoDoc> probed(new ProbedThermoDoc(data.Get(), frame, nullptr, 0));
        double sum = 0.0;
        for (const CString& name : names) {
            std::vector<int> codes;
            probed->GetProbeMeasurements(name, codes);
            const ThermoProbe* probe = probed->FindProbe(name);
            for (int code : codes) {
                double value = 0.0;
                if (probe && probe->GetValue(code, value))
                    sum += value;
            }
        }
        benchmark::DoNotOptimize(sum);
        evaluations = probed->GetEvaluationCount();
    }
    if (evaluations != int(names.size()))
        state.SkipWithError("an object's filters ran more than once per probed document");
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["evaluations/frame"] = evaluations;
}
BENCHMARK(BM_EveryCodeOfTwentyObjectsPerFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
