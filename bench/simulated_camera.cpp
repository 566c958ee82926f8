// bench-libs: calvetro_zentaro calvetro_norvaly calvetro_dravune calvetro_framework
// The simulated camera's frame production at 640 x 512 and 1280 x 1024: how many frames per second
// the scene renders on one core (SimulatedFrame), and the rate it sustains when delivering at 60
// frames/s through the frame buffer to a reading message thread (SimulatedCameraAt60fps).
#include "platform/dravune/MessageThread.h"
#include "platform/zentaro/SimulatedScene.h"
#include "platform/zentaro/SimulatedThermoSource.h"
#include "platform/zentaro/ThermoFrameBuffer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

using namespace tessaro;

namespace {

// Both benchmarks take their frame size from this table, using the range argument as the row. The
// first renders in a loop on the calling thread. The second chains a source, a frame buffer and a
// reader on its own message thread: the source fills the buffer, and the buffer's message makes
// the reader drain it. The reader is running and registered before acquisition starts, and the
// counters are read once both ends have stopped.
constexpr int Sizes[][2] = {{640, 512}, {1280, 1024}};

void SimulatedFrame(benchmark::State& state)
{
    const int width = Sizes[state.range(0)][0];
    const int height = Sizes[state.range(0)][1];
    // Built before the loop, so only Render is timed; the growing index asks for a new frame each
    // pass.
    const SimulatedScene scene(SimulatedSceneSettings{width, height, 1, 30.0, 0.15});
    std::uint64_t index = 0;
    for (auto _ : state) {
        CThermoPtr frame = scene.Render(index++);
        benchmark::DoNotOptimize(frame->RawData());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height) + " frames/s = items/s");
}
BENCHMARK(SimulatedFrame)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// Reads every announced frame, as the live-frame worker does.
class Reader : public MessageThreadRoutine
{
public:
    explicit Reader(ThermoFrameBuffer& buffer) : m_buffer(buffer) {}
    void OnThreadMessage(const ThreadMessage& message) override
    {
        if (message.message == ThermoFrameBuffer::MessageFramesReady)
            while (m_buffer.ReadNextFrame())
                ++frames;
    }
    std::atomic<int> frames{0};

private:
    // Held by reference, so the buffer must outlive the reader; the benchmark declares it first
    // and it is therefore destroyed last.
    ThermoFrameBuffer& m_buffer;
};

void SimulatedCameraAt60fps(benchmark::State& state)
{
    const int width = Sizes[state.range(0)][0];
    const int height = Sizes[state.range(0)][1];
    for (auto _ : state) {
        ThermoFrameBuffer buffer;
        buffer.Reset(60.0);
        Reader reader(buffer);
        MessageThread thread(reader);
        thread.StartThread();
        buffer.SetNotifyThread(thread.ThreadId());
        SimulatedThermoSource source;
        source.Connect({{"Width", CString(std::to_string(width).c_str())},
                        {"Height", CString(std::to_string(height).c_str())}},
                       0);
        const auto start = std::chrono::steady_clock::now();
        source.StartAcquisition(buffer);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        source.StopAcquisition();
        // Measured after StopAcquisition, so the time spent stopping counts too: 120 frames
        // written in 2.01 s give 59.7 frames/s.
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        thread.StopThread();
        unsigned written = 0, read = 0, dropped = 0;
        buffer.GetStats(written, read, dropped);
        state.counters["delivered_fps"] = double(written) / seconds;
        state.counters["dropped"] = double(dropped);
    }
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height) + " at 60 frames/s");
}
// The library sizes runs by processor time, which a sleeping loop hardly uses, so the count is
// fixed at one.
BENCHMARK(SimulatedCameraAt60fps)->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
