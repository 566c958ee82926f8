// The pixel filters over whole frames (640 x 480 and 1024 x 768), each beside the OpenCV operation
// that does the same work on the same frame, single-threaded on both sides; prints the times and
// the ratio (filter time / OpenCV time). Both work on 32-bit floats (the memory filter keeps a
// loaded or exchanged frame in floats and its sums in doubles, so its adding and subtracting go
// beside OpenCV's accumulate into doubles, of the frame or of the negated frame; rows marked
// "float sums" give the same times beside OpenCV's add and subtract of floats).
// Each row names the OpenCV work it is compared with. The median rows are no comparison: the
// filter's whole-frame median is the separable approximation (the median of the column medians),
// OpenCV's medianBlur the exact median of the window, and the two differ on many pixels; they show
// OpenCV's time beside ours without a ratio.
// Then the subtraction of a reference image file from a 1280 x 1024 frame (the reference read
// through the current document's reference-image cache) beside OpenCV's subtract.
// Each filter runs as one step in the middle of an image run: it reads the working array and writes
// its output once, into the result array, which the filter list then takes as the working array
// (the last filter of a run also writes the working array back while its rows are in the cache).
// A row's filter and its counterpart take turns in three segments of runs, and each side's time is
// the median of its runs.
// Each filter's row also gives the bytes per pixel it moves over the run's arrays (reads and
// writes of the working, result, memory and reference arrays) and the rate that makes, beside the
// machine's copy bandwidth measured first (memcpy of a buffer far larger than the caches, bytes
// read plus bytes written): a filter near that rate is bound by its bytes, not its arithmetic.
// The kernels run the widest vector clone the processor offers; a second argument caps the level
// ("baseline", "avx2") to compare the clones on the same machine.
// With "writeback" the steps also write the working array back, as the last filter of a run does
// (and as every filter did before the list exchanged the arrays), to compare the two on one machine.
// Usage: bench_pixel_filters [repetitions [baseline|avx2|widest [writeback]]]
#include "corrections/AnaFilterSubtraction.h"
#include "document/ThermoDoc.h"
#include "filters/AnaFilterAverage.h"
#include "filters/AnaFilterConvolution.h"
#include "filters/AnaFilterList.h"
#include "filters/AnaFilterMedian.h"
#include "filters/AnaFilterMemory.h"
#include "filters/AnaFilterMorphology.h"
#include "filters/FilterApplyContext.h"
#include "filters/FilterOutsideAccess.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/DefaultInitAllocator.h"
#include "platform/norvaly/VectorClones.h"

#include <QApplication>
#include <QTemporaryDir>

#include <oneapi/tbb/global_control.h>

#ifdef CALVETRO_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace tessaro;

