// bench-libs: calvetro_document
// Opens large single images (4096 x 4096 by default; ".irt" raw signal and float TIFF) and reports
// the time and the heap memory per pixel: the peak while opening and what stays held afterwards.
//   load     - the file read and decoded (CNorvaly::LoadImage), as a frame loads when first needed;
//   display  - then what a picture window adds: its own copy of the frame, the working and result
//              arrays, and the automatic range;
//   document - the program's own opening road: the image document service makes the document with
//              its frame and view, settles the workflow and shows the first frame. Beside the heap
//              it reports the process's resident peak per pixel (the growth over the resident size
//              before the open, and the whole program's peak), the pictures shown and the
//              whole-frame value computations the open made.
//   process  - the same open in a fresh process of its own (this benchmark started again with
//              "--open-document <file>"), set up as the program sets itself up: its resident peak
//              over its whole life is the program's peak as a whole, free of what the other
//              benchmarks of this run left in the heap. It reports that peak per pixel and its
//              growth over the resident size just before the open.
// Heap bytes are counted by wrapping the C allocator of this program (every operator new, Qt and
// libtiff allocation goes through it), so the figures do not depend on what the system reclaims.
#include "app/AppMessageSubscriber.h"
#include "app/AppMessageTypes.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocService.h"
#include "document/ThermoDocTemplate.h"
#include "platform/dravune/MemoryTuning.h"
#include "platform/framework/MdiChildFrameBase.h"
#include "platform/framework/MdiFrame.h"
#include "platform/framework/View.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CPreloadImage.h"
#include "platform/norvaly/SyntheticScenes.h"
#include "platform/norvaly/ThermoTiff.h"
#include "platform/norvaly/WholeFrameComputations.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <utility>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CALVETRO_BENCH_COUNT_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define CALVETRO_BENCH_COUNT_HEAP 0
#endif
#endif
#ifndef CALVETRO_BENCH_COUNT_HEAP
#define CALVETRO_BENCH_COUNT_HEAP 1
#endif

namespace {

std::atomic<long long> g_heapNow{0};
std::atomic<long long> g_heapPeak{0};

void Counted(void* block)
{
    if (!block)
        return;
    const long long now = g_heapNow += static_cast<long long>(malloc_usable_size(block));
    long long peak = g_heapPeak.load(std::memory_order_relaxed);
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void Uncounted(void* block)
{
    if (block)
        g_heapNow -= static_cast<long long>(malloc_usable_size(block));
}

} // namespace

#if CALVETRO_BENCH_COUNT_HEAP
// glibc's own entry points, which the wrappers below forward to.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);

void* malloc(std::size_t size)
{
    void* block = __libc_malloc(size);
    Counted(block);
    return block;
}
void* calloc(std::size_t count, std::size_t size)
{
    void* block = __libc_calloc(count, size);
    Counted(block);
    return block;
}
void* realloc(void* block, std::size_t size)
{
    const long long before = block ? static_cast<long long>(malloc_usable_size(block)) : 0;
    void* moved = __libc_realloc(block, size);
    if (moved || size == 0) {
        g_heapNow -= before;
        Counted(moved);
    }
    return moved;
}
void* memalign(std::size_t alignment, std::size_t size)
{
    void* block = __libc_memalign(alignment, size);
    Counted(block);
    return block;
}
void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    void* block = memalign(alignment, size);
    if (!block)
        return 12; // ENOMEM
    *out = block;
    return 0;
}
void free(void* block)
{
    Uncounted(block);
    __libc_free(block);
}
}
#endif

using namespace tessaro;

