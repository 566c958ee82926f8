/*
 * Computes the median filter in two ways that share one set of selection rules for 1 to 7 samples.
 * The row-wise way reduces each column of the window to one value, then applies the rule across
 * neighbouring column values; the image step and area runs use it. Spot and line runs gather the
 * window of one pixel and rank its samples. The rules exist per value (SmallSelect) and per row of
 * lanes (SelectLanes), and both forms must agree because one output row can mix them. The size is
 * kept at 3, 5 or 7, which bounds the fixed arrays here.
 */
#include "filters/AnaFilterMedian.h"

#include "app/SharedHelpers.h"
#include "filters/AnaFilterEditors.h"
#include "filters/FilterClassTable.h"
#include "filters/FilterObjectRuns.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/norvaly/VectorClones.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tessaro {

namespace {

constexpr const char* kSizeKey = "delta";

int MapMedianSize(int size)
{
    // Keeps the half window at 1, 2 or 3, so 4 or 9 becomes 3 and is not rounded to a neighbouring
    // size.
    return size == 5 || size == 7 ? size : 3;
}

// Makes the filter directly from the command, without a dialog; a command other than the two
// larger sizes gives 3 x 3.
CRefcountPtr<AnaFilter> CreateMedian(const AnaFilter::ClassInfo& info, QWidget*, const QRect*,
                                     FilterOutsideAccess*, int commandId)
{
    switch (commandId) {
    case FilterCommand::MedianSize5:
        return new AnaFilterMedian(info, 5);
    case FilterCommand::MedianSize7:
        return new AnaFilterMedian(info, 7);
    default:
        return new AnaFilterMedian(info, 3);
    }
}

const FilterFactoryRegistrar kMedianFactory(FilterClassMedian, {CreateMedian, nullptr});

// Minimum and maximum as the comparisons `b < a ? b : a` and `a < b ? b : a`, which the vector
// units compute per lane.
inline PixelValue Lower(PixelValue a, PixelValue b)
{
    return b < a ? b : a;
}
inline PixelValue Upper(PixelValue a, PixelValue b)
{
    return a < b ? b : a;
}
inline PixelValue Median3(PixelValue a, PixelValue b, PixelValue c)
{
    // For 5, 1, 3 the pair gives minimum 1 and maximum 5; the smaller of 5 and 3 is 3, and the
    // larger of 1 and 3 is 3.
    return Upper(Lower(a, b), Lower(Upper(a, b), c));
}
// The median of five: the two middle values of a, b, c, d are the larger pair minimum and the
// smaller pair maximum; the median is the median of those and e.
inline PixelValue Median5(PixelValue a, PixelValue b, PixelValue c, PixelValue d, PixelValue e)
{
    // For 1, 2, 3, 4, 5 the larger pair minimum is 3 and the smaller pair maximum is 2, so the
    // median of 5, 3 and 2 gives 3.
    return Median3(e, Upper(Lower(a, b), Lower(c, d)), Lower(Upper(a, b), Upper(c, d)));
}
inline PixelValue Select6(PixelValue s1, PixelValue s2, PixelValue s3, PixelValue s4, PixelValue s5,
                          PixelValue s6)
{
    // An approximation that depends on the order of the samples, built from overlapping triples.
    // For 1 to 6 in order the triples give 2, 4 and 5, hence 4, the upper of the two middle
    // values.
    return Median3(Median3(s1, s2, s3), Median3(s3, s4, s5), Median3(s4, s5, s6));
}
inline PixelValue Select7(PixelValue s1, PixelValue s2, PixelValue s3, PixelValue s4, PixelValue s5,
                          PixelValue s6, PixelValue s7)
{
    // Exact for ordered samples but not in general: 5, 6, 7, 1, 2, 3, 4 gives the triple medians
    // 6, 2 and 3, hence 3, while the true median is 4.
    return Median3(Median3(s1, s2, s3), Median3(s3, s4, s5), Median3(s5, s6, s7));
}
// Four samples: one pass marks a minimum and a maximum; the first unmarked sample wins.
PixelValue Select4(PixelValue s1, PixelValue s2, PixelValue s3, PixelValue s4)
{
    const PixelValue s[4] = {s1, s2, s3, s4};
    // Equal first samples leave both marks on index 0, so three samples stay unmarked and index 1
    // wins unless a later sample is lower or higher and takes a mark there.
    int low = s2 < s1 ? 1 : 0;
    int high = s1 < s2 ? 1 : 0;
    for (int i = 2; i < 4; ++i) {
        if (s[i] < s[low])
            low = i;
        else if (s[i] > s[high])
            high = i;
    }
    // Two marks at most leave two of the four unmarked, so this loop finds a sample. For 4, 1, 3,
    // 2 the marks fall on 4 and 1 and the result is 3; the order 4, 1, 2, 3 would give 2.
    for (int i = 0; i < 4; ++i)
        if (i != low && i != high)
            return s[i];
    return s[0];
}

// The rule of n samples applied lane by lane: out[i] = rule(rows[0][i], ..., rows[n - 1][i]).
CALVETRO_VECTOR_BODY void Median3LanesBody(const PixelValue* __restrict a, const PixelValue* __restrict b,
                                           const PixelValue* __restrict c, PixelValue* __restrict out,
                                           int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = Median3(a[i], b[i], c[i]);
}
CALVETRO_VECTOR_CLONES(void, Median3Lanes,
                       (const PixelValue* __restrict a, const PixelValue* __restrict b,
                        const PixelValue* __restrict c, PixelValue* __restrict out, int count),
                       (a, b, c, out, count))

CALVETRO_VECTOR_BODY void Median5LanesBody(const PixelValue* const* rows, PixelValue* __restrict out,
                                           int count)
{
    // The restrict locals promise that the output overlaps none of the rows. The rows may overlap
    // one another, as the shifted starts in FastMedianRow do, because they are only read.
    const PixelValue* __restrict a = rows[0];
    const PixelValue* __restrict b = rows[1];
    const PixelValue* __restrict c = rows[2];
    const PixelValue* __restrict d = rows[3];
    const PixelValue* __restrict e = rows[4];
    for (int i = 0; i < count; ++i)
        out[i] = Median5(a[i], b[i], c[i], d[i], e[i]);
}
CALVETRO_VECTOR_CLONES(void, Median5Lanes,
                       (const PixelValue* const* rows, PixelValue* __restrict out, int count),
                       (rows, out, count))

CALVETRO_VECTOR_BODY void Select6LanesBody(const PixelValue* const* rows, PixelValue* __restrict out,
                                           int count)
{
    const PixelValue* __restrict a = rows[0];
    const PixelValue* __restrict b = rows[1];
    const PixelValue* __restrict c = rows[2];
    const PixelValue* __restrict d = rows[3];
    const PixelValue* __restrict e = rows[4];
    const PixelValue* __restrict f = rows[5];
    for (int i = 0; i < count; ++i)
        out[i] = Select6(a[i], b[i], c[i], d[i], e[i], f[i]);
}
CALVETRO_VECTOR_CLONES(void, Select6Lanes,
                       (const PixelValue* const* rows, PixelValue* __restrict out, int count),
                       (rows, out, count))

CALVETRO_VECTOR_BODY void Select7LanesBody(const PixelValue* const* rows, PixelValue* __restrict out,
                                           int count)
{
    const PixelValue* __restrict a = rows[0];
    const PixelValue* __restrict b = rows[1];
    const PixelValue* __restrict c = rows[2];
    const PixelValue* __restrict d = rows[3];
    const PixelValue* __restrict e = rows[4];
    const PixelValue* __restrict f = rows[5];
    const PixelValue* __restrict g = rows[6];
    for (int i = 0; i < count; ++i)
        out[i] = Select7(a[i], b[i], c[i], d[i], e[i], f[i], g[i]);
}
CALVETRO_VECTOR_CLONES(void, Select7Lanes,
                       (const PixelValue* const* rows, PixelValue* __restrict out, int count),
                       (rows, out, count))

// out[i] = the small selection rule over rows[0][i] .. rows[n - 1][i].
void SelectLanes(const PixelValue* const* rows, int n, PixelValue* out, int count)
{
    switch (n) {
    case 1:
    case 2:
        // Two rows are not averaged: the upper one is taken, as SmallSelect takes the first of two
        // samples.
        std::copy_n(rows[0], count, out);
        break;
    case 3:
        Median3Lanes(rows[0], rows[1], rows[2], out, count);
        break;
    case 4:
        // Four rows occur where the frame clips a larger window, for example size 7 at row 0,
        // which keeps rows 0 to 3.
        for (int i = 0; i < count; ++i)
            out[i] = Select4(rows[0][i], rows[1][i], rows[2][i], rows[3][i]);
        break;
    case 5:
        Median5Lanes(rows, out, count);
        break;
    case 6:
        Select6Lanes(rows, out, count);
        break;
    default:
        Select7Lanes(rows, out, count);
        break;
    }
}

} // namespace

