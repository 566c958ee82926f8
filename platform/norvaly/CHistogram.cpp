#include "platform/norvaly/CHistogram.h"

#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/ParallelRows.h"

#include <algorithm>
#include <cmath>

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

int BinOf(double value, double min, double width, int binCount)
{
    if (!(width > 0.0))
        return 0;
    const double position = (value - min) / width * binCount;
    return std::clamp(static_cast<int>(position), 0, binCount - 1);
}

// Blocks of spans whose additions run side by side in SideBySideMoments.
constexpr int SideBySideBlocks = 4;

} // namespace

void CHistogram::Moments::Add(double value)
{
    ++count;
    const double delta = value - mean;
    mean += delta / static_cast<double>(count);
    m2 += delta * (value - mean);
    min = std::min(min, value);
    max = std::max(max, value);
}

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

CHistogram::Moments SideBySideMoments(const PixelValue* values, int stride,
                                      const std::vector<PixelSpan>& spans,
                                      const HistogramModifiers& modifiers)
{
    // The blocks of ParallelReduceRows over the spans, each reduced by Moments::Add in pixel
    // order and merged in block order: the result is the parallel reduction's, bit for bit. A
    // block's additions wait one on the other (each divides by the count so far); those of a few
    // blocks interleaved overlap.
    const int spanCount = static_cast<int>(spans.size());
    const int blockRows = ReductionBlockRows(spanCount);
    const int blockCount = (spanCount + blockRows - 1) / blockRows;
    thread_local std::vector<double> accepted;
    thread_local std::vector<std::size_t> starts;
    thread_local std::vector<CHistogram::Moments> partials;
    accepted.clear();
    starts.assign(1, 0);
    for (int block = 0; block < blockCount; ++block) {
        const int end = std::min(spanCount, (block + 1) * blockRows);
        for (int s = block * blockRows; s < end; ++s) {
            const PixelSpan& span = spans[static_cast<size_t>(s)];
            const PixelValue* row = values + static_cast<std::ptrdiff_t>(span.y) * stride;
            for (int x = span.x0; x < span.x1; ++x)
                if (Accepts(row[x], modifiers))
                    accepted.push_back(row[x]);
        }
        starts.push_back(accepted.size());
    }
    partials.assign(static_cast<size_t>(blockCount), CHistogram::Moments());
    for (int first = 0; first < blockCount; first += SideBySideBlocks) {
        const int lanes = std::min(SideBySideBlocks, blockCount - first);
        std::size_t longest = 0;
        for (int lane = 0; lane < lanes; ++lane)
            longest = std::max(longest, starts[static_cast<size_t>(first + lane + 1)] -
                                            starts[static_cast<size_t>(first + lane)]);
        for (std::size_t i = 0; i < longest; ++i)
            for (int lane = 0; lane < lanes; ++lane) {
                const std::size_t block = static_cast<size_t>(first + lane);
                const std::size_t at = starts[block] + i;
                if (at < starts[block + 1])
                    partials[block].Add(accepted[at]);
            }
    }
    CHistogram::Moments result = partials.front();
    for (size_t block = 1; block < partials.size(); ++block)
        result.Merge(partials[block]);
    return result;
}

} // namespace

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
    if (serial) {
        m_moments = SideBySideMoments(values, stride, spans, modifiers);
    } else {
        m_moments = ParallelReduceRows(
            0, spanCount, Moments{},
            [&](int begin, int end, Moments& acc) {
                for (int s = begin; s < end; ++s) {
                    const PixelSpan& span = spans[static_cast<size_t>(s)];
                    const PixelValue* row = values + static_cast<std::ptrdiff_t>(span.y) * stride;
                    for (int x = span.x0; x < span.x1; ++x)
                        if (Accepts(row[x], modifiers))
                            acc.Add(row[x]);
                }
            },
            [](Moments& into, const Moments& next) { into.Merge(next); });
    }
    m_count = m_moments.count;
    if (m_count == 0)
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
    // Counts add up the same in any order: a small area is counted in one sweep, without a
    // partial histogram per block of rows.
    if (serial) {
        countRows(0, spanCount, m_bins);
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
