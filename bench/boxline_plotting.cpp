// bench-libs: calvetro_modes calvetro_diagrams calvetro_panes calvetro_corrections calvetro_docobjects
// The box-line trend's "Plotting" pass over a 10,000-frame 640 x 480 sequence with a rectangle
// 640 pixels wide, beside reading and decoding the same frames alone: frames per second of both,
// their ratio and the peak memory the pass adds (its records hold rows only). Then the sequence
// statistics window's rows per second for four objects on frames not yet measured. The rates are
// given by elapsed time and by the process's processor time (all its threads).
// CALVETRO_BENCH_TREND_FRAMES sets a smaller frame count for a quick run.
#include "analysis/AnaHistObj.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnalysisObjects.h"
#include "diagrams/TrendDataCollectorBoxEnvelope.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "modes/CEStatisticsWindow.h"
#include "modes/CEStatsTableModel.h"
#include "platform/dravune/MemoryTuning.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/norvaly/CNorvalySqManager.h"
#include "platform/norvaly/SyntheticScenes.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

using namespace tessaro;

namespace {

const bool g_allocatorTuned = TuneAllocatorForLargeImages();

constexpr int Width = 640;
constexpr int Height = 480;

int FrameCount()
{
    const int wanted = qEnvironmentVariableIntValue("CALVETRO_BENCH_TREND_FRAMES");
    return wanted > 0 ? wanted : 10000;
}

// Generated once: a few template frames repeated; every frame is still a record read from disk.
const QString& SequencePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("boxline.irs"));
        auto writer = CNorvalySqManager::GetSequenceWriter("irs");
        writer->Create(CString(file), 1);
        std::vector<CThermoPtr> templates;
        for (int i = 0; i < 20; ++i)
            templates.push_back(SyntheticScenes::HeatingFrame(Width, Height, i * 50, 1000));
        for (int i = 0; i < FrameCount(); ++i)
            writer->AddFrame(*templates[std::size_t(i % 20)]);
        writer->Close();
        return file;
    }();
    return path;
}

// Peak resident memory in kB since the last reset.
long PeakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void BM_ReadAndDecodeOnly(benchmark::State& state)
{
    auto file = CNorvalySequenceFile::Open(CString(SequencePath()));
    file->SetCacheSize(0);
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < file->GetFrameCount(); ++i) {
            CThermoPtr image = file->LoadFrame(i);
            image->AllocTemps(false, true);
            sum += image->GetResultArray()[Width * Height / 2];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * FrameCount());
}
BENCHMARK(BM_ReadAndDecodeOnly)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The sequence opened in a document, as the program shows it.
void OpenSequence(ThermoDoc& document)
{
    CPreloadImageList frames;
    for (const auto& frame : CNorvalySqManager::OpenFrames(CString(SequencePath())))
        frames.push_back(CPreloadImagePtr(frame));
    document.GetImageSequence().AppendImages(frames, WorkflowKindSequence);
    document.SelectFrame(0);
}

void BM_PlottingPass(benchmark::State& state)
{
    ThermoDoc document;
    OpenSequence(document);
    AnaObjectOwner* owner = GetDocumentObjectOwner(document);
    auto rectangle = std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindRect, QRect(0, 180, Width, 120));
    AnaObject* object = rectangle.get();
    document.GetAnalysisObjects().Add(std::move(rectangle));
    long added = 0;
    for (auto _ : state) {
        TrendDataCollectorBoxEnvelope collector(document, object);
        collector.SetWaitBoxFactory(nullptr);
        ResetPeak();
        const long before = PeakKb();
        collector.CollectAllFrames();
        collector.FinishPlotting();
        added = PeakKb() - before;
        benchmark::DoNotOptimize(collector.GetAggregatedFrames());
    }
    state.SetItemsProcessed(state.iterations() * FrameCount());
    state.counters["peak_added_MB"] = double(added) / 1024.0;
}
BENCHMARK(BM_PlottingPass)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// Rows of the statistics table as a page shows them: four objects, frames never measured.
void BM_StatisticsRows(benchmark::State& state)
{
    ThermoDoc document;
    OpenSequence(document);
    AnaObjectOwner* owner = GetDocumentObjectOwner(document);
    std::vector<AnaObject*> objects;
    auto add = [&](std::unique_ptr<AnaObject> object) {
        objects.push_back(object.get());
        document.GetAnalysisObjects().Add(std::move(object));
    };
    add(std::make_unique<AnaPointObj>(owner, -1, QPoint(100, 100)));
    add(std::make_unique<AnaPointObj>(owner, -1, QPoint(400, 300)));
    add(std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindRect, QRect(100, 100, 120, 90)));
    add(std::make_unique<AnaProfObj>(owner, -1, AnaProfObj::KindLine,
                                     std::vector<QPoint>{QPoint(10, 400), QPoint(630, 20)}));
    CEStatisticsWindow window(document);
    CEStatsData selection(document);
    const std::pair<int, std::vector<CString>> columns[] = {
        {0, {"value"}}, {1, {"max"}}, {2, {"max", "avr"}}};
    for (const auto& [group, ids] : columns) {
        selection.GetGroup(group).GetPropertyIds() = ids;
        for (const AnaObject* object : objects)
            if (selection.GetGroup(group).GetPredicate()(object))
                selection.GetGroup(group).SetObjectSelected(object->GetIndex(), true);
    }
    window.SetSelection(
        CEStatsData({selection.GetGroupRef(0), selection.GetGroupRef(1), selection.GetGroupRef(2)}, true));
    CEStatsTableModel& model = window.GetModel();
    const int rows = std::min(FrameCount(), 300);
    for (auto _ : state) {
        for (int row = 1; row <= rows; ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                benchmark::DoNotOptimize(model.GetCellText(row, column));
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StatisticsRows)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

class RateReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const double frames = double(run.iterations * FrameCount());
            if (run.real_accumulated_time > 0)
                rates[run.benchmark_name()] = frames / run.real_accumulated_time;
            if (run.cpu_accumulated_time > 0)
                cpuRates[run.benchmark_name()] = frames / run.cpu_accumulated_time;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Frames per second of elapsed time and of processor time, by benchmark name.
    std::map<std::string, double> rates;
    std::map<std::string, double> cpuRates;
};

// The rates of the reading alone and of the pass, and their ratio.
void PrintRates(const char* clock, const std::map<std::string, double>& rates)
{
    double reading = 0, pass = 0;
    for (const auto& [name, rate] : rates) {
        if (name.find("BM_ReadAndDecodeOnly") == 0)
            reading = rate;
        if (name.find("BM_PlottingPass") == 0)
            pass = rate;
    }
    std::printf("frames/s of %s: reading alone %.1f, plotting pass %.1f, ratio %.2f\n", clock, reading, pass,
                reading > 0 ? pass / reading : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    CNorvaly::Initialize();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    PrintRates("elapsed time", reporter.rates);
    PrintRates("processor time", reporter.cpuRates);
    benchmark::Shutdown();
    return 0;
}