PixelValue SmallSelect(const PixelValue* s, int n)
{
    switch (n) {
    case 1:
    case 2:
        return s[0];
    case 3:
        return Median3(s[0], s[1], s[2]);
    case 4:
        return Select4(s[0], s[1], s[2], s[3]);
    case 5:
        return Median5(s[0], s[1], s[2], s[3], s[4]);
    case 6:
        return Select6(s[0], s[1], s[2], s[3], s[4], s[5]);
    case 7:
        return Select7(s[0], s[1], s[2], s[3], s[4], s[5], s[6]);
    default:
        // An empty set gives 0, and more than seven samples give the first one, so larger windows
        // must be ranked by the caller.
        return n > 0 ? s[0] : 0.0;
    }
}

PixelValue ExactMedian(const PixelValue* source, int width, int height, int h, int x, int y)
{
    // Room for the full 7 x 7 window, so h must not exceed 3. Only the first n entries are ever
    // set.
    std::array<PixelValue, 49> samples;
    int n = 0;
    const int top = std::max(0, y - h);
    const int bottom = std::min(height - 1, y + h);
    const int left = std::max(0, x - h);
    const int right = std::min(width - 1, x + h);
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            samples[std::size_t(n++)] = source[std::size_t(row) * std::size_t(width) + std::size_t(column)];
    if (n <= 5)
        return SmallSelect(samples.data(), n);
    // Only the sample of this rank has to land in place, so no full sort is needed. A 3 x 3 window
    // takes rank 4 of 9; at a frame edge its 6 samples take rank 3, the upper middle one.
    std::nth_element(samples.begin(), samples.begin() + n / 2, samples.begin() + n);
    return samples[std::size_t(n / 2)];
}

