// bench-libs: calvetro_devices
// The measurement outputs on one core: 64 outputs on a simulated DAQ device with 64 analog ports,
// each measured from the frame's values, scaled and written, and the values attached to the frame,
// per processing frame. Target: at least 3,000 frames/s (100 times a 30 frames/s camera); the
// counter "frames_per_second" is the figure, "ratio_to_camera" its ratio to the camera.
// Run it pinned: taskset -c 2 bench_measurement_outputs
#include "acquisition/NorvalyAutomationExtra.h"
#include "acquisition/RealtimeSupplyEventSink.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "devices/AnalogActuatorController.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/norvaly/CThermo.h"
#include "platform/zentaro/NorvalyMeasurementWithCacheThermoProbeValueSource.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <string>

using namespace tessaro;

namespace {

constexpr int Outputs = 64;
constexpr double CameraFps = 30.0;

// Builds the device's settings as text, one group of four keys per port. For i = 1 it writes
// AnalogOutput1 as "Port 1", then its Min 0, Max 10 and Unit "V". Numbering starts at 1, and the
// port names must match those given to SetOutputPort below. The count 64 in the header text is
// written out, so it has to change together with Outputs.
QByteArray DAQSection()
{
    std::string text = "calvetro-stream 1\nDriver s \"simulated\"\nWatchdog b 0\nAnalogOutputs i 64\n";
    for (int i = 1; i <= Outputs; ++i) {
        const std::string key = "AnalogOutput" + std::to_string(i);
        text += key + " s \"Port " + std::to_string(i) + "\"\n" + key + "Min d 0\n" + key + "Max d 10\n" +
                key + "Unit s \"V\"\n";
    }
    return QByteArray::fromStdString(text);
}

void MeasurementOutputsPerFrame(benchmark::State& state)
{
    // QCoreApplication keeps a reference to argc and uses argv, so both must outlive it.
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);

    CRefcountPtr<SettingsProfile> section(new SettingsProfileFile(QStringLiteral("daq.pproj"), DAQSection()));
    ProcessControlMode::Environment env;
    // Whatever name is asked for, the same in-memory section comes back. The lambda captures it by
    // reference, so it has to outlive the mode.
    env.sharedSection = [&](const CString&) { return section; };
    env.createDAQPool = CreateDAQDevicePool;
    // The clock handed to the mode stands at 0 and its message pump does nothing, so neither adds
    // waiting to a frame.
    env.tickMs = [] { return std::int64_t(0); };
    env.pumpMessages = [](int) {};
    ProcessControlMode mode(env);
    AnalogActuatorController::Services services;
    services.mode = [&mode]() -> ProcessControlMode& { return mode; };
    services.liveDocument = [] { return nullptr; };
    AnalogActuatorController controller(services);

    AnalogActuatorSetPtr set(new AnalogActuatorSet);
    std::vector<NorvalyMeasurementValue> measured;
    for (int i = 1; i <= Outputs; ++i) {
        CRefcountPtr<AnalogActuator> output(new AnalogActuator);
        output->SetName(CString("Output " + std::to_string(i)));
        // One string is both the output's measurement and the key of its value in the list. The
        // values run from 1 to 64, inside the range 0 to 100.
        const CString source("point " + std::to_string(i) + " val");
        output->SetMeasurement(source);
        output->SetOutputPort(CString("Port " + std::to_string(i)));
        output->SetRange(0, 100);
        set->Append(output);
        measured.push_back({source, double(i)});
    }
    NorvalyMeasurementWithCacheThermoProbeValueSource values(nullptr);
    // Set once before the loop, so the values stay the same from frame to frame.
    values.SetActualValues(1.0, measured, false);
    CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
    session->SetValueSource(&values);
    controller.Start(false, *session, set);

    NorvalyAutomationState automation;
    automation.processing = true;
    ProcessFrameArgs args;
    args.pass = 2;
    for (auto _ : state) {
        // A new frame per iteration keeps earlier results from piling up on it; creating it is
        // part of the measured time.
        CThermoPtr frame = CThermo::Create(4, 4, CThermo::TypeTemperature);
        frame->SetAutomationState(automation);
        args.frame = frame;
        controller.OnFrameProcessed(nullptr, &args);
        benchmark::DoNotOptimize(NorvalyAutomationExtra::Of(frame.Get()));
    }
    controller.Stop();
    // The session holds a plain pointer to a local object, so it is taken back once the controller
    // has stopped.
    session->SetValueSource(nullptr);
    state.counters["frames_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // Iterations are divided by 30 before the rate is taken: 3,000 frames/s gives 100.
    state.counters["ratio_to_camera"] =
        benchmark::Counter(double(state.iterations()) / CameraFps, benchmark::Counter::kIsRate);
}

} // namespace

// At 3,000 frames/s one iteration takes about 333 microseconds.
BENCHMARK(MeasurementOutputsPerFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
