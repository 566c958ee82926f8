#include "platform/norvaly/CHistogram.h"

#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/DefaultInitAllocator.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/ParallelRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// The lane helpers below pass 32-byte vectors by value. They are always inlined into the kernels,
// the AVX clone included, so no vector crosses a call between code of different vector levels.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace tessaro {

namespace {

// A pixel value (float) or a double: the marker of its own type is left out.
template <typename T>
bool Accepts(T value, const HistogramModifiers& modifiers)
{
    if (IsNoValue(value) || std::isnan(value))
        return false;
    return !(modifiers.flags & 1) || value >= modifiers.lowerLimit;
}

// Areas with fewer pixels are reduced and binned on the calling thread.
constexpr std::int64_t SerialBinningArea = 65536;

// The bin of a position counted in bins from the first one's start. A NaN position (a value at an
// infinite end of an infinite range) and anything before the first bin go into it, anything beyond
// the last into that one. The position is bounded before it is converted: converting NaN or a value
// outside int's range is undefined.
inline int BinOfPosition(double position, int binCount)
{
    // Two selections, without a branch: the loops over many values stay vectorised (compares and
    // blends).
    const double last = double(binCount - 1);
    const double fromFirst = 0.0 < position ? position : 0.0;
    return static_cast<int>(fromFirst < last ? fromFirst : last);
}

int BinOf(double value, double min, double width, int binCount)
{
    if (!(width > 0.0))
        return 0;
    return BinOfPosition((value - min) / width * binCount, binCount);
}

} // namespace

void CHistogram::Moments::Merge(const Moments& other)
{
    if (other.count == 0)
        return;
    if (count == 0) {
        *this = other;
        return;
    }
    const double total = static_cast<double>(count + other.count);
    const double delta = other.mean - mean;
    mean += delta * static_cast<double>(other.count) / total;
    m2 += other.m2 + delta * delta * static_cast<double>(count) * static_cast<double>(other.count) / total;
    count += other.count;
    min = std::min(min, other.min);
    max = std::max(max, other.max);
}

namespace {

// Accepted values of an area, as the pixel values they are (widened to doubles exactly as the
// moments and bins read them: half the memory of doubles); entries past those written are never
// read.
using AcceptedValues = std::vector<PixelValue, DefaultInitAllocator<PixelValue>>;

// Eight lanes of doubles: the sums of a block run in eight partial sums, one per lane. The lanes
// are held in vectors of the processor's width (two doubles for SSE2, four for AVX), so that the
// compiler keeps them in registers: a vector wider than the registers is split, and its
// comparisons were taken apart lane by lane through the stack. Every operation is per lane, so
// the grouping never changes a bit.
constexpr std::size_t MomentLanes = 8;
typedef double Double2 __attribute__((vector_size(2 * sizeof(double))));
typedef double Double4 __attribute__((vector_size(4 * sizeof(double))));
typedef PixelValue Pixel2 __attribute__((vector_size(2 * sizeof(PixelValue))));
typedef PixelValue Pixel4 __attribute__((vector_size(4 * sizeof(PixelValue))));

template <class Group>
struct PixelGroupOf;
template <>
struct PixelGroupOf<Double2>
{
    using Type = Pixel2;
};
template <>
struct PixelGroupOf<Double4>
{
    using Type = Pixel4;
};

template <class Group>
struct LaneValues
{
    static constexpr std::size_t Width = sizeof(Group) / sizeof(double);
    static constexpr std::size_t Groups = MomentLanes / Width;
    Group groups[Groups];