namespace {

constexpr int Side = 4096;

// Heap in use and the peak since the last Reset, in bytes.
struct HeapWatch
{
    long long start = 0;
    void Reset()
    {
        start = g_heapNow.load();
        g_heapPeak = start;
    }
    long long Peak() const { return g_heapPeak.load() - start; }
    long long Held() const { return g_heapNow.load() - start; }
};

const QString& TestFile(const char* name)
{
    static QTemporaryDir dir;
    static const QString irt = [] {
        const QString path = dir.filePath(QStringLiteral("large.irt"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(CNorvaly::EncodeImageFile(*SyntheticScenes::CircuitBoard(Side, Side)));
        return path;
    }();
    static const QString tiff = [] {
        const QString path = dir.filePath(QStringLiteral("large.tif"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(ThermoTiff::Write(*SyntheticScenes::TemperatureGradient(Side, Side)));
        return path;
    }();
    return QLatin1String(name) == QLatin1String("irt") ? irt : tiff;
}

void Report(benchmark::State& state, long long peak, long long held)
{
    const double pixels = double(Side) * Side;
    state.counters["peak_B_per_px"] = double(peak) / pixels;
    state.counters["held_B_per_px"] = double(held) / pixels;
    state.counters["peak_MB"] = double(peak) / (1024.0 * 1024.0);
}

// Runs `step` once per iteration on a fresh heap count and reports the peak and what is still
// held while the step's result is alive.
template <typename Step>
void MeasureHeap(benchmark::State& state, Step step)
{
    HeapWatch heap;
    long long peak = 0;
    long long held = 0;
    for (auto _ : state) {
        heap.Reset();
        const auto kept = step();
        peak = heap.Peak();
        held = heap.Held();
        benchmark::DoNotOptimize(kept);
    }
    Report(state, peak, held);
}

void BM_Load(benchmark::State& state, const char* kind)
{
    const CString path(TestFile(kind));
    MeasureHeap(state, [&path] { return CNorvaly::LoadImage(path); });
}

// What opening an image into a picture window does with the frame (the document layer's steps,
// repeated here so that the benchmark needs the image library only).
void BM_OpenForDisplay(benchmark::State& state, const char* kind)
{
    const CString path(TestFile(kind));
    MeasureHeap(state, [&path] {
        CPreloadImagePtr frame = CPreloadImage::CreateSingleImage(path);
        CThermoPtr picture = frame->GetThermo()->Clone(false, true);
        picture->AllocTemps(true, true);
        double min = 0.0;
        double max = 0.0;
        picture->GetRange(CThermo::RangeValues, min, max, true);
        return std::make_pair(frame, picture);
    });
}

// The process's resident size now and its peak since the last ResetResidentPeak, in bytes.
long long ResidentBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

void ResetResidentPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Counts the pictures shown while it lives.
class PictureCounter : public AppMessageSubscriber
{
public:
    PictureCounter() : AppMessageSubscriber(AppMessageList::Last) { SetEnabled(1); }
    void OnAppMessage(const AppMessage& message) override
    {
        pictures += message.type == AppMsg::CurrentPictureChanged ? 1 : 0;
    }
    int pictures = 0;
};

// The Qt application (offscreen) and the image library with the window makers of the image
// template, set up before anything that needs them.
struct OpeningRoadSetUp
{
    OpeningRoadSetUp()
    {
        static int argc = 1;
        static char name[] = "bench_image_open";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static QApplication application(argc, argv);
        }
        if (!CNorvaly::IsInitialized())
            CNorvaly::Initialize();
        ThermoDocTemplate::SetWindowFactories([] { return std::make_unique<MdiChildFrameBase>(); },
                                              [] { return std::make_unique<View>(); });
    }
    ~OpeningRoadSetUp() { ThermoDocTemplate::SetWindowFactories(nullptr, nullptr); }
    OpeningRoadSetUp(const OpeningRoadSetUp&) = delete;
    OpeningRoadSetUp& operator=(const OpeningRoadSetUp&) = delete;
};

// The program's opening road without its windows on screen: a main frame and the image template
// with the document service that opens images into it.
struct OpeningRoad
{
    OpeningRoad() { docTemplate.SetMdiFrame(&mainFrame); }

    bool Open(const CString& path)
    {
        return service.LoadImages({CPreloadImage::CreateSingleImage(path)}) ==
               ImageDocumentService::LoadResult::Loaded;
    }

    OpeningRoadSetUp setUp; // first: made before and gone after the windows and the template
    MdiFrame mainFrame;
    ThermoDocTemplate docTemplate;
    ThermoDocService service{&docTemplate};
};

void BM_OpenDocument(benchmark::State& state, const char* kind)
{
    OpeningRoad road;
    ThermoDocService& service = road.service;
    const CString path(TestFile(kind));
    HeapWatch heap;
    long long peak = 0;
    long long held = 0;
    long long residentGrowth = 0;
    long long residentPeak = 0;
    int pictures = 0;
    std::uint64_t computations = 0;
    for (auto _ : state) {
        const long long residentBefore = ResidentBytes("VmRSS:");
        ResetResidentPeak();
        heap.Reset();
        PictureCounter counter;
        const std::uint64_t before = WholeFrameComputations::Get();
        if (!road.Open(path)) {
            state.SkipWithError("the image did not open");
            break;
        }
        computations = WholeFrameComputations::Get() - before;
        pictures = counter.pictures;
        peak = heap.Peak();
        held = heap.Held();
        residentPeak = ResidentBytes("VmHWM:");
        residentGrowth = residentPeak - residentBefore;
        state.PauseTiming();
        service.CloseDocument();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    Report(state, peak, held);
    const double pixels = double(Side) * Side;
    state.counters["rss_peak_growth_B_per_px"] = double(residentGrowth) / pixels;
    state.counters["rss_peak_B_per_px"] = double(residentPeak) / pixels;
    state.counters["pictures"] = pictures;
    state.counters["frame_computations"] = double(computations);
}

constexpr char OpenDocumentArgument[] = "--open-document";

// The child's side: sets itself up as the program does (the allocator first, as the program's
// main does), opens the file and prints its resident size just before the open and its peak over
// its whole life, in bytes: "<before> <peak>". Exit code 0 when the image opened.
int OpenDocumentInThisProcess(const char* file)
{
    TuneAllocatorForLargeImages();
    OpeningRoad road;
    const long long before = ResidentBytes("VmRSS:");
    if (!road.Open(CString(file)))
        return 1;
    std::printf("%lld %lld\n", before, ResidentBytes("VmHWM:"));
    std::fflush(stdout);
    road.service.CloseDocument();
    return 0;
}

void BM_OpenDocumentInOwnProcess(benchmark::State& state, const char* kind)
{
    const QString path = TestFile(kind);
    long long before = 0;
    long long peak = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QStringLiteral("/proc/self/exe"), {QString::fromLatin1(OpenDocumentArgument), path});
        if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0) {
            state.SkipWithError("the image did not open in the child process");
            break;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        before = figures.value(0).toLongLong();
        peak = figures.value(1).toLongLong();
    }
    const double pixels = double(Side) * Side;
    state.counters["rss_peak_B_per_px"] = double(peak) / pixels;
    state.counters["rss_peak_growth_B_per_px"] = double(peak - before) / pixels;
    state.counters["rss_before_MB"] = double(before) / (1024.0 * 1024.0);
}

BENCHMARK_CAPTURE(BM_Load, irt, "irt")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Load, tiff, "tif")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_OpenForDisplay, irt, "irt")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_OpenForDisplay, tiff, "tif")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_OpenDocument, tiff, "tif")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_OpenDocumentInOwnProcess, tiff, "tif")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], OpenDocumentArgument) == 0)
        return OpenDocumentInThisProcess(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
