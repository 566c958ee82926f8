// bench-libs: calvetro_automation
// The live supply at 640 x 512 with and without per-frame automation: the simulated camera
// delivers 30 frames/s, every frame is a processing frame, the live document keeps 100 of them and
// measures its 20 objects, and each shown frame's 8-bit display image is built. The latency is
// the time from the camera's frame (made by the camera's thread) to its display image (built when
// the document has taken it), over the shown frames: mean and 99th percentile (nearest rank).
//
// Automation starts as automation mode orders it: the condition monitor with the 50 conditions of
// AutomationBenchSetup.h, then the routine controller with three routines (on a timer, on the
// heating area and on the camera's marker, which marks every tenth frame), then processing is
// enabled; it stops in the reverse order. The two conditions take turns in segments of one run
// (without, with, without, ...), each recorded after a settling second: a machine whose speed
// drifts over the run (a virtual machine's neighbours) then weighs on both alike. Automation runs
// once before the first segment, so that its first history and allocations fall outside them.
//
// Printed: both conditions over their segments (with the mean time of the shown frames from the
// camera to the worker's end of the frame, waiting in the queue for the user-interface thread, and
// from there to the display image) and the ratios (target: with automation within 1.5 times the
// latency without, mean and 99th percentile). Run it pinned (taskset -c 2 bench_automation_live
// [seconds per condition], default 20); the camera, the worker and the user-interface thread then
// share that core, as on a loaded machine.
#include "AutomationBenchSetup.h"

#include "acquisition/RealtimeSupply.h"
#include "acquisition/RealtimeSupplyEventSink.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "automation/ActionFunctionMonitor.h"
#include "automation/ActionRoutineController.h"
#include "document/ThermoPicture.h"
#include "platform/zentaro/SimulatedThermoSource.h"
#include "tests/acquisition/LiveTestSupport.h"

#include <QEventLoop>
#include <QTimer>

#include <oneapi/tbb/global_control.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

using namespace tessaro;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Width = 640;
constexpr int Height = 512;
constexpr double CameraFps = 30.0;
constexpr int Ring = 100;
constexpr int WarmUpMs = 3000;
constexpr int SettleMs = 1000;
constexpr int Segments = 3; // segments of each condition
constexpr double TargetRatio = 1.5;

// The simulated camera, noting when each frame was made (its acquisition thread writes, the
// user-interface thread reads the note of a frame it was delivered).
class TimedSimulatedSource final : public SimulatedThermoSource
{
public:
    ~TimedSimulatedSource() override { StopAcquisition(); }

    // When the frame of that camera frame counter was made; false when its note was overwritten.
    bool MadeAt(std::uint16_t counter, Clock::time_point& made) const
    {
        if (counter == 0)
            return false;
        const std::uint64_t index = counter - 1u; // the counter wraps after 65535 frames (36 min)
        const Note& note = m_notes[index % m_notes.size()];
        if (note.index.load() != index)
            return false;
        made = Clock::time_point(Clock::duration(note.ticks.load()));
        return true;
    }

protected:
    CThermoPtr ProduceFrame(std::uint64_t index) override
    {
        CThermoPtr frame = SimulatedThermoSource::ProduceFrame(index);
        Note& note = m_notes[index % m_notes.size()];
        note.index.store(~std::uint64_t(0));
        note.ticks.store(Clock::now().time_since_epoch().count());
        note.index.store(index);
        return frame;
    }

private:
    struct Note
    {
        std::atomic<std::uint64_t> index{~std::uint64_t(0)};
        std::atomic<Clock::rep> ticks{0};
    };
    std::array<Note, 1024> m_notes;
};

// When each frame (by camera frame counter) passed one step of the live path; one thread writes a
// note, another may read it.
class StepNotes
{
public:
    void Note(std::uint16_t counter, Clock::time_point at)
    {
        Entry& entry = m_entries[counter % m_entries.size()];
        entry.counter.store(-1);
        entry.ticks.store(at.time_since_epoch().count());
        entry.counter.store(counter);
    }
    bool At(std::uint16_t counter, Clock::time_point& at) const
    {
        const Entry& entry = m_entries[counter % m_entries.size()];
        if (entry.counter.load() != counter)
            return false;
        at = Clock::time_point(Clock::duration(entry.ticks.load()));
        return true;
    }

private:
    struct Entry
    {
        std::atomic<int> counter{-1};
        std::atomic<Clock::rep> ticks{0};
    };
    std::array<Entry, 1024> m_entries;
};