    [[gnu::always_inline]] static LaneValues Splat(double value)
    {
        LaneValues lanes;
        for (Group& group : lanes.groups)
            group = Group{} + value;
        return lanes;
    }
    [[gnu::always_inline]] double operator[](std::size_t lane) const
    {
        return groups[lane / Width][lane % Width];
    }
    [[gnu::always_inline]] void Set(std::size_t lane, double value)
    {
        groups[lane / Width][lane % Width] = value;
    }
};

// Per lane, the smaller (larger) of two values, as std::min (std::max) chooses.
template <class Group>
[[gnu::always_inline]] inline LaneValues<Group> Lower(const LaneValues<Group>& value,
                                                      const LaneValues<Group>& than)
{
    LaneValues<Group> lower;
    for (std::size_t g = 0; g < LaneValues<Group>::Groups; ++g)
        lower.groups[g] = value.groups[g] < than.groups[g] ? value.groups[g] : than.groups[g];
    return lower;
}
template <class Group>
[[gnu::always_inline]] inline LaneValues<Group> Higher(const LaneValues<Group>& value,
                                                       const LaneValues<Group>& than)
{
    LaneValues<Group> higher;
    for (std::size_t g = 0; g < LaneValues<Group>::Groups; ++g)
        higher.groups[g] = than.groups[g] < value.groups[g] ? value.groups[g] : than.groups[g];
    return higher;
}

// Eight values widened to doubles (exactly).
template <class Group>
[[gnu::always_inline]] inline LaneValues<Group> LoadLanes(const double* values)
{
    LaneValues<Group> lanes;
    std::memcpy(&lanes.groups, values, sizeof lanes.groups);
    return lanes;
}
template <class Group>
[[gnu::always_inline]] inline LaneValues<Group> LoadLanes(const PixelValue* values)
{
    using Pixels = typename PixelGroupOf<Group>::Type;
    LaneValues<Group> lanes;
    for (std::size_t g = 0; g < LaneValues<Group>::Groups; ++g) {
        Pixels pixels;
        std::memcpy(&pixels, values + g * LaneValues<Group>::Width, sizeof pixels);
        lanes.groups[g] = __builtin_convertvector(pixels, Group);
    }
    return lanes;
}

// The first `count` values of a group of eight, widened; the other lanes hold `fill` (the tail of
// a block).
template <class Group, typename T>
[[gnu::always_inline]] inline LaneValues<Group> LoadLanes(const T* values, std::size_t count, double fill)
{
    LaneValues<Group> lanes = LaneValues<Group>::Splat(fill);
    for (std::size_t lane = 0; lane < count; ++lane)
        lanes.Set(lane, values[lane]);
    return lanes;
}

template <class Group>
[[gnu::always_inline]] inline double SumLanes(const LaneValues<Group>& lanes)
{
    double sum = lanes[0];
    for (std::size_t lane = 1; lane < MomentLanes; ++lane)
        sum += lanes[lane];
    return sum;
}

template <class Group>
[[gnu::always_inline]] inline void AddLanes(LaneValues<Group>& to, const LaneValues<Group>& value)
{
    for (std::size_t g = 0; g < LaneValues<Group>::Groups; ++g)
        to.groups[g] += value.groups[g];
}

// The moments of a block: the extremes and the sum in one pass, the mean from the sum, then the
// deviations from that mean and their squares in a second pass; the sum of the deviations
// corrects the mean and the squares for the rounding of the first pass. No division per value,
// and the values are in the cache for the second pass (a block is a few rows). Multiplications
// and additions stay separate operations (no fused multiply-add), so every clone gives the same
// bits.
template <class Group, typename T>
[[gnu::always_inline]] inline CHistogram::Moments MomentsOf(const T* values, std::size_t count)
{
#if defined(__clang__)
#pragma clang fp contract(off)
#endif
    using Lanes = LaneValues<Group>;
    CHistogram::Moments moments;
    if (count == 0)
        return moments;
    const std::size_t whole = count - count % MomentLanes;
    const std::size_t tail = count - whole;
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    Lanes sum = Lanes::Splat(0.0);
    Lanes min = Lanes::Splat(Infinity);
    Lanes max = Lanes::Splat(-Infinity);
    const auto first = [&](const Lanes& value) {
        AddLanes(sum, value);
        min = Lower(value, min);
        max = Higher(value, max);
    };
    for (std::size_t i = 0; i < whole; i += MomentLanes)
        first(LoadLanes<Group>(values + i));
    if (tail) {
        AddLanes(sum, LoadLanes<Group>(values + whole, tail, 0.0));
        const Lanes forMin = LoadLanes<Group>(values + whole, tail, Infinity);
        const Lanes forMax = LoadLanes<Group>(values + whole, tail, -Infinity);
        min = Lower(forMin, min);
        max = Higher(forMax, max);
    }
    const double n = static_cast<double>(count);
    const double mean = SumLanes(sum) / n;
    Lanes deviations = Lanes::Splat(0.0);
    Lanes squares = Lanes::Splat(0.0);
    const auto second = [&](const Lanes& value) {
        for (std::size_t g = 0; g < Lanes::Groups; ++g) {
            const Group deviation = value.groups[g] - mean;
            deviations.groups[g] += deviation;
            squares.groups[g] += deviation * deviation;
        }
    };
    for (std::size_t i = 0; i < whole; i += MomentLanes)
        second(LoadLanes<Group>(values + i));
    if (tail)
        second(LoadLanes<Group>(values + whole, tail, mean)); // the filled lanes deviate by 0
    moments.count = static_cast<std::int64_t>(count);
    moments.min = min[0];
    moments.max = max[0];
    for (std::size_t lane = 1; lane < MomentLanes; ++lane) {
        moments.min = std::min(moments.min, min[lane]);
        moments.max = std::max(moments.max, max[lane]);
    }
    // Equal values have their value as mean and no spread, exactly.
    if (moments.min == moments.max) {
        moments.mean = moments.min;
        return moments;
    }
    const double deviation = SumLanes(deviations);
    moments.mean = std::clamp(mean + deviation / n, moments.min, moments.max);
    moments.m2 = std::max(0.0, SumLanes(squares) - deviation * deviation / n);
    return moments;
}

// The same compiled for wider vectors where the processor has them. Only AVX: it brings no fused
// multiply-add, and the kernel turns contraction off besides.
#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
template <typename T>
__attribute__((target("avx"))) CHistogram::Moments MomentsOfAvx(const T* values, std::size_t count)
{
    return MomentsOf<Double4>(values, count);
}
// The vector extensions of the processor that the clones here use, asked once.
struct VectorExtensions
{
    bool avx = false;
    bool avx2 = false;
};
const VectorExtensions& ProcessorExtensions()
{
    static const VectorExtensions extensions = [] {
        __builtin_cpu_init();
        return VectorExtensions{__builtin_cpu_supports("avx") != 0, __builtin_cpu_supports("avx2") != 0};
    }();
    return extensions;
}
bool HasAvx()
{
    return ProcessorExtensions().avx;
}
#endif

template <typename T>
CHistogram::Moments MomentsOfDispatched(const T* values, std::size_t count)
{
#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
    if (HasAvx())
        return MomentsOfAvx(values, count);
#endif
    return MomentsOf<Double2>(values, count);
}

// The bin of each value (BinOf with a positive width), side by side.
[[gnu::always_inline]] inline void BinIndices(const PixelValue* values, std::size_t count, double min,
                                              double width, int binCount, int* indices)
{
    for (std::size_t i = 0; i < count; ++i)
        indices[i] = BinOfPosition((double(values[i]) - min) / width * binCount, binCount);
}

#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
__attribute__((target("avx"))) void BinIndicesAvx(const PixelValue* values, std::size_t count, double min,
                                                  double width, int binCount, int* indices)
{
    BinIndices(values, count, min, width, binCount, indices);
}
#endif

void BinIndicesDispatched(const PixelValue* values, std::size_t count, double min, double width, int binCount,
                          int* indices)
{
#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
    if (HasAvx()) {
        BinIndicesAvx(values, count, min, width, binCount, indices);
        return;
    }
#endif
    BinIndices(values, count, min, width, binCount, indices);
}

// The lowest float at or above `lower`: a float value is at or above `lower` exactly when it is at
// or above that float, so the lower limit is tested in floats, with no widening per value. A NaN
// limit stays NaN (no value is at or above it).
PixelValue LowestPixelAtOrAbove(double lower)
{
    constexpr double highest = std::numeric_limits<PixelValue>::max();
    if (std::isnan(lower))
        return std::numeric_limits<PixelValue>::quiet_NaN();
    if (lower > highest)
        return std::numeric_limits<PixelValue>::infinity();
    if (lower < -highest)
        return lower == -std::numeric_limits<double>::infinity()
                   ? -std::numeric_limits<PixelValue>::infinity()
                   : std::numeric_limits<PixelValue>::lowest();
    PixelValue nearest = static_cast<PixelValue>(lower);
    if (static_cast<double>(nearest) < lower)
        nearest = std::nextafter(nearest, std::numeric_limits<PixelValue>::infinity());
    return nearest;
}

// Writes the accepted values of row[x0 .. x1) from `out` on; answers how many. A row whose values
// are all accepted (the usual case) is copied and tested in one pass without a branch per pixel
// (the refusals gathered in an integer, which the compiler vectorises); a row with refused values
// is written again, keeping the accepted ones. `lowest` is LowestPixelAtOrAbove(lower limit).
[[gnu::always_inline]] inline std::size_t GatherRow(const PixelValue* row, int x0, int x1,
                                                    const HistogramModifiers& modifiers, PixelValue lowest,
                                                    PixelValue* out)
{
    const bool limited = (modifiers.flags & 1) != 0;
    unsigned refused = 0;
    // Without a lower limit the test has one comparison less. A NaN fails the limit's test too.
    if (limited) {
        for (int x = x0; x < x1; ++x) {
            const PixelValue value = row[x];
            out[x - x0] = value;
            refused |= unsigned(IsNoValue(value)) | unsigned(!(value >= lowest));
        }
    } else {
        for (int x = x0; x < x1; ++x) {
            const PixelValue value = row[x];
            out[x - x0] = value;
            refused |= unsigned(IsNoValue(value)) | unsigned(value != value);
        }
    }
    if (!refused)
        return static_cast<std::size_t>(x1 - x0);
    // Every value is written and kept when accepted (the caller leaves room for one more).
    std::size_t kept = 0;
    for (int x = x0; x < x1; ++x) {
        const PixelValue value = row[x];
        out[kept] = value;
        kept += Accepts(value, modifiers) ? 1 : 0;
    }
    return kept;
}

// The accepted values of spans[begin .. end) of the frame `values`, in span order from `out` on
// (room for their pixels plus one); answers how many.
[[gnu::always_inline]] inline std::size_t GatherRows(const PixelValue* values, int stride,
                                                     const std::vector<PixelSpan>& spans, int begin, int end,
                                                     const HistogramModifiers& modifiers, PixelValue* out)
{
    const PixelValue lowest = LowestPixelAtOrAbove(modifiers.lowerLimit);
    std::size_t kept = 0;
    for (int s = begin; s < end; ++s) {
        const PixelSpan& span = spans[static_cast<std::size_t>(s)];
        kept += GatherRow(values + static_cast<std::ptrdiff_t>(span.y) * stride, span.x0, span.x1, modifiers,
                          lowest, out + kept);
    }
    return kept;
}

// The same compiled for 256-bit vectors where the processor has AVX2: copies and comparisons only,
// so it keeps exactly what the plain one keeps.
#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
__attribute__((target("avx2"))) std::size_t GatherRowsAvx2(const PixelValue* values, int stride,
                                                           const std::vector<PixelSpan>& spans, int begin,
                                                           int end, const HistogramModifiers& modifiers,
                                                           PixelValue* out)
{
    return GatherRows(values, stride, spans, begin, end, modifiers, out);
}
#endif

std::size_t GatherRowsDispatched(const PixelValue* values, int stride, const std::vector<PixelSpan>& spans,
                                 int begin, int end, const HistogramModifiers& modifiers, PixelValue* out)
{
#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
    if (ProcessorExtensions().avx2)
        return GatherRowsAvx2(values, stride, spans, begin, end, modifiers, out);
#endif
    return GatherRows(values, stride, spans, begin, end, modifiers, out);
}

// The moments of a small area's accepted values, reduced as one block (an area this small is
// never split among threads); also leaves the values in `accepted`. `area` is the spans' pixel
// count.
CHistogram::Moments SerialMoments(const PixelValue* values, int stride, const std::vector<PixelSpan>& spans,
                                  std::int64_t area, const HistogramModifiers& modifiers,
                                  AcceptedValues& accepted)
{
    // Room for the whole area, plus the one slot a refused last value takes.
    accepted.resize(static_cast<std::size_t>(area) + 1);
    const std::size_t kept = GatherRowsDispatched(values, stride, spans, 0, static_cast<int>(spans.size()),
                                                  modifiers, accepted.data());
    accepted.resize(kept);
    return MomentsOfDispatched(accepted.data(), kept);
}

// Counts each value in its bin (BinOf): the bins of all values first, where the divisions run
// side by side, then the counts, in four counters per bin taken in turn, so that a run of values
// in one bin does not make each count wait for the one before (the sums are the same).
void CountBins(const AcceptedValues& values, double min, double width, std::vector<std::int64_t>& bins)
{
    const int binCount = static_cast<int>(bins.size());
    if (!(width > 0.0)) {
        bins[0] += static_cast<std::int64_t>(values.size());
        return;
    }
    thread_local std::vector<int, DefaultInitAllocator<int>> indices;
    indices.resize(values.size());
    BinIndicesDispatched(values.data(), values.size(), min, width, binCount, indices.data());
    constexpr std::size_t Counters = 4;
    thread_local std::vector<std::int64_t> counters;
    counters.assign(static_cast<std::size_t>(binCount) * Counters, 0);
    std::int64_t* const counts = counters.data();
    const int* const index = indices.data();
    const std::size_t size = indices.size();
    std::size_t i = 0;
    for (; i + Counters <= size; i += Counters)
        for (std::size_t k = 0; k < Counters; ++k)
            ++counts[static_cast<std::size_t>(index[i + k]) * Counters + k];
    for (; i < size; ++i)
        ++counts[static_cast<std::size_t>(index[i]) * Counters];
    for (int bin = 0; bin < binCount; ++bin) {
        const std::int64_t* c = counts + static_cast<std::size_t>(bin) * Counters;
        bins[static_cast<size_t>(bin)] += c[0] + c[1] + c[2] + c[3];
    }
}

} // namespace

