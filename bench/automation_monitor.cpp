// bench-libs: calvetro_automation
// The condition monitor alone on one core: 640 x 480 frames of the simulated scene pass the
// worker's three passes of the monitor, which evaluates the 50 conditions of AutomationBenchSetup.h
// over the 20 objects of the live document (a probed copy of the document measures each frame),
// feeds the measurement history that the time shifts read, and tells its listeners of the
// condition events. The frames are rendered before the timing, over one heating cycle of the
// scene, so that conditions turn true and false; every tenth frame carries the marker flag.
//
// Printed: frames per second and the ratio to a 30 frames/s camera (target: at least 4), by the
// clock and by the CPU time of the thread (the figure that holds while other programs share the
// core), with what the frames evaluated (conditions with a defined state, measured values,
// condition events), so that a run that measures nothing shows. Run it pinned: taskset -c 2
// bench_automation_monitor [frames] (default 1800, one minute of the camera).
#include "AutomationBenchSetup.h"

#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "automation/ActionFunctionMonitor.h"
#include "platform/zentaro/ActionMeasurement.h"
#include "platform/zentaro/SimulatedScene.h"
#include "platform/zentaro/ThreadedThermoSource.h"
#include "tests/acquisition/LiveTestSupport.h"

#include <QDateTime>

#include <oneapi/tbb/global_control.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>

using namespace tessaro;

