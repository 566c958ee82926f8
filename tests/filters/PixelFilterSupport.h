#pragma once
// Support of the pixel-filter tests: random frames (with no-value pixels), a filter run on plain
// arrays with a given total border, analysis objects of each family, and straightforward reference
// computations of every pixel filter, written from the filters' rules without any of their
// shortcuts (no vector loops, no zero-weight skipping, no separable sums in one pass).
#include "filters/AnaFilter.h"
#include "filters/AnaFilterList.h"
#include "filters/AnaFilterObject.h"
#include "filters/FilterApplyContext.h"
#include "filters/FilterOutsideAccess.h"
#include "filters/FilterWorkspace.h"
#include "filters/StructItem.h"
#include "platform/dravune/ConvolutionKernel.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NoValue.h"

#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace tessaro::test {

// A frame of pixel values (floats, as the filters take them).
struct Frame
{
    int width = 0;
    int height = 0;
    std::vector<PixelValue> values;
    PixelValue at(int x, int y) const { return values[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    PixelValue& at(int x, int y) { return values[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// Values in [-40, 160) with about one pixel in 20 holding the no-value marker.
inline Frame RandomFrame(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-40.0, 160.0);
    std::uniform_int_distribution<int> marker(0, 19);
    Frame frame{width, height, std::vector<PixelValue>(std::size_t(width) * std::size_t(height))};
    for (PixelValue& v : frame.values)
        v = marker(random) == 0 ? PixelNoValue : static_cast<PixelValue>(value(random));
    return frame;
}

// An analysis object of a family over a rectangle; a line's pixel list can be given.
class TestObject : public AnaFilterObject
{
public:
    TestObject(int family, QRect rect) : m_family(family), m_rect(rect) {}
    int GetAnaObjectFamily() const override { return m_family; }
    AnaFilterList* GetFilters() override { return nullptr; }
    void UpdateGeometry(const QRect&) override {}
    bool TestAttribute(int) const override { return false; }
    void UpdateMask(CThermo&) override {}
    QRect GetRect() const override { return m_rect; }
    void CopyPixels(const PixelValue* source, PixelValue* target, int width, int height) const override
    {
        const QRect area = m_rect.intersected(QRect(0, 0, width, height));
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                target[y * width + x] = source[y * width + x];
    }
    void Calculate(CThermo&) override {}
    void GetPixelList(std::vector<QPoint>& pixels) const override
    {
        if (linePixels.empty())
            AnaFilterObject::GetPixelList(pixels);
        else
            pixels = linePixels;
    }
    std::vector<QPoint> linePixels;

private:
    int m_family;
    QRect m_rect;
};

// One filter run over copies of a frame: the working and result arrays afterwards. The result
// array starts as `resultFill` everywhere so untouched pixels show.
struct RunArrays
{
    std::vector<PixelValue> working;
    std::vector<PixelValue> result;
};

inline constexpr double kUntouched = -12345.0;

inline RunArrays RunFilter(AnaFilter& filter, AnaFilterObject* object, const Frame& frame, int border,
                           FilterWorkspace& workspace)
{
    RunArrays arrays{frame.values, std::vector<PixelValue>(frame.values.size(), PixelValue(kUntouched))};
    CThermoPtr image = CThermo::Create(std::max(1, frame.width), std::max(1, frame.height));
    AnaFilterList list(&workspace);
    FilterOutsideAccessNull access;
    FilterApplyContext context(list, nullptr, *image, border, workspace, access);
    filter.Apply(object, arrays.working.data(), arrays.result.data(), frame.width, frame.height, context);
    return arrays;
}

inline RunArrays RunFilter(AnaFilter& filter, AnaFilterObject* object, const Frame& frame, int border = 0)
{
    FilterWorkspace workspace;
    return RunFilter(filter, object, frame, border, workspace);
}

// Equal values, the no-value marker and NaN included (bit patterns aside from the sign of zero).
inline bool SameValue(double a, double b)
{
    if (a != a)
        return b != b;
    return a == b && IsNoValue(a) == IsNoValue(b);
}
inline bool SameValue(PixelValue a, PixelValue b)
{
    if (a != a)
        return b != b;
    return a == b && IsNoValue(a) == IsNoValue(b);
}

// ---- reference computations -------------------------------------------------------------------

// Mean of the clipped window.
inline double RefWindowMean(const Frame& f, int rate, int x, int y)
{
    const int h = rate / 2;
    double sum = 0.0;
    int count = 0;
    for (int r = y - h; r <= y + h; ++r)
        for (int c = x - h; c <= x + h; ++c)
            if (r >= 0 && c >= 0 && r < f.height && c < f.width) {
                sum += f.at(c, r);
                ++count;
            }
    return count ? sum / count : f.at(x, y);
}

// The window sums of one line by the line rules (direct sums over each window).
inline std::vector<double> RefLineSums(const std::vector<double>& line, int rate, int from, int to)
{
    const int h = rate / 2;
    const int length = int(line.size());
    double before = 0.0;
    if (from <= h) {
        const int last = std::min(from - 1 + h, length - 1);
        for (int q = 0; q <= last; ++q)
            before += line[std::size_t(q)];
        before /= last + 1;
    }
    std::vector<double> sums(line.size(), 0.0);
    for (int p = from; p < to; ++p) {
        double s = 0.0;
        if (p > length - 1 - h) {
            const int low = std::max(0, p - h);
            for (int q = low; q < length; ++q)
                s += line[std::size_t(q)];
            s = rate * (s / (length - low));
        } else {
            for (int q = p - h; q <= p + h; ++q)
                s += q < 0 ? before : line[std::size_t(q)];
        }
        sums[std::size_t(p)] = s;
    }
    return sums;
}

// The averaging of a rectangle (right and bottom exclusive) as values of the rectangle's pixels,
// indexed like the frame; other pixels are 0.
// The sums are doubles; each output value is rounded to a pixel value once.
inline Frame RefAverageRect(const Frame& f, int rate, QRect rect)
{
    rect = rect.intersected(QRect(0, 0, f.width, f.height));
    Frame out{f.width, f.height, std::vector<PixelValue>(f.values.size(), 0.0f)};
    const int h = rate / 2;
    const int left = rect.left(), top = rect.top(), right = rect.right() + 1, bottom = rect.bottom() + 1;
    if ((right - left) + (bottom - top) < 64 || f.width + f.height <= 64) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                out.at(x, y) = static_cast<PixelValue>(RefWindowMean(f, rate, x, y));
        return out;
    }
    std::vector<double> rowSums(f.values.size(), 0.0);
    const auto rowsAt = [&](int x, int y) -> double& {
        return rowSums[std::size_t(y) * std::size_t(f.width) + std::size_t(x)];
    };
    for (int y = std::max(0, top - h); y < std::min(f.height, bottom + h); ++y) {
        std::vector<double> line(f.values.begin() + std::ptrdiff_t(y) * f.width,
                                 f.values.begin() + std::ptrdiff_t(y + 1) * f.width);
        const std::vector<double> sums = RefLineSums(line, rate, left, right);
        for (int x = left; x < right; ++x)
            rowsAt(x, y) = sums[std::size_t(x)];
    }
    for (int x = left; x < right; ++x) {
        std::vector<double> column(static_cast<std::size_t>(f.height));
        for (int y = 0; y < f.height; ++y)
            column[std::size_t(y)] = rowsAt(x, y);
        const std::vector<double> sums = RefLineSums(column, rate, top, bottom);
        for (int y = top; y < bottom; ++y)
            out.at(x, y) = static_cast<PixelValue>(sums[std::size_t(y)] / double(rate * rate));
    }
    return out;
}

inline double RefMedian3(double a, double b, double c)
{
    double s[3] = {a, b, c};
    std::sort(s, s + 3);
    return s[1];
}

// The small selection rule, from sorted copies.
inline double RefSmallSelect(const std::vector<double>& s)
{
    const std::size_t n = s.size();
    if (n <= 2)
        return s[0];
    if (n == 3 || n == 5) {
        std::vector<double> sorted = s;
        std::sort(sorted.begin(), sorted.end());
        return sorted[n / 2];
    }
    if (n == 4) {
        std::size_t low = 0, high = 0;
        if (s[1] < s[0])
            low = 1;
        if (s[0] < s[1])
            high = 1;
        for (std::size_t i = 2; i < 4; ++i) {
            if (s[i] < s[low])
                low = i;
            else if (s[i] > s[high])
                high = i;
        }
        for (std::size_t i = 0; i < 4; ++i)
            if (i != low && i != high)
                return s[i];
        return s[0];
    }
    if (n == 6)
        return RefMedian3(RefMedian3(s[0], s[1], s[2]), RefMedian3(s[2], s[3], s[4]),
                          RefMedian3(s[3], s[4], s[5]));
    return RefMedian3(RefMedian3(s[0], s[1], s[2]), RefMedian3(s[2], s[3], s[4]),
                      RefMedian3(s[4], s[5], s[6]));
}

// The fast median of one pixel: the rule over the column medians of the clipped window.
inline double RefFastMedian(const Frame& f, int h, int x, int y)
{
    std::vector<double> columnMedians;
    for (int c = std::max(0, x - h); c <= std::min(f.width - 1, x + h); ++c) {
        std::vector<double> column;
        for (int r = std::max(0, y - h); r <= std::min(f.height - 1, y + h); ++r)
            column.push_back(f.at(c, r));
        columnMedians.push_back(RefSmallSelect(column));
    }
    return RefSmallSelect(columnMedians);
}

inline double RefExactMedian(const Frame& f, int h, int x, int y)
{
    std::vector<double> samples;
    for (int r = std::max(0, y - h); r <= std::min(f.height - 1, y + h); ++r)
        for (int c = std::max(0, x - h); c <= std::min(f.width - 1, x + h); ++c)
            samples.push_back(f.at(c, r));
    if (samples.size() <= 5)
        return RefSmallSelect(samples);
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// The convolution as a plain float loop: each weight as a float times the value (one rounding),
// added to the sum (one rounding) in kernel order from 0.0f, and the sum divided by the divisor as
// a float. Products and sums are separate statements, so no compiler fuses them.
inline PixelValue RefConvolve(const Frame& f, const convolution_kernel& k, int x, int y)
{
    float s = 0.0f;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            const int row = std::clamp(y - 2 + r, 0, f.height - 1);
            const int column = std::clamp(x - 2 + c, 0, f.width - 1);
            const float product = static_cast<float>(k.weights[r][c]) * f.at(column, row);
            s = s + product;
        }
    const float divisor = static_cast<float>(k.divisor);
    return s / divisor;
}

inline double RefMorphology(const Frame& f, int sign, const StructItem& e, int x, int y)
{
    const int n = e.size;
    const int h = n / 2;
    double d = f.at(x, y);
    bool taken = false;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const int X = x + c - h;
            const int Y = y + r - h;
            if (!e.cells[r * 5 + c] || X < 0 || Y < 0 || X >= f.width || Y >= f.height)
                continue;
            const double v = f.at(X, Y);
            if (!taken) {
                d = v;
                taken = true;
            } else if (sign * v > sign * d) {
                d = v;
            }
        }
    return d;
}

// The expected arrays of an object run whose new values are `value(x, y)` over `pixels` (the
// pixels the run recomputes) and whose own pixels are `own`.
inline RunArrays ExpectedObjectRun(const Frame& frame, const std::set<std::pair<int, int>>& pixels,
                                   const std::set<std::pair<int, int>>& own,
                                   const std::function<double(int, int)>& value)
{
    RunArrays expected{frame.values, std::vector<PixelValue>(frame.values.size(), PixelValue(kUntouched))};
    for (const auto& [x, y] : pixels)
        expected.working[std::size_t(y * frame.width + x)] = static_cast<PixelValue>(value(x, y));
    for (const auto& [x, y] : own)
        expected.result[std::size_t(y * frame.width + x)] =
            expected.working[std::size_t(y * frame.width + x)];
    return expected;
}

// The pixels of the squares of half size b around `centres`, clipped to the frame.
inline std::set<std::pair<int, int>> SquaresAround(const std::vector<QPoint>& centres, int b, int width,
                                                   int height)
{
    std::set<std::pair<int, int>> pixels;
    for (const QPoint& p : centres)
        for (int y = p.y() - b; y <= p.y() + b; ++y)
            for (int x = p.x() - b; x <= p.x() + b; ++x)
                if (x >= 0 && y >= 0 && x < width && y < height)
                    pixels.insert({x, y});
    return pixels;
}

inline std::set<std::pair<int, int>> RectPixels(QRect rect, int width, int height)
{
    std::set<std::pair<int, int>> pixels;
    rect = rect.intersected(QRect(0, 0, width, height));
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            pixels.insert({x, y});
    return pixels;
}

inline std::set<std::pair<int, int>> InsideFrame(const std::vector<QPoint>& points, int width, int height)
{
    std::set<std::pair<int, int>> pixels;
    for (const QPoint& p : points)
        if (p.x() >= 0 && p.y() >= 0 && p.x() < width && p.y() < height)
            pixels.insert({p.x(), p.y()});
    return pixels;
}

// The relative tolerance of a pixel value computed as a double sum in another order than its
// reference: the two doubles agree to about 1e-15, yet may round to neighbouring floats.
inline constexpr double kOneFloatStep = std::numeric_limits<PixelValue>::epsilon();

// Counts the pixels where two arrays differ beyond `tolerance` (relative to max(1, |expected|)).
template <typename T>
inline int CountDifferences(const std::vector<T>& actual, const std::vector<T>& expected,
                            double tolerance = 0.0)
{
    int differences = 0;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const T a = actual[i];
        const T e = expected[i];
        if (tolerance == 0.0
                ? !SameValue(a, e)
                : !(std::abs(double(a) - double(e)) <= tolerance * std::max(1.0, std::abs(double(e)))))
            ++differences;
    }
    return differences;
}

} // namespace tessaro::test