CHistogram::Moments CHistogram::Moments::Of(const double* values, std::size_t count)
{
    return MomentsOfDispatched(values, count);
}

CHistogram::CHistogram(int binCount)
{
    Clear(binCount);
}

void CHistogram::Clear(int binCount)
{
    m_bins.assign(static_cast<size_t>(std::clamp(binCount, 1, MaxBinCount)), 0);
    m_moments = Moments();
    m_count = 0;
    m_areaCount = 0;
}

bool CHistogram::GetMinMaxValue(double& min, double& max, double& average) const
{
    if (IsEmpty())
        return false;
    GetMinMaxValueUnchecked(min, max, average);
    return true;
}

void CHistogram::GetMinMaxValueUnchecked(double& min, double& max, double& average) const
{
    if (IsEmpty()) {
        min = max = average = NoValue;
        return;
    }
    min = m_moments.min;
    max = m_moments.max;
    average = m_moments.mean;
}

double CHistogram::GetStdDev() const
{
    if (IsEmpty())
        return NoValue;
    return std::sqrt(std::max(0.0, m_moments.m2 / static_cast<double>(m_moments.count)));
}

std::int64_t CHistogram::GetBin(int bin) const
{
    if (bin < 0 || bin >= GetBinCount())
        return 0;
    return m_bins[static_cast<size_t>(bin)];
}

