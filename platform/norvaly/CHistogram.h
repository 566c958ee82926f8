#pragma once
// CHistogram: statistics of a set of pixel values: minimum, maximum, average, standard deviation
// (population), the number of pixels that entered the bins ("counted pixels") and the number of
// pixels of the measured region ("area pixels"), and an equal-width bin histogram from the
// minimum to the maximum.
//
// Pixels holding the no-value marker (or NaN) are skipped: they count as area pixels only. Sums
// use Welford's update per row block and Chan's merge in block order, so results are numerically
// stable and bit-identical whatever the thread count.
#include "platform/norvaly/PixelValue.h"

#include <QRect>
#include <QRegion>

#include <cstdint>
#include <limits>
#include <vector>

namespace tessaro {

class CThermo;

// What enters a histogram besides valid values. flags bit 0: values below lowerLimit are left
// out (they still count as area pixels). Without `bins` only the statistics and the counts are
// taken: the bins stay empty (for a histogram whose bins nobody reads).
struct HistogramModifiers
{
    int flags = 1;
    double lowerLimit = std::numeric_limits<double>::lowest();
    bool bins = true;
};

// One horizontal run of pixels: row y, columns x0 .. x1 - 1.
struct PixelSpan
{
    int y = 0;
    int x0 = 0;
    int x1 = 0;
    friend bool operator==(const PixelSpan&, const PixelSpan&) = default;
};

class CHistogram
{
public:
    static constexpr int MaxBinCount = 65536;

    explicit CHistogram(int binCount = 128);

    // Empties the histogram and sets its bin count (clamped to 1 .. MaxBinCount).
    void Clear(int binCount);
    int GetBinCount() const { return static_cast<int>(m_bins.size()); }
    // True when no pixel entered the bins.
    bool IsEmpty() const { return m_count == 0; }

    // Minimum, maximum and average; false (outputs untouched) when empty.
    bool GetMinMaxValue(double& min, double& max, double& average) const;
    // The same without the emptiness check: an empty histogram answers the no-value marker.
    void GetMinMaxValueUnchecked(double& min, double& max, double& average) const;
    // Population standard deviation; the no-value marker when empty.
    double GetStdDev() const;
    // Pixels that entered the bins / pixels of the measured region.
    std::int64_t GetPixelCount() const { return m_count; }
    std::int64_t GetAreaPixelCount() const { return m_areaCount; }

    // Bins: count, share of the counted pixels, value at the lower edge (bin == bin count gives
    // the maximum), and the bin a value falls into (clamped to the bins).
    std::int64_t GetBin(int bin) const;
    double GetDensity(int bin) const;
    void GetMinMaxDensity(double& min, double& max) const;
    double GetValue(int bin) const;
    int GetBinIndex(double value) const;
    // The first bin from `start` stepping by `direction` (+1 or -1) that is not empty; -1 if none.
    int GetNotEmptyBinIndex(int start, int direction) const;
    // The first bin from `start` stepping by `direction` that begins a run of `run` consecutive
    // bins each holding at least `threshold` of the counted pixels; -1 if none.
    int GetLargeBinIndex(double threshold, int run, int start, int direction) const;

    // Fills the histogram (keeping its bin count) from the values of the spans of an image whose
    // rows hold `stride` pixel values. Spans must lie inside the image.
    void Calculate(const PixelValue* values, int stride, const std::vector<PixelSpan>& spans,
                   const HistogramModifiers& modifiers);

    // The moments of a value set: count, mean, sum of squared deviations from the mean, extremes.
    // A block of values is reduced by Of (two passes: the mean from the sum, then the deviations
    // from it with their correction), blocks are merged with Chan's formula.
    struct Moments
    {
        std::int64_t count = 0;
        double mean = 0.0;
        double m2 = 0.0;
        double min = std::numeric_limits<double>::infinity();
        double max = -std::numeric_limits<double>::infinity();
        // The moments of `count` values, with the same operations in a fixed order on every
        // processor (the sums run in eight lanes added up lane by lane at the end).
        static Moments Of(const double* values, std::size_t count);
        void Merge(const Moments& other);
    };

private:
    std::vector<std::int64_t> m_bins;
    Moments m_moments;
    std::int64_t m_count = 0;
    std::int64_t m_areaCount = 0;
};

// The spans of a region's pixels inside (0, 0, width, height), rows top to bottom.
std::vector<PixelSpan> RegionSpans(const QRegion& region, int width, int height);

// Histogram of a whole thermogram / of a region of it, over the values measurements read (the
// result array, computed values when it is not allocated).
void CalculateHistogram(CHistogram& histogram, const CThermo& thermo, const HistogramModifiers& modifiers);
void CalculateHistogramT(CHistogram& histogram, const QRegion& region, const CThermo& thermo,
                         const HistogramModifiers& modifiers);

} // namespace tessaro