#include "platform/dravune/CStreamMemory.h"

namespace tessaro::test {

// Loads a stored filter list holding one block of `classKey` whose keys `write` writes; the loaded
// list's first filter (null when none loaded). Stream errors propagate.
inline CRefcountPtr<AnaFilter> LoadStoredFilter(const char* classKey,
                                                const std::function<void(IOStream&)>& write)
{
    CStreamMemory stream;
    stream.WriteKey("filters");
    stream.BeginBlock();
    stream.WriteKey(classKey);
    stream.BeginBlock();
    write(stream);
    stream.EndBlock();
    stream.EndBlock();
    CStreamMemory input(stream.GetData());
    CString key;
    input.ReadKey(key);
    AnaFilterList list;
    list.Load(input, nullptr);
    return list.GetAt(0);
}

// Saves a filter in a list and loads it back.
inline CRefcountPtr<AnaFilter> SaveAndLoad(AnaFilter& filter)
{
    AnaFilterList list;
    list.Add(&filter);
    CStreamMemory stream;
    stream.WriteKey("filters");
    list.Save(stream);
    CStreamMemory input(stream.GetData());
    CString key;
    input.ReadKey(key);
    AnaFilterList loaded;
    loaded.Load(input, nullptr);
    return loaded.GetAt(0);
}

} // namespace tessaro::test