void FastMedianRow(const PixelValue* source, int width, int height, int h, int y, int left, int right,
                   PixelValue* out, PixelValue* columns)
{
    // Besides skipping empty spans, this gives the clamps below a valid range, since std::clamp
    // needs its lower bound not above its upper.
    if (right <= left)
        return;
    // Column medians of the window's rows for every column the row's windows touch.
    const int top = std::max(0, y - h);
    const int n = std::min(height - 1, y + h) - top + 1;
    const int first = std::max(0, left - h);
    const int last = std::min(width, right + h); // exclusive
    const PixelValue* rows[7];
    for (int i = 0; i < n; ++i)
        rows[i] = source + std::size_t(top + i) * std::size_t(width) + std::size_t(first);
    // Reducing columns first lets neighbouring windows share the work, at the price of exactness:
    // columns 1, 2, 9 and 3, 4, 8 and 5, 6, 7 give 2, 4 and 6, hence 4, where the exact median is
    // 5.
    SelectLanes(rows, n, columns, last - first);

    // The rule across the column medians: all 2h + 1 columns inside the frame, or clipped.
    const auto clipped = [&](int x) {
        // Entry 0 of the column buffer stands for frame column `first`, so every index into it is
        // taken relative to that.
        const int from = std::max(0, x - h);
        const int to = std::min(width - 1, x + h);
        return SmallSelect(columns + (from - first), to - from + 1);
    };
    // Splits the span into a clipped start, a middle with full windows and a clipped end. With
    // width 10, h 1 and the whole row, column 0 is clipped, 1 to 8 are full and 9 is clipped. In a
    // frame narrower than the window the middle is empty.
    const int inside = std::clamp(h, left, right);
    const int insideEnd = std::clamp(width - h, inside, right);
    for (int x = left; x < inside; ++x)
        out[x - left] = clipped(x);
    if (insideEnd > inside) {
        const PixelValue* shifted[7];
        // Lane k of pointer i reads column inside + k - h + i, so the pointers together slide the
        // window along the row.
        for (int i = 0; i < 2 * h + 1; ++i)
            shifted[i] = columns + (inside - h - first + i);
        SelectLanes(shifted, 2 * h + 1, out + (inside - left), insideEnd - inside);
    }
    for (int x = insideEnd; x < right; ++x)
        out[x - left] = clipped(x);
}