namespace {

using Clock = std::chrono::steady_clock;

// One side of a row: `prepare` runs before each call of `run`, outside the time.
struct Timed
{
    std::function<void()> prepare = [] {};
    std::function<void()> run;
};

// The median times of `repetitions` calls of each side, in milliseconds; `theirs` may be empty
// (-1). The two sides take turns in three segments (ours, theirs, ours, ...), each after an
// untimed call: on a machine whose speed drifts over seconds, both sides see the same spells,
// while within a segment a side's inputs stay as warm as in back-to-back calls.
std::pair<double, double> AlternatingMedians(int repetitions, const Timed& ours, const Timed& theirs)
{
    constexpr int Segments = 3;
    std::vector<double> times[2];
    const Timed* sides[2] = {&ours, &theirs};
    for (int segment = 0; segment < Segments; ++segment) {
        const int calls = (repetitions + Segments - 1 - segment) / Segments;
        for (int side = 0; side < 2; ++side) {
            const Timed& timed = *sides[side];
            if (!timed.run)
                continue;
            timed.prepare();
            timed.run(); // warm-up
            for (int i = 0; i < calls; ++i) {
                timed.prepare();
                const auto start = Clock::now();
                timed.run();
                times[side].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
        }
    }
    const auto median = [](std::vector<double>& values) {
        if (values.empty())
            return -1.0;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    return {median(times[0]), median(times[1])};
}

// A thermal-looking frame: a warm blob over a gradient, with sensor noise.
std::vector<float> Scene(int width, int height)
{
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.3f);
    std::vector<float> values(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float dx = float(x - width / 2) / float(width);
            const float dy = float(y - height / 3) / float(height);
            values[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                20.0f + 10.0f * float(x) / float(width) + 40.0f / (1.0f + 40.0f * (dx * dx + dy * dy)) +
                noise(random);
        }
    return values;
}

struct Row
{
    std::string name;
    std::string nearest;        // the OpenCV work of the row
    double bytesPerPixel = 0.0; // moved by the filter over the run's arrays
    double ours = 0.0;
    double theirs = -1.0; // < 0: no OpenCV counterpart
    double pixels = 0.0;
    bool sameWork = true; // false: the counterpart computes something else, shown without a ratio
};

// Bytes per pixel of the run's arrays (pixel values; the memory's sums in doubles): a neighbourhood filter
// reads the working array and writes the result and working arrays; the memory actions read and
// write the memory, and only the exchange writes an output.
constexpr double kValue = double(sizeof(PixelValue));
constexpr double kMemoryValue = double(sizeof(double));
constexpr double kNeighbourhoodBytes = 3 * kValue;
// working in, memory (a frame of floats) out: the values are passed on without a write
constexpr double kMemoryLoadBytes = 2 * kValue;
constexpr double kMemoryUpdateBytes = kValue + 2 * kMemoryValue; // working and memory in, memory out
// the same with the memory read too, and the working array takes the output
constexpr double kMemorySwapBytes = 5 * kValue;
constexpr double kSubtractionBytes = 3 * kValue; // working and reference in, result out

// The copy bandwidth in GB/s (bytes read plus bytes written), the best of a few copies of 256 MB.
double CopyBandwidth()
{
    const std::size_t bytes = std::size_t(256) << 20;
    std::vector<char> from(bytes, 1);
    std::vector<char> to(bytes, 0);
    double best = 0.0;
    // The copies are read afterwards, so the compiler cannot leave them out.
    volatile char seen = 0;
    for (int i = 0; i < 5; ++i) {
        from[std::size_t(i) * 4099] = char(i);
        const auto start = Clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        seen = char(seen + to[std::size_t(i) * 4099]);
        best = std::max(best, 2.0 * double(bytes) / seconds / 1e9);
    }
    return best;
}

class FrameRun
{
public:
    FrameRun(int width, int height, const std::vector<float>& frame, bool writeBack)
        : m_width(width), m_height(height), m_writeBack(writeBack), m_source(frame.begin(), frame.end()),
          m_working(m_source.size()), m_result(m_source.size()), m_image(CThermo::Create(width, height))
    {}

    // The filter's image step as the timed side of a row. Without write-back a step leaves the
    // working array alone: it holds the source from the start, and the step's inputs are as warm as
    // OpenCV's. With write-back it is refilled before each step.
    Timed Step(AnaFilter& filter)
    {
        std::copy(m_source.begin(), m_source.end(), m_working.begin());
        Timed timed;
        if (m_writeBack)
            timed.prepare = [this] { std::copy(m_source.begin(), m_source.end(), m_working.begin()); };
        timed.run = [this, &filter] {
            filter.ApplyImage(m_working.data(), m_result.data(), m_writeBack, m_width, m_height, m_context);
        };
        return timed;
    }

private:
    int m_width;
    int m_height;
    bool m_writeBack;
    // The arrays of an image's run, in the storage an image keeps them in.
    using Array = std::vector<PixelValue, DefaultInitAllocator<PixelValue>>;
    Array m_source;
    Array m_working;
    Array m_result;
    CThermoPtr m_image;
    FilterWorkspace m_workspace;
    AnaFilterList m_list{&m_workspace};
    FilterOutsideAccessNull m_access;
    FilterApplyContext m_context{m_list, nullptr, *m_image, 0, m_workspace, m_access};
};

convolution_kernel Gaussian5()
{
    const int taps[5] = {1, 4, 6, 4, 1};
    convolution_kernel kernel;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            kernel.weights[r][c] = taps[r] * taps[c];
    kernel.divisor = 256.0;
    return kernel;
}

convolution_kernel Sharpen3()
{
    convolution_kernel kernel;
    const int weights[3][3] = {{0, -1, 0}, {-1, 5, -1}, {0, -1, 0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            kernel.weights[r + 1][c + 1] = weights[r][c];
    kernel.divisor = 1.0;
    return kernel;
}

template <class Filter>
CRefcountPtr<Filter> Morphology(int size)
{
    CRefcountPtr<Filter> filter(new Filter(Filter::GetClassInfo()));
    StructItem element;
    element.size = size;
    filter->SetElement(element);
    return filter;
}

std::vector<Row> Measure(int width, int height, int repetitions, bool writeBack)
{
    const std::vector<float> frame = Scene(width, height);
    FrameRun run(width, height, frame, writeBack);
    std::vector<Row> rows;
    std::vector<CRefcountPtr<AnaFilter>> filters; // each row's filter
    const double pixels = double(width) * double(height);
    // A step that writes its output once leaves the working array alone.
    const double neighbourhoodBytes = writeBack ? kNeighbourhoodBytes : kNeighbourhoodBytes - kValue;
    const auto add = [&](const std::string& name, const std::string& nearest, CRefcountPtr<AnaFilter> filter,
                         double bytesPerPixel = -1.0) {
        if (bytesPerPixel < 0.0)
            bytesPerPixel = neighbourhoodBytes;
        rows.push_back({name, nearest, bytesPerPixel, -1.0, -1.0, pixels});
        filters.push_back(std::move(filter));
    };
    for (int rate : {3, 5})
        add("averaging " + std::to_string(rate) + "x" + std::to_string(rate), "blur",
            CRefcountPtr<AnaFilter>(new AnaFilterAverage(AnaFilterAverage::GetClassInfo(), rate)));
    for (const auto& [name, kernel] : {std::pair{"convolution 3x3 sharpen", Sharpen3()},
                                       std::pair{"convolution 5x5 gaussian", Gaussian5()}}) {
        CRefcountPtr<AnaFilterConvolution> convolution(
            new AnaFilterConvolution(AnaFilterConvolution::GetClassInfo()));
        convolution->SetKernel(kernel, "bench");
        add(name, "filter2D", convolution);
    }
    for (int size : {3, 5, 7}) {
        add("median " + std::to_string(size) + "x" + std::to_string(size), size < 7 ? "medianBlur" : "",
            CRefcountPtr<AnaFilter>(new AnaFilterMedian(AnaFilterMedian::GetClassInfo(), size)));
        rows.back().sameWork = false;
    }
    for (int size : {3, 5}) {
        add("dilation " + std::to_string(size) + "x" + std::to_string(size), "dilate",
            Morphology<AnaFilterDilation>(size));
        add("erosion " + std::to_string(size) + "x" + std::to_string(size), "erode",
            Morphology<AnaFilterErosion>(size));
    }
    for (const auto& [name, action, nearest, bytes] :
         {std::tuple{"memory plus", MemoryAction::Plus, "accumulate", kMemoryUpdateBytes},
          std::tuple{"memory minus", MemoryAction::Minus, "accumulate-", kMemoryUpdateBytes},
          std::tuple{"memory load", MemoryAction::Load, "copyTo", kMemoryLoadBytes},
          std::tuple{"memory swap", MemoryAction::Swap, "", kMemorySwapBytes}})
        add(name, nearest,
            CRefcountPtr<AnaFilter>(new AnaFilterMemory(AnaFilterMemory::GetClassInfo(), int(action))),
            bytes);
    // The memory's sums are doubles: their counterparts sum into doubles too (accumulate, and
    // subtract with a double result). Beside them the same filters against float sums, which move
    // 12 bytes a pixel to the memory's 20.
    for (const auto& [name, nearest] :
         {std::pair{"memory plus", "add"}, std::pair{"memory minus", "subtract"}})
        for (std::size_t i = 0, count = rows.size(); i < count; ++i)
            if (rows[i].name == name)
                add(std::string(name) + " (float sums)", nearest, filters[i], rows[i].bytesPerPixel);

    // Each row's counterpart; empty where OpenCV has none (or the bench was built without it).
    std::function<std::function<void()>(const Row&)> counterpart = [](const Row&) {
        return std::function<void()>();
    };
#ifdef CALVETRO_BENCH_OPENCV
    cv::Mat source(height, width, CV_32F, const_cast<float*>(frame.data()));
    cv::Mat target(height, width, CV_32F);
    cv::Mat memory = cv::Mat::zeros(height, width, CV_32F);
    cv::Mat sums = cv::Mat::zeros(height, width, CV_64F);
    // The memory's subtraction reads a frame of floats and the sums in doubles and writes the sums:
    // accumulate of the frame negated once beforehand (outside the time) moves the same bytes in the
    // same types and leaves the same sums.
    cv::Mat negated;
    cv::multiply(source, cv::Scalar(-1.0), negated);
    // The kernel's own size: the filter skips nothing of a 3x3 kernel, and OpenCV's filter2D works
    // a 3x3 kernel as such, not padded to 5x5.
    const auto kernelMat = [](const convolution_kernel& kernel, int size) {
        const int offset = (5 - size) / 2;
        cv::Mat mat(size, size, CV_32F);
        for (int r = 0; r < size; ++r)
            for (int c = 0; c < size; ++c)
                mat.at<float>(r, c) = float(kernel.weights[r + offset][c + offset] / kernel.divisor);
        return mat;
    };
    const cv::Mat sharpen = kernelMat(Sharpen3(), 3);
    const cv::Mat gaussian = kernelMat(Gaussian5(), 5);
    counterpart = [&](const Row& row) -> std::function<void()> {
        const int size = row.name.find("5x5") != std::string::npos ? 5 : 3;
        if (row.nearest == "blur")
            return [&, size] { cv::blur(source, target, cv::Size(size, size)); };
        if (row.nearest == "filter2D")
            return [&, size] { cv::filter2D(source, target, -1, size == 5 ? gaussian : sharpen); };
        if (row.nearest == "medianBlur")
            return [&, size] { cv::medianBlur(source, target, size); };
        if (row.nearest == "dilate")
            return [&, size] { cv::dilate(source, target, cv::Mat::ones(size, size, CV_8U)); };
        if (row.nearest == "erode")
            return [&, size] { cv::erode(source, target, cv::Mat::ones(size, size, CV_8U)); };
        if (row.nearest == "add")
            return [&] { cv::add(memory, source, memory); };
        if (row.nearest == "subtract")
            return [&] { cv::subtract(memory, source, memory); };
        if (row.nearest == "accumulate")
            return [&] { cv::accumulate(source, sums); };
        if (row.nearest == "accumulate-")
            return [&] { cv::accumulate(negated, sums); };
        if (row.nearest == "copyTo")
            return [&] { source.copyTo(memory); };
        return {};
    };
#endif
    for (std::size_t i = 0; i < rows.size(); ++i)
        std::tie(rows[i].ours, rows[i].theirs) =
            AlternatingMedians(repetitions, run.Step(*filters[i]), Timed{[] {}, counterpart(rows[i])});
    return rows;
}

// The subtraction filter with a reference file of the frame's size, beside cv::subtract of the
// same two frames. Needs a document: the filter reads its reference through the document's cache.
Row MeasureSubtraction(int width, int height, int repetitions, bool writeBack)
{
    Row row{"subtraction (file)", "subtract", writeBack ? kSubtractionBytes + kValue : kSubtractionBytes};
    row.pixels = double(width) * double(height);
    const std::vector<float> frame = Scene(width, height);
    std::vector<float> reference = frame;
    for (float& value : reference)
        value -= 1.5f;
    // The document shows the frame: a reference is taken only when it fits the shown image.
    ThermoDoc document;
    CThermoPtr shown = CThermo::Create(width, height, CThermo::TypeTemperature);
    shown->SetSourceParameters(shown->GetCorrectParameterSet());
    std::copy(frame.begin(), frame.end(), shown->SourceTemperatures());
    document.ShowLiveImage(CPreloadImagePtr(CPreMemoryImage::Create(shown)), 1);
    QTemporaryDir dir;
    CThermoPtr image = CThermo::Create(width, height, CThermo::TypeTemperature);
    image->SetSourceParameters(image->GetCorrectParameterSet());
    std::copy(reference.begin(), reference.end(), image->SourceTemperatures());
    const CString path(dir.filePath(QStringLiteral("reference.irt")));
    CString error;
    if (!CNorvaly::Save(*image, path, nullptr, error)) {
        std::fprintf(stderr, "cannot write the reference image: %s\n", error.GetString());
        row.ours = -1.0;
        return row;
    }
    CompositeSubtractParams params;
    params.common.source = SubtractParams::SourceFile;
    params.common.image_path = path;
    CRefcountPtr<AnaFilterSubtraction> filter(
        new AnaFilterSubtraction(AnaFilterSubtraction::GetClassInfo(), params));
    if (!filter->IsNonRadiometric()) {
        std::fprintf(stderr, "the subtraction filter took no reference image\n");
        row.ours = -1.0;
        return row;
    }
    FrameRun run(width, height, frame, writeBack);
    Timed theirs;
#ifdef CALVETRO_BENCH_OPENCV
    cv::Mat source(height, width, CV_32F, const_cast<float*>(frame.data()));
    cv::Mat subtrahend(height, width, CV_32F, reference.data());
    cv::Mat target(height, width, CV_32F);
    theirs.run = [&] { cv::subtract(source, subtrahend, target); };
#endif
    std::tie(row.ours, row.theirs) = AlternatingMedians(repetitions, run.Step(*filter), theirs);
    return row;
}

void PrintRow(const Row& row)
{
    // The rate of the filter's bytes, GB/s.
    const double rate = row.ours > 0.0 ? row.bytesPerPixel * row.pixels / (row.ours * 1e-3) / 1e9 : 0.0;
    if (row.theirs > 0.0 && row.sameWork)
        std::printf("%-26s %-24s %10.3f %10.3f %8.2f %6.0f %8.2f\n", row.name.c_str(), row.nearest.c_str(),
                    row.ours, row.theirs, row.ours / row.theirs, row.bytesPerPixel, rate);
    else if (row.theirs > 0.0)
        std::printf("%-26s %-24s %10.3f %10.3f %8s %6.0f %8.2f\n", row.name.c_str(),
                    (row.nearest + " (other algo)").c_str(), row.ours, row.theirs, "n/a", row.bytesPerPixel,
                    rate);
    else
        std::printf("%-26s %-24s %10.3f %10s %8s %6.0f %8.2f\n", row.name.c_str(),
                    row.nearest.empty() ? "-" : row.nearest.c_str(), row.ours, "-", "-", row.bytesPerPixel,
                    rate);
}

} // namespace

int main(int argc, char** argv)
{
    // The document behind the subtraction needs an application object; nothing is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    CNorvaly::Initialize();
    const int repetitions = argc > 1 ? std::max(3, std::atoi(argv[1])) : 31;
    const std::string capName = argc > 2 ? argv[2] : "";
    const bool writeBack = argc > 3 && std::string(argv[3]) == "writeback";
    const VectorLevelCap cap(capName == "baseline" ? VectorLevel::Baseline
                             : capName == "avx2"   ? VectorLevel::Avx2
                                                   : VectorLevel::Avx512);
    // Both sides on one thread: the filters' row loops and OpenCV's own parallel loops.
    tbb::global_control oneThread(tbb::global_control::max_allowed_parallelism, 1);
#ifdef CALVETRO_BENCH_OPENCV
    cv::setNumThreads(0);
    std::printf("OpenCV %s, single-threaded; median of %d runs\n", CV_VERSION, repetitions);
#else
    std::printf("built without OpenCV: filter times only; median of %d runs\n", repetitions);
#endif
    std::printf("filter kernels: %s clones; %s\n", VectorLevelName(ActiveVectorLevel()),
                writeBack ? "each step also writes the working array back"
                          : "each step writes its output once");
    std::printf("copy bandwidth %.2f GB/s (read + written)\n", CopyBandwidth());
    std::printf("%-26s %-24s %10s %10s %8s %6s %8s\n", "filter", "OpenCV work", "filter ms", "OpenCV ms",
                "ratio", "B/px", "GB/s");
    std::printf("(accumulate-: accumulate of the negated frame; other algo: a different result, no ratio)\n");
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1024, 768}}) {
        std::printf("-- %d x %d\n", width, height);
        for (const Row& row : Measure(width, height, repetitions, writeBack))
            PrintRow(row);
    }
    std::printf("-- 1280 x 1024\n");
    PrintRow(MeasureSubtraction(1280, 1024, repetitions, writeBack));
    CNorvaly::Terminate();
    return 0;
}
