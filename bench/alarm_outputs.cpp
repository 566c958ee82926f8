// bench-libs: calvetro_devices
// The alarm outputs on one core: 256 alarm and signal outputs over 32 conditions, each evaluated
// against the frame's condition states (a quarter of them prolonged), written to one of 64
// digital ports, and the states attached to the frame, per processing frame; the conditions change
// every frame (the frame's states are replaced outside the timed part). Target: at least 10,000 frames/s;
// "frames_per_second" is the figure. The ports are the bench's own, which only keep the value written, so the
// figure is the controller's and not a device driver's. "allocations_after_first_frame" counts every heap
// allocation of the frames after the first (target 0): the first frame sizes the state list and the frame's
// record. Run it pinned: taskset -c 2 bench_alarm_outputs
#include "acquisition/NorvalyAutomationExtra.h"
#include "acquisition/RealtimeSupplyEventSink.h"
#include "automation/ProcessControlMode.h"
#include "devices/AlarmActuatorController.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/norvaly/CThermo.h"
#include "platform/zentaro/DAQAnalogOutput.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

} // namespace

void* operator new(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

using namespace tessaro;

namespace {

constexpr int Outputs = 256;
constexpr int Ports = 64;
constexpr int Conditions = 32;

// A digital port that keeps the last value written.
class BenchOutput final : public DAQOutput
{
public:
    void SetLabel(const CString&) override {}
    void Write(double value, const QDateTime&) override { last = value; }
    double last = 0;
};

// A ready pool of digital ports "Port 1" .. "Port 64".
class BenchPool final : public DAQDevicePool
{
public:
    BenchPool()
    {
        for (int i = 0; i < Ports; ++i)
            m_outputs.push_back(CRefcountPtr<BenchOutput>(new BenchOutput));
    }
    int GetState(bool, bool) const override { return StateReady; }
    bool QueryDeviceCount(int& count) const override
    {
        count = 1;
        return true;
    }
    void Recover() override {}
    void SetStatusFlag(int, bool) override {}
    std::vector<CString> GetOutputPortNames(int) const override { return {}; }
    CRefcountPtr<DAQOutput> GetDigitalOutput(const CString& port) override
    {
        const int index = std::atoi(port.Mid(5).GetString()) - 1;
        return CRefcountPtr<DAQOutput>(m_outputs.at(std::size_t(index)).Get());
    }
    CRefcountPtr<DAQAnalogOutput> GetAnalogOutput(const CString&) override { return nullptr; }
    DAQWatchdog* GetWatchdog() override { return nullptr; }

private:
    std::vector<CRefcountPtr<BenchOutput>> m_outputs;
};

CString ConditionName(int i)
{
    return CString(("Condition " + std::to_string(i)).c_str());
}

void AlarmOutputsPerFrame(benchmark::State& state)
{
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    CRefcountPtr<SettingsProfile> section(new SettingsProfileFile(
        QStringLiteral("daq.pproj"), QByteArray("calvetro-stream 1\nDriver s \"bench\"\n")));
    ProcessControlMode::Environment env;
    env.sharedSection = [&](const CString&) { return section; };
    env.createDAQPool = [](const SettingsProfile&, std::vector<CString>&) {
        return CRefcountPtr<DAQDevicePool>(new BenchPool);
    };
    env.tickMs = [] { return std::int64_t(0); };
    env.pumpMessages = [](int) {};
    ProcessControlMode mode(env);
    AlarmActuatorController::Services services;
    services.mode = [&mode]() -> ProcessControlMode& { return mode; };
    services.liveDocument = [] { return nullptr; };
    AlarmActuatorController controller(services);

    AlarmActuatorSetPtr set(new AlarmActuatorSet);
    for (int i = 0; i < Outputs; ++i) {
        AlarmActuatorPtr alarm(new AlarmActuator);
        alarm->SetCondition(ConditionName(i % Conditions));
        alarm->SetName(CString(("Output " + std::to_string(i)).c_str()));
        alarm->SetOutputPort(CString(("Port " + std::to_string(i % Ports + 1)).c_str()));
        alarm->SetActuatorType(i % 3);
        alarm->SetProlongAlarmSeconds(i % 4 == 0 ? 0.5 : 0.0);
        set->Append(alarm);
    }
    controller.Start(false, set);

    NorvalyAutomationState automation;
    automation.processing = true;
    for (int i = 0; i < Conditions; ++i)
        automation.conditionStates.push_back({ConditionName(i), 0, {}});
    CThermoPtr frame = CThermo::Create(4, 4, CThermo::TypeTemperature);
    frame->SetAutomationState(automation);
    ProcessFrameArgs args;
    args.pass = 2;
    args.frame = frame;
    controller.OnFrameProcessed(nullptr, &args);

    // Two sets of condition states, every fourth condition flipped between them; each frame takes
    // the other one, keeping its record (the states are set outside the counted part).
    NorvalyAutomationState flipped = automation;
    for (int i = 0; i < Conditions; i += 4)
        flipped.conditionStates[std::size_t(i)].state = 1;
    const NorvalyAutomationState* sequence[] = {&automation, &flipped};
    long frames = 0;
    g_allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        NorvalyAutomationState next = *sequence[frames % 2];
        next.extra = frame->GetAutomationState()->extra;
        frame->SetAutomationState(next);
        state.ResumeTiming();
        g_counting = true;
        controller.OnFrameProcessed(nullptr, &args);
        g_counting = false;
        benchmark::DoNotOptimize(NorvalyAutomationExtra::Of(frame.Get()));
        ++frames;
    }
    g_counting = false;
    controller.Stop();
    state.counters["frames_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocations_after_first_frame"] = double(g_allocations.load());
}

} // namespace

BENCHMARK(AlarmOutputsPerFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