double CHistogram::GetDensity(int bin) const
{
    if (m_count == 0)
        return 0.0;
    return static_cast<double>(GetBin(bin)) / static_cast<double>(m_count);
}

void CHistogram::GetMinMaxDensity(double& min, double& max) const
{
    min = max = 0.0;
    if (m_count == 0)
        return;
    const auto [low, high] = std::minmax_element(m_bins.begin(), m_bins.end());
    min = static_cast<double>(*low) / static_cast<double>(m_count);
    max = static_cast<double>(*high) / static_cast<double>(m_count);
}

double CHistogram::GetValue(int bin) const
{
    if (IsEmpty())
        return NoValue;
    bin = std::clamp(bin, 0, GetBinCount());
    if (bin == GetBinCount())
        return m_moments.max;
    return m_moments.min + (m_moments.max - m_moments.min) * bin / GetBinCount();
}

int CHistogram::GetBinIndex(double value) const
{
    return BinOf(value, m_moments.min, m_moments.max - m_moments.min, GetBinCount());
}

int CHistogram::GetNotEmptyBinIndex(int start, int direction) const
{
    if (direction == 0)
        return -1;
    for (int bin = start; bin >= 0 && bin < GetBinCount(); bin += direction)
        if (m_bins[static_cast<size_t>(bin)] != 0)
            return bin;
    return -1;
}