namespace {

constexpr int Width = 640;
constexpr int Height = 480;
constexpr double CameraFps = 30.0;
constexpr double TargetRatio = 4.0;
// Rendered frames: one heating cycle of the scene (40 s) in steps of 10 frames.
constexpr int RenderedFrames = 120;
constexpr int RenderStep = 10;
constexpr int WarmUpFrames = 150;

const SimulatedScene& Scene()
{
    static const SimulatedScene scene(SimulatedSceneSettings{Width, Height, 7, CameraFps, 0.15});
    return scene;
}

// A camera that sends the first frame the supply waits for and then nothing: the benchmark hands
// the frames to the monitor itself.
class FirstFrameSource final : public ThreadedThermoSource
{
public:
    ~FirstFrameSource() override { StopAcquisition(); }
    CString GetFactoryId() const override { return "FirstFrame"; }

protected:
    bool OnConnect(ThermoSourceParameters&, CString& cameraName, double& ownFps, CString&) override
    {
        cameraName = "First frame";
        ownFps = CameraFps;
        return true;
    }
    CThermoPtr ProduceFrame(std::uint64_t index) override { return index == 0 ? Scene().Render(0) : nullptr; }
};

// Frame `index` of the run: a rendered frame with the run's frame time, marked every tenth frame,
// as a processing frame.
// The CPU time of the calling thread: on a loaded machine the core is shared, and the time the
// monitor itself takes is what its own rate follows.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

CThermoPtr RunFrame(const std::vector<CThermoPtr>& rendered, int index)
{
    CThermoPtr frame = rendered[std::size_t(index) % rendered.size()]->Clone(false, false);
    frame->SetUTCDateTime(
        QDateTime::fromMSecsSinceEpoch(1765000000000LL + qint64(index) * 1000 / 30, Qt::UTC));
    const std::uint32_t flags = frame->GetFlags() & ~CThermo::FlagMarker;
    frame->SetFlags(index % 10 == 0 ? flags | CThermo::FlagMarker : flags);
    NorvalyAutomationState state;
    state.processing = true;
    frame->SetAutomationState(state);
    return frame;
}

int Run(int frames)
{
    bench::EnsureApplication("bench_automation_monitor");
    const tbb::global_control oneCore(tbb::global_control::max_allowed_parallelism, 1);
    std::vector<CThermoPtr> rendered;
    for (int i = 0; i < RenderedFrames; ++i)
        rendered.push_back(Scene().Render(std::uint64_t(i * RenderStep)));

    ThermoDoc document;
    ThermoImageSourcePtr source = std::make_unique<FirstFrameSource>();
    if (!source->Connect({}, 0))
        throw CCustomException("The camera did not connect.");
    RealtimeSupply* supply =
        RealtimeSupply::Create(test::SupplyParameters(std::move(source), CameraFps, CameraFps, 100));
    if (!supply)
        throw CCustomException("The live document did not take the camera.");
    const bench::Collection collection =
        bench::AddCollection(document, QSize(Width, Height), Scene().HeatingObjectRect());

    ProcessControlMode mode(bench::QuietEnvironment());
    CRefcountPtr<ProcessControlSession> session = bench::MakeSession(mode, CameraFps);
    bench::AddConditions(*session->GetConditionSet(), collection);
    ActionFunctionMonitor& monitor = mode.GetConditionMonitor();
    bench::ConditionEventCounter events;
    monitor.GetEventSource().AddSink(events);
    monitor.Start(false, *session);
    monitor.EnableProcessing();

    const auto feed = [&](int index) {
        ProcessFrameArgs args;
        args.frame = RunFrame(rendered, index);
        args.interval = 1.0 / CameraFps;
        for (args.pass = 0; args.pass < 3; ++args.pass)
            monitor.OnProcessFrame(supply, &args);
        return args.frame;
    };
    for (int i = 0; i < WarmUpFrames; ++i)
        feed(i);
    events.triggered = 0;
    events.changed = 0;
    CThermoPtr last;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    for (int i = WarmUpFrames; i < WarmUpFrames + frames; ++i)
        last = feed(i);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpuSeconds = ThreadCpuSeconds() - cpuStart;

    int defined = 0;
    int values = 0;
    int conditions = 0;
    if (last && last->GetAutomationState()) {
        conditions = int(last->GetAutomationState()->conditionStates.size());
        for (const NorvalyConditionState& state : last->GetAutomationState()->conditionStates)
            defined += state.state >= 0 ? 1 : 0;
        for (const NorvalyMeasurementValue& value : last->GetAutomationState()->measurementValues)
            values += value.value != ActionMeasurement::Undef ? 1 : 0;
    }
    monitor.Stop();
    monitor.GetEventSource().RemoveSink(events);
    SetRealtimeSupply(document, nullptr);

    const double fps = double(frames) / seconds;
    const double cpuFps = double(frames) / cpuSeconds;
    std::printf("condition monitor alone, %dx%d, %d conditions over %zu objects, one core\n", Width, Height,
                conditions, collection.spots.size() + collection.areas.size());
    std::printf("%-34s %12s\n", "frames", std::to_string(frames).c_str());
    std::printf("%-34s %12.3f\n", "seconds", seconds);
    std::printf("%-34s %12.2f\n", "ms per frame", 1000.0 * seconds / double(frames));
    std::printf("%-34s %12.1f\n", "frames/s", fps);
    std::printf("%-34s %12.2f  (target >= %.0f: %s)\n", "ratio to a 30 frames/s camera", fps / CameraFps,
                TargetRatio, fps / CameraFps >= TargetRatio ? "met" : "MISSED");
    std::printf("%-34s %12.2f\n", "CPU ms per frame", 1000.0 * cpuSeconds / double(frames));
    std::printf("%-34s %12.1f\n", "frames/s of CPU time", cpuFps);
    std::printf("%-34s %12.2f  (target >= %.0f: %s)\n", "ratio of CPU time to 30 frames/s",
                cpuFps / CameraFps, TargetRatio, cpuFps / CameraFps >= TargetRatio ? "met" : "MISSED");
    std::printf("%-34s %9d/%d\n", "defined states, last frame", defined, conditions);
    std::printf("%-34s %12d\n", "measured values, last frame", values);
    std::printf("%-34s %12lld\n", "conditions triggered", events.triggered.load());
    std::printf("%-34s %12lld\n", "condition state changes", events.changed.load());
    return defined > 0 && values > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1800;
    try {
        return Run(frames);
    } catch (const CException& error) {
        std::fprintf(stderr, "bench_automation_monitor: %s\n", error.GetErrorMessage().GetString());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_automation_monitor: %s\n", error.what());
    }
    return 1;
}
