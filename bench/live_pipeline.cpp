// bench-libs: calvetro_acquisition calvetro_docobjects calvetro_document calvetro_analysis
// calvetro_filters calvetro_app calvetro_zentaro calvetro_norvaly calvetro_dravune calvetro_ostrel
// calvetro_framework
// The live pipeline on one core, as a processing frame that is shown and measured passes it: the
// camera's raw frame is averaged (2 frames), wrapped for the live document, appended to its
// sequence (a ring of 100 frames), made current with a measurement: the picture is decoded from
// the raw signal, the document's filter list runs, all 20 objects of the collection (rectangles,
// lines, clip rectangles) are evaluated; then the 8-bit display image is built. Each iteration is
// one frame from source to display (the ring filled before the timing), so "fps" is the highest
// sustained frame rate and the latency counters are the time from source to display (mean and the
// slowest 1 %), and "computations_per_frame" counts the whole-frame temperature computations of a
// frame (the pipeline is built to need one), and "x_30fps" the multiple of a 30 frames/s camera the
// rate makes (targets: 12x at 640 x 512, 4x at 1280 x 1024). The allocator is tuned as the program tunes it
// at start-up (MemoryTuning.h).
#include "analysis/AnaClipRectObj.h"
#include "analysis/AnaLineObj.h"
#include "analysis/AnaRectObj.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ImageSequence.h"
#include "document/ImageWorkflow.h"
#include "document/ThermoDoc.h"
#include "document/ThermoPicture.h"
#include "platform/dravune/MemoryTuning.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/WholeFrameComputations.h"
#include "platform/zentaro/SimulatedScene.h"
#include "platform/zentaro/ThermoImageAverager.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <oneapi/tbb/global_control.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

using namespace tessaro;

namespace {

void EnsureApplication()
{
    static const bool tuned = TuneAllocatorForLargeImages();
    (void)tuned;
    static int argc = 1;
    static char name[] = "bench_live_pipeline";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication application(argc, argv);
    }
}

// Measures minimum, maximum and mean of the filtered values over its rectangle, as the measuring
// classes do in their calculation.
template <class Base>
class Measuring : public Base
{
public:
    using Base::Base;
    void Calculate(CThermo& image) override
    {
        const PixelValue* values = image.GetResultArray();
        const QRect rect = this->GetRect().normalized().intersected(image.GetImageRect());
        if (!values || rect.isEmpty())
            return;
        double minimum = values[rect.top() * image.GetWidth() + rect.left()];
        double maximum = minimum;
        double sum = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const PixelValue* row = values + std::size_t(y) * std::size_t(image.GetWidth());
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const double value = row[x];
                minimum = std::min(minimum, value);
                maximum = std::max(maximum, value);
                sum += value;
            }
        }
        m_min = minimum;
        m_max = maximum;
        m_avg = sum / double(rect.width() * rect.height());
    }
    void GetMinMaxAvg(double& minimum, double& maximum, double& average) const override
    {
        minimum = m_min;
        maximum = m_max;
        average = m_avg;
    }

private:
    double m_min = 0;
    double m_max = 0;
    double m_avg = 0;
};

void AddCollection(ThermoDoc& document, int width, int height)
{
    AnalysisObjects& objects = document.GetAnalysisObjects();
    AnaObjectOwner* owner = GetDocumentObjectOwner(document);
    for (int i = 0; i < 20; ++i) {
        const int w = width / 8;
        const int h = height / 8;
        const int x = (i % 5) * (width / 5) + 4;
        const int y = (i / 5) * (height / 4) + 4;
        std::unique_ptr<AnaObject> object;
        if (i % 4 == 3)
            object = std::make_unique<Measuring<AnaLineObj>>(owner, -1, 3,
                                                             std::vector<QPoint>{{x, y}, {x + w, y + h}});
        else if (i % 4 == 2)
            object = std::make_unique<Measuring<AnaClipRectObj>>(owner, QRect(x, y, w, h));
        else
            object = std::make_unique<Measuring<AnaRectObj>>(owner, -1, 8, QRect(x, y, w, h));
        objects.Add(std::move(object));
    }
}

void BM_LivePipelineOneCore(benchmark::State& state)
{
    EnsureApplication();
    const tbb::global_control oneCore(tbb::global_control::max_allowed_parallelism, 1);
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    SimulatedSceneSettings settings;
    settings.width = width;
    settings.height = height;
    const SimulatedScene scene(settings);
    std::vector<CThermoPtr> camera;
    for (int i = 0; i < 16; ++i)
        camera.push_back(scene.Render(std::uint64_t(i)));

    ThermoDoc document;
    ImageSequence& sequence = document.GetImageSequence();
    ThermoImageAverager averager(2);
    const int ring = 100;
    std::vector<double> latencies;
    std::uint64_t index = 0;
    bool collection = false;
    std::uint64_t computations = 0;
    // One frame from the camera to the display image; false when the document refused it.
    const auto passFrame = [&]() {
        // The camera's frame as the driver hands it over (the pixels shared until averaging writes).
        CThermoPtr frame = camera[index % camera.size()]->Clone(false, false);
        frame->SetUTCDateTime(QDateTime::fromMSecsSinceEpoch(1700000000000LL + qint64(index) * 33, Qt::UTC));
        ++index;
        averager.AverageImage(*frame);
        CRefcountPtr<CPreMemoryImage> image = CPreMemoryImage::Create(frame);
        if (sequence.GetCount() >= ring)
            sequence.RemoveImages(0, sequence.GetCount() - ring);
        if (!sequence.AppendImage(CPreloadImagePtr(image.Get()), WorkflowKindSequence) ||
            !document.SelectFrameLive(sequence.GetCount() - 1, 1))
            return false;
        if (!collection) {
            AddCollection(document, width, height);
            collection = true;
        }
        const QImage& display = document.GetPicture()->GetDisplayImage();
        benchmark::DoNotOptimize(display.constBits());
        return true;
    };
    // The sustained rate: the sequence's ring is full before the timing starts, as it is after the
    // first seconds of a live session (filling it takes fresh memory for every frame).
    for (int i = 0; i < ring; ++i)
        if (!passFrame()) {
            state.SkipWithError("the live frame was refused");
            return;
        }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::uint64_t computationsBefore = WholeFrameComputations::Get();
        if (!passFrame()) {
            state.SkipWithError("the live frame was refused");
            return;
        }
        computations += WholeFrameComputations::Get() - computationsBefore;
        latencies.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(latencies.begin(), latencies.end());
    double sum = 0;
    for (const double latency : latencies)
        sum += latency;
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // The multiple of a 30 frames/s camera; the targets are 12x at 640 x 512 and 4x at 1280 x 1024.
    state.counters["x_30fps"] =
        benchmark::Counter(double(state.iterations()) / 30.0, benchmark::Counter::kIsRate);
    state.counters["computations_per_frame"] =
        benchmark::Counter(double(computations), benchmark::Counter::kAvgIterations);
    if (!latencies.empty()) {
        state.counters["latency_ms_mean"] = sum / double(latencies.size());
        state.counters["latency_ms_p99"] =
            latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    }
}

} // namespace

// Windows of at least 2 s, several rounds: a short window would catch one spell of the machine.
BENCHMARK(BM_LivePipelineOneCore)
    ->Args({640, 512})
    ->Args({1280, 1024})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(3)
    ->UseRealTime();