int CHistogram::GetLargeBinIndex(double threshold, int run, int start, int direction) const
{
    if (direction == 0 || m_count == 0)
        return -1;
    run = std::max(1, run);
    for (int bin = start; bin >= 0 && bin < GetBinCount(); bin += direction) {
        int length = 0;
        for (int next = bin; next >= 0 && next < GetBinCount() && length < run; next += direction) {
            if (GetDensity(next) < threshold)
                break;
            ++length;
        }
        if (length == run)
            return bin;
    }
    return -1;
}

void CHistogram::Calculate(const PixelValue* values, int stride, const std::vector<PixelSpan>& spans,
                           const HistogramModifiers& modifiers)
{
    const int binCount = GetBinCount();
    Clear(binCount);
    if (!values || spans.empty())
        return;
    const int spanCount = static_cast<int>(spans.size());

    std::int64_t area = 0;
    for (const PixelSpan& span : spans)
        area += span.x1 - span.x0;
    m_areaCount = area;
    // A small area is reduced on the calling thread, with the moments the blocks give.
    const bool serial = area < SerialBinningArea;
    thread_local AcceptedValues accepted;
    if (serial) {
        m_moments = SerialMoments(values, stride, spans, area, modifiers, accepted);
    } else {
        m_moments = ParallelReduceRows(
            0, spanCount, Moments{},
            [&](int begin, int end, Moments& acc) {
                thread_local AcceptedValues block;
                std::int64_t size = 0;
                for (int s = begin; s < end; ++s)
                    size += spans[static_cast<size_t>(s)].x1 - spans[static_cast<size_t>(s)].x0;
                block.resize(static_cast<std::size_t>(size) + 1);
                const std::size_t kept =
                    GatherRowsDispatched(values, stride, spans, begin, end, modifiers, block.data());
                acc = MomentsOfDispatched(block.data(), kept);
            },
            [](Moments& into, const Moments& next) { into.Merge(next); });
    }
    m_count = m_moments.count;
    if (m_count == 0 || !modifiers.bins)
        return;

    const double min = m_moments.min;
    const double width = m_moments.max - m_moments.min;
    const auto countRows = [&](int begin, int end, std::vector<std::int64_t>& bins) {
        for (int s = begin; s < end; ++s) {
            const PixelSpan& span = spans[static_cast<size_t>(s)];
            const PixelValue* row = values + static_cast<std::ptrdiff_t>(span.y) * stride;
            for (int x = span.x0; x < span.x1; ++x)
                if (Accepts(row[x], modifiers))
                    ++bins[static_cast<size_t>(BinOf(row[x], min, width, binCount))];
        }
    };
    // Counts add up the same in any order: a small area is counted from the values its moments
    // took, in one sweep, without a partial histogram per block of rows.
    if (serial) {
        CountBins(accepted, min, width, m_bins);
        return;
    }
    m_bins = ParallelReduceRows(0, spanCount, std::vector<std::int64_t>(static_cast<size_t>(binCount), 0),
                                countRows,
                                [](std::vector<std::int64_t>& into, const std::vector<std::int64_t>& next) {
                                    for (size_t i = 0; i < into.size(); ++i)
                                        into[i] += next[i];
                                });
}