const AnaFilter::ClassInfo& AnaFilterMedian::GetClassInfo()
{
    return GetFilterClassInfo(FilterClassMedian);
}

AnaFilterMedian::AnaFilterMedian(const ClassInfo& classInfo, int size)
    : AnaFilter(classInfo), m_size(MapMedianSize(size))
{}

void AnaFilterMedian::SetSize(int size)
{
    m_size = MapMedianSize(size);
    // Sent even when the mapped size equals the old one.
    NotifyChanged();
}

void AnaFilterMedian::GetName(CString& name) const
{
    name = TranslateText("D0209", "Median Filter") + FormatString(" %dx%d", m_size, m_size);
}

bool AnaFilterMedian::Edit(AnaFilterObject*, QWidget* parent, const QRect*, FilterOutsideAccess*)
{
    // The choice: 0 for 3 x 3, 1 for 5 x 5, 2 for 7 x 7.
    int selection = m_size == 7 ? 2 : m_size == 5 ? 1 : 0;
    // The dialog works on the local choice, so a false answer leaves the size as it was and tells
    // no listener.
    if (!EditAnaFilterValue("AnaFilterMedian", selection, AnaFilterEditContext{parent}))
        return false;
    SetSize(selection == 2 ? 7 : selection == 1 ? 5 : 3);
    return true;
}

void AnaFilterMedian::SaveParameters(IOStream& out) const
{
    out.WriteInt(kSizeKey, m_size);
}

bool AnaFilterMedian::LoadParameter(IIStream& in, const CString& key)
{
    // Returns before anything is read, so the value of a foreign key stays in the stream.
    if (key != kSizeKey)
        return false;
    // Sets the size without notifying, unlike SetSize.
    m_size = MapMedianSize(in.ReadInt());
    return true;
}

AnaFilter::ImageStep AnaFilterMedian::ApplyImageStep(PixelValue* working, PixelValue* output, bool writeBack,
                                                     int width, int height, FilterApplyContext&)
{
    if (width <= 0 || height <= 0)
        return ImageStep::Unchanged;
    const int h = HalfWindow();
    // Each row writes only its own part of the output but reads up to h rows above and below in
    // the working array. The output must therefore be a separate array.
    ParallelForRows(0, height, [&](int y) {
        // One buffer per thread, kept between rows and calls, so rows running at the same time
        // never share scratch.
        thread_local std::vector<PixelValue> columns;
        columns.resize(std::size_t(width) + 2 * std::size_t(h));
        FastMedianRow(working, width, height, h, y, 0, width, output + std::size_t(y) * std::size_t(width),
                      columns.data());
    });
    if (!writeBack)
        return ImageStep::OutputOnly;
    // Has to wait until all rows are done, since a row copied back earlier would feed filtered
    // values into its neighbours' windows.
    CopyFrame(output, working, width, height);
    return ImageStep::Both;
}

void AnaFilterMedian::ApplyToSpot(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width,
                                  int height, FilterApplyContext& context)
{
    const int h = HalfWindow();
    // The window is clipped to the frame, not to the object, so pixels just outside the spot also
    // count.
    RunSpotNeighbourhood(object, working, result, width, height, context,
                         [&](int x, int y) { return ExactMedian(working, width, height, h, x, y); });
}

void AnaFilterMedian::ApplyToArea(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width,
                                  int height, FilterApplyContext& context)
{
    const int h = HalfWindow();
    RunAreaRows(object, working, result, width, height, context,
                [&](int y, int left, int right, PixelValue* out) {
                    thread_local std::vector<PixelValue> columns;
                    // Covers the span plus h columns on either side: for columns 4 to 7 with h 1
                    // that is 6 values, for columns 3 to 8.
                    columns.resize(std::size_t(right - left) + 2 * std::size_t(h));
                    FastMedianRow(working, width, height, h, y, left, right, out, columns.data());
                });
}

void AnaFilterMedian::ApplyToLine(AnaFilterObject& object, PixelValue* working, PixelValue* result, int width,
                                  int height, FilterApplyContext& context)
{
    const int h = HalfWindow();
    // Each line pixel gets the median of the full square around it, not only of its neighbours
    // along the line.
    RunLineNeighbourhood(object, working, result, width, height, context,
                         [&](int x, int y) { return ExactMedian(working, width, height, h, x, y); });
}

} // namespace tessaro