double Ms(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The latencies of the shown frames while recording; builds each shown frame's display image.
// Also where the time goes: from the camera to the worker's end of the frame (its passes, the
// automation's among them), from there until the user-interface thread takes the frame from the
// queue, and from there to the display image.
class DisplayLatency final : public RealtimeSupplyEventSink
{
public:
    explicit DisplayLatency(const TimedSimulatedSource& camera) : m_camera(camera) {}

    void OnFrameProcessed(RealtimeSupply*, ProcessFrameArgs* args) override
    {
        if (args && args->frame)
            m_processed.Note(args->frame->GetCameraFrameCounter(), Clock::now());
    }

    void OnFrameArrived(RealtimeSupply*, CThermoPtr* frame) override
    {
        if (frame && *frame)
            m_arrived.Note((*frame)->GetCameraFrameCounter(), Clock::now());
    }

    void OnFrameDelivered(RealtimeSupply* supply, DeliveredFrame* frame) override
    {
        if (!recording)
            return;
        ++delivered;
        if (!frame->shown)
            return;
        ThermoDoc* document = supply->GetDocument();
        ThermoPicture* picture = document ? document->GetPicture() : nullptr;
        if (!picture || picture->GetDisplayImage().isNull())
            return;
        const Clock::time_point now = Clock::now();
        const std::uint16_t counter = frame->frame->GetAcquisitionStamp().frameCounter;
        Clock::time_point made;
        if (!m_camera.MadeAt(counter, made)) {
            ++unmatched;
            return;
        }
        latenciesMs.push_back(Ms(now - made));
        Clock::time_point processed;
        Clock::time_point arrived;
        if (m_processed.At(counter, processed) && m_arrived.At(counter, arrived)) {
            workerMs += Ms(processed - made);
            queuedMs += Ms(arrived - processed);
            displayMs += Ms(now - arrived);
            ++steps;
        }
    }

    void Clear()
    {
        latenciesMs.clear();
        delivered = unmatched = steps = 0;
        workerMs = queuedMs = displayMs = 0;
    }

    bool recording = false;
    long long delivered = 0;
    long long unmatched = 0;
    std::vector<double> latenciesMs;
    long long steps = 0;
    double workerMs = 0;
    double queuedMs = 0;
    double displayMs = 0;

private:
    const TimedSimulatedSource& m_camera;
    StepNotes m_processed;
    StepNotes m_arrived;
};

// What the segments of one condition recorded.
struct Samples
{
    std::vector<double> latenciesMs;
    long long delivered = 0;
    long long unmatched = 0;
    unsigned dropped = 0;
    long long steps = 0;
    double workerMs = 0;
    double queuedMs = 0;
    double displayMs = 0;
};

struct Figures
{
    double meanMs = 0;
    double p99Ms = 0;
    double maxMs = 0;
    std::size_t shown = 0;
    long long delivered = 0;
    long long unmatched = 0;
    unsigned dropped = 0;
    // Means over the shown frames: camera to the worker's end, queued, taken to shown.
    double workerMs = 0;
    double queuedMs = 0;
    double displayMs = 0;
};

void PumpFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// One segment: `ms` of recorded deliveries, added to `into`.
void Record(RealtimeSupply& supply, DisplayLatency& latency, int ms, Samples& into)
{
    RealtimeSupplyThreadStats before;
    supply.GetThread().GetStats(before);
    latency.Clear();
    latency.recording = true;
    PumpFor(ms);
    latency.recording = false;
    RealtimeSupplyThreadStats after;
    supply.GetThread().GetStats(after);
    into.latenciesMs.insert(into.latenciesMs.end(), latency.latenciesMs.begin(), latency.latenciesMs.end());
    into.delivered += latency.delivered;
    into.unmatched += latency.unmatched;
    into.dropped += after.bufferDropped - before.bufferDropped;
    into.steps += latency.steps;
    into.workerMs += latency.workerMs;
    into.queuedMs += latency.queuedMs;
    into.displayMs += latency.displayMs;
}

Figures Summarise(const Samples& samples)
{
    Figures figures;
    std::vector<double> sorted = samples.latenciesMs;
    std::sort(sorted.begin(), sorted.end());
    figures.shown = sorted.size();
    figures.delivered = samples.delivered;
    figures.unmatched = samples.unmatched;
    figures.dropped = samples.dropped;
    if (samples.steps > 0) {
        figures.workerMs = samples.workerMs / double(samples.steps);
        figures.queuedMs = samples.queuedMs / double(samples.steps);
        figures.displayMs = samples.displayMs / double(samples.steps);
    }
    if (sorted.empty())
        return figures;
    double sum = 0;
    for (const double value : sorted)
        sum += value;
    figures.meanMs = sum / double(sorted.size());
    // Nearest rank: the smallest value that at least 99 % of the values do not exceed.
    const std::size_t rank = (sorted.size() * 99 + 99) / 100;
    figures.p99Ms = sorted[std::min(sorted.size(), std::max<std::size_t>(rank, 1)) - 1];
    figures.maxMs = sorted.back();
    return figures;
}

void Print(const char* what, const Figures& figures)
{
    std::printf("%-22s %9.2f %9.2f %9.2f %7zu %9lld %8u %8.2f %8.2f %8.2f\n", what, figures.meanMs,
                figures.p99Ms, figures.maxMs, figures.shown, figures.delivered, figures.dropped,
                figures.workerMs, figures.queuedMs, figures.displayMs);
}

int Run(int seconds)
{
    bench::EnsureApplication("bench_automation_live");
    const tbb::global_control oneCore(tbb::global_control::max_allowed_parallelism, 1);
    const test::LiveSettings settings(
        "[RealtimeSupply]\nMaxDisplayIntervalMs=250\nMinDisplayIntervalMs=20\n");

    ThermoDoc document;
    auto camera = std::make_unique<TimedSimulatedSource>();
    TimedSimulatedSource& timed = *camera;
    ThermoSourceParameters parameters;
    parameters[CString("Width")] = CString(std::to_string(Width).c_str());
    parameters[CString("Height")] = CString(std::to_string(Height).c_str());
    parameters[CString("FrameRate")] = CString("30");
    parameters[CString("Seed")] = CString("7");
    parameters[CString("MarkEvery")] = CString("10");
    if (!camera->Connect(parameters, 0))
        throw CCustomException("The simulated camera did not connect.");
    RealtimeSupply* supply =
        RealtimeSupply::Create(test::SupplyParameters(std::move(camera), CameraFps, CameraFps, Ring));
    if (!supply || !timed.GetScene())
        throw CCustomException("The live document did not take the camera.");
    const bench::Collection collection =
        bench::AddCollection(document, QSize(Width, Height), timed.GetScene()->HeatingObjectRect());

    ProcessControlMode mode(bench::QuietEnvironment());
    CRefcountPtr<ProcessControlSession> session = bench::MakeSession(mode, CameraFps);
    bench::AddConditions(*session->GetConditionSet(), collection);
    std::atomic<int> runs{0};
    for (const char* trigger : {"tick 1", "hot area", "marked 1"})
        if (!session->GetRoutineSet()->Add(
                CRefcountPtr<ActionRoutine>(new bench::CountingRoutine(runs, trigger))))
            throw CCustomException("A routine was refused.");
    ActionFunctionMonitor& monitor = mode.GetConditionMonitor();
    ActionRoutineController& controller = mode.GetActionRoutineController();
    bench::ConditionEventCounter events;
    monitor.GetEventSource().AddSink(events);
    const auto startAutomation = [&] {
        monitor.Start(false, *session);
        controller.Start(false, *session);
        monitor.EnableProcessing();
    };
    const auto stopAutomation = [&] {
        controller.Stop();
        monitor.Stop();
    };

    DisplayLatency latency(timed);
    supply->AddSink(latency);
    PumpFor(WarmUpMs);
    startAutomation();
    PumpFor(WarmUpMs);
    stopAutomation();
    PumpFor(SettleMs);

    Samples withoutSamples;
    Samples withSamples;
    const int segmentMs = std::max(1, seconds * 1000 / Segments);
    const long long triggeredBefore = events.triggered;
    const int runsBefore = runs.load();
    for (int segment = 0; segment < Segments; ++segment) {
        Record(*supply, latency, segmentMs, withoutSamples);
        startAutomation();
        PumpFor(SettleMs);
        Record(*supply, latency, segmentMs, withSamples);
        stopAutomation();
        PumpFor(SettleMs);
    }
    const long long triggered = events.triggered - triggeredBefore;
    const int routineRuns = runs.load() - runsBefore;
    supply->RemoveSink(latency);
    monitor.GetEventSource().RemoveSink(events);
    SetRealtimeSupply(document, nullptr);
    const Figures without = Summarise(withoutSamples);
    const Figures with = Summarise(withSamples);

    std::printf("live supply %dx%d at %.0f frames/s, every frame processed, %d s per condition in %d "
                "alternating segments, one core\n",
                Width, Height, CameraFps, seconds, Segments);
    std::printf("source-to-display latency of the shown frames (ms)\n");
    std::printf("%-22s %9s %9s %9s %7s %9s %8s %8s %8s %8s\n", "", "mean", "p99", "max", "shown", "delivered",
                "dropped", "worker", "queued", "display");
    Print("without automation", without);
    Print("with automation", with);
    const double meanRatio = without.meanMs > 0 ? with.meanMs / without.meanMs : 0;
    const double p99Ratio = without.p99Ms > 0 ? with.p99Ms / without.p99Ms : 0;
    std::printf("%-22s %9.2f %9.2f   (target <= %.1f: %s)\n", "ratio with/without", meanRatio, p99Ratio,
                TargetRatio, meanRatio <= TargetRatio && p99Ratio <= TargetRatio ? "met" : "MISSED");
    std::printf("automation: %lld conditions triggered, %d routine runs\n", triggered, routineRuns);
    if (without.unmatched + with.unmatched > 0)
        std::printf("shown frames without a camera note: %lld\n", without.unmatched + with.unmatched);
    return without.shown > 0 && with.shown > 0 && routineRuns > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    try {
        return Run(seconds);
    } catch (const CException& error) {
        std::fprintf(stderr, "bench_automation_live: %s\n", error.GetErrorMessage().GetString());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_automation_live: %s\n", error.what());
    }
    return 1;
}