std::vector<PixelSpan> RegionSpans(const QRegion& region, int width, int height)
{
    std::vector<PixelSpan> spans;
    const QRect image(0, 0, width, height);
    for (const QRect& piece : region) {
        const QRect r = piece.intersected(image);
        if (r.isEmpty())
            continue;
        for (int y = r.top(); y <= r.bottom(); ++y)
            spans.push_back({y, r.left(), r.right() + 1});
    }
    std::stable_sort(spans.begin(), spans.end(), [](const PixelSpan& a, const PixelSpan& b) {
        return a.y != b.y ? a.y < b.y : a.x0 < b.x0;
    });
    return spans;
}

namespace {

void CalculateOverSpans(CHistogram& histogram, const std::vector<PixelSpan>& spans, const CThermo& thermo,
                        const HistogramModifiers& modifiers)
{
    const int width = thermo.GetWidth();
    if (const PixelValue* result = thermo.GetResultArray()) {
        histogram.Calculate(result, width, spans, modifiers);
        return;
    }
    // No result array: compute the values once for the image.
    std::vector<PixelValue> values(static_cast<size_t>(thermo.PixelCount()), PixelNoValue);
    if (!values.empty())
        thermo.CalculateInto(values.data(), width, thermo.GetImageRect(), true);
    histogram.Calculate(values.data(), width, spans, modifiers);
}

} // namespace

void CalculateHistogram(CHistogram& histogram, const CThermo& thermo, const HistogramModifiers& modifiers)
{
    CalculateHistogramT(histogram, QRegion(thermo.GetImageRect()), thermo, modifiers);
}

void CalculateHistogramT(CHistogram& histogram, const QRegion& region, const CThermo& thermo,
                         const HistogramModifiers& modifiers)
{
    const std::vector<PixelSpan> spans = RegionSpans(region, thermo.GetWidth(), thermo.GetHeight());
    CalculateOverSpans(histogram, spans, thermo, modifiers);
}

} // namespace tessaro
