#include "filters/AnaFilterMorphology.h"

#include "app/SharedHelpers.h"
#include "filters/AnaFilterEditors.h"
#include "filters/FilterClassTable.h"
#include "filters/FilterObjectRuns.h"
#include "filters/FrameRowBlocks.h"
#include "filters/TapKernels.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/norvaly/VectorClones.h"
#include "platform/norvaly/VectorLanes.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// The kernels pass pixel vectors by value to always-inlined helpers (see VectorLanes.h).
#pragma GCC diagnostic ignored "-Wpsabi"

namespace tessaro {

namespace {

constexpr const char* kKernelKey = "kernel";

template <class Filter>
CRefcountPtr<AnaFilter> CreateMorphology(const AnaFilter::ClassInfo& info, QWidget* parent, const QRect*,
                                         FilterOutsideAccess*, int)
{
    CRefcountPtr<Filter> filter(new Filter(info));
    if (!parent)
        return filter.Get();
    StructItem element = filter->GetElement();
    if (!EditAnaFilterValue("AnaFilterMorphology", element, AnaFilterEditContext{parent}))
        return nullptr; // cancelled: the new filter goes with its last reference
    filter->SetElement(element);
    return filter.Get();
}

const FilterFactoryRegistrar kDilationFactory(FilterClassDilation,
                                              {CreateMorphology<AnaFilterDilation>, nullptr});
const FilterFactoryRegistrar kErosionFactory(FilterClassErosion,
                                             {CreateMorphology<AnaFilterErosion>, nullptr});

struct Tap
{
    int dy;
    int dx;
};

// The active cells of the element's block in cell order, as offsets from the pixel.
std::vector<Tap> ActiveTaps(const StructItem& element)
{
    std::vector<Tap> taps;
    const int n = element.size;
    if (n < 1 || n > StructItem::Grid)
        return taps;
    const int h = n / 2;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            if (element.IsActive(r, c))
                taps.push_back({r - h, c - h});
    return taps;
}

// No active cell (or a size without cells), or the pixel's own cell alone: every pixel keeps its
// value.
bool KeepsEveryValue(const StructItem& element)
{
    const int n = element.size;
    if (n < 1 || n > StructItem::Grid)
        return true;
    int active = 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            active += element.IsActive(r, c) ? 1 : 0;
    return active == 0 || (active == 1 && element.IsActive(n / 2, n / 2));
}

void MorphologyRow(int sign, const StructItem& element, const std::vector<Tap>& taps,
                   const PixelValue* source, int width, int height, int y, PixelValue* out)
{
    const int n = element.size;
    const int h = n / 2;
    const int low = h;          // cells reach up to h pixels up and left ...
    const int high = n - 1 - h; // ... and n - 1 - h pixels down and right
    const auto exact = [&](int x) {
        return ComputeMorphologyValue(sign, element, source, width, height, x, y);
    };
    if (y < low || y >= height - high || width - high <= low) {
        for (int x = 0; x < width; ++x)
            out[x] = exact(x);
        return;
    }
    for (int x = 0; x < low; ++x)
        out[x] = exact(x);
    const PixelValue* rows[StructItem::Grid * StructItem::Grid];
    for (std::size_t i = 0; i < taps.size(); ++i)
        rows[i] = source + std::size_t(y + taps[i].dy) * std::size_t(width) + std::size_t(low + taps[i].dx);
    ExtremumOfTaps(rows, int(taps.size()), sign, out + low, width - high - low);
    for (int x = width - high; x < width; ++x)
        out[x] = exact(x);
}

// The row extremes one task holds: row held[s] (or none, -1) in slot s, and whether it holds plain
// values only. A ring of n + 1 slots: two output rows read n + 1 rows.
struct RowExtremesRing
{
    int held[StructItem::Grid + 1] = {-1, -1, -1, -1, -1, -1};
    bool plain[StructItem::Grid + 1] = {};
};

// The value that wins a comparison: the higher (the lower) of `v` and `best`, `best` when they do not
// compare.
template <bool Highest, class T>
__attribute__((always_inline)) inline T Pick(T v, T best)
{
    if constexpr (Highest)
        return v > best ? v : best;
    else
        return v < best ? v : best;
}

// Two output rows from the row extremes of the n + 1 rows they read: out0 takes rows[0 .. n - 1],
// out1 rows[1 .. n], and the n - 1 rows they share are combined once. For plain values only, where
// the order of the comparisons cannot change the result.
template <int N, bool Highest, class Vector>
__attribute__((always_inline)) inline void RowPairLanes(const PixelValue* const* rows, int x,
                                                        PixelValue* out0, PixelValue* out1)
{
    Vector shared = LoadVector<Vector>(rows[1] + x);
    for (int r = 2; r < N; ++r)
        shared = Pick<Highest>(LoadVector<Vector>(rows[r] + x), shared);
    StoreVector(out0 + x, Pick<Highest>(LoadVector<Vector>(rows[0] + x), shared));
    StoreVector(out1 + x, Pick<Highest>(LoadVector<Vector>(rows[N] + x), shared));
}

template <VectorLevel Level, int N, bool Highest>
__attribute__((always_inline)) inline void ExtremumOfRowPairN(const PixelValue* const* rows, PixelValue* out0,
                                                              PixelValue* out1, int count)
{
    using Wide = typename LevelVectors<Level>::Wide;
    using Narrow = typename LevelVectors<Level>::Narrow;
    int x = 0;
    for (; x + kLanes<Wide> <= count; x += kLanes<Wide>)
        RowPairLanes<N, Highest, Wide>(rows, x, out0, out1);
    for (; x + kLanes<Narrow> <= count; x += kLanes<Narrow>)
        RowPairLanes<N, Highest, Narrow>(rows, x, out0, out1);
    for (; x < count; ++x) {
        PixelValue shared = rows[1][x];
        for (int r = 2; r < N; ++r)
            shared = Pick<Highest>(rows[r][x], shared);
        out0[x] = Pick<Highest>(rows[0][x], shared);
        out1[x] = Pick<Highest>(rows[N][x], shared);
    }
}

template <VectorLevel Level>
CALVETRO_VECTOR_BODY void ExtremumOfRowPairBody(const PixelValue* const* rows, int n, int sign,
                                                PixelValue* out0, PixelValue* out1, int count)
{
    switch (sign > 0 ? n : -n) {
    case 2:
        return ExtremumOfRowPairN<Level, 2, true>(rows, out0, out1, count);
    case 3:
        return ExtremumOfRowPairN<Level, 3, true>(rows, out0, out1, count);
    case 4:
        return ExtremumOfRowPairN<Level, 4, true>(rows, out0, out1, count);
    case 5:
        return ExtremumOfRowPairN<Level, 5, true>(rows, out0, out1, count);
    case -2:
        return ExtremumOfRowPairN<Level, 2, false>(rows, out0, out1, count);
    case -3:
        return ExtremumOfRowPairN<Level, 3, false>(rows, out0, out1, count);
    case -4:
        return ExtremumOfRowPairN<Level, 4, false>(rows, out0, out1, count);
    default:
        return ExtremumOfRowPairN<Level, 5, false>(rows, out0, out1, count);
    }
}
CALVETRO_VECTOR_LEVEL_CLONES(void, ExtremumOfRowPair,
                             (const PixelValue* const* rows, int n, int sign, PixelValue* out0,
                              PixelValue* out1, int count),
                             (rows, n, sign, out0, out1, count))

// The row extremes of one line for a square element of size N: out[x] is the extremum of the
// line's values x - N / 2 .. x + N - 1 - N / 2 that lie in the line. Answers whether the line holds plain
// values only (no NaN, no negative zero): only then do the row extremes stand for the cell-order result,
// whatever order they were taken in. A NaN is the value that differs from itself; a negative zero has the
// sign bit alone.
constexpr std::uint32_t kNegativeZero = 0x80000000u;
constexpr std::uint32_t kInfinityBits = 0x7f800000u;

__attribute__((always_inline)) inline bool IsSpecial(PixelValue value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return value != value || bits == kNegativeZero;
}

// The lanes of an accumulator folded into four, each the lowest (the highest) of its group: a few
// vector steps instead of a look at every lane.
template <bool Lowest, class Bits>
__attribute__((always_inline)) inline BitsVector4 FoldToFour(const Bits& lanes)
{
    BitsVector4 folded;
    std::memcpy(&folded, &lanes, sizeof folded);
    for (std::size_t part = 1; part < sizeof(Bits) / sizeof(BitsVector4); ++part) {
        BitsVector4 next;
        std::memcpy(&next, reinterpret_cast<const char*>(&lanes) + part * sizeof next, sizeof next);
        folded = Pick<!Lowest>(next, folded);
    }
    return folded;
}

// Whether a lane of the accumulators of a SpecialWatch saw a NaN or a negative zero.
template <class WideBits, class NarrowBits>
__attribute__((always_inline)) inline bool SawSpecial(const WideBits& lowestWide, const WideBits& highestWide,
                                                      const NarrowBits& lowestNarrow,
                                                      const NarrowBits& highestNarrow)
{
    const BitsVector4 lowest = Pick<false>(FoldToFour<true>(lowestWide), FoldToFour<true>(lowestNarrow));
    const BitsVector4 highest = Pick<true>(FoldToFour<false>(highestWide), FoldToFour<false>(highestNarrow));
    bool found = false;
    for (int lane = 0; lane < 4; ++lane)
        found |= (lowest[lane] == 0u) | (highest[lane] > kInfinityBits);
    return found;
}

// Watches the windows' centres of a line's vector steps for NaN and negative zero, from the lanes'
// bits alone, with integer arithmetic (a float comparison whose mask is kept as a value was
// compiled lane by lane in scalar code): `lowestFlipped` keeps the lowest of the bits with the sign
// flipped, which is 0 for a negative zero only, and `highestMagnitude` the highest of the bits
// without the sign, which lies above infinity's for a NaN only. A minimum and a maximum each: no
// mask is formed per step.
template <VectorLevel Level>
struct SpecialWatch
{
    using WideBits = typename LevelVectors<Level>::WideBits;
    using NarrowBits = typename LevelVectors<Level>::NarrowBits;
    WideBits lowestWide = ~WideBits{};
    WideBits highestWide = {};
    NarrowBits lowestNarrow = ~NarrowBits{};
    NarrowBits highestNarrow = {};

    template <class Vector>
    __attribute__((always_inline)) void See(const PixelValue* at)
    {
        const Vector values = LoadVector<Vector>(at);
        if constexpr (sizeof(Vector) == sizeof(WideBits))
            Accumulate(values, lowestWide, highestWide);
        else
            Accumulate(values, lowestNarrow, highestNarrow);
    }

    template <class Vector, class Bits>
    __attribute__((always_inline)) static void Accumulate(const Vector& values, Bits& lowestFlipped,
                                                          Bits& highestMagnitude)
    {
        Bits bits;
        std::memcpy(&bits, &values, sizeof bits);
        lowestFlipped = Pick<false>(bits ^ kNegativeZero, lowestFlipped);
        highestMagnitude = Pick<true>(bits & ~kNegativeZero, highestMagnitude);
    }

    __attribute__((always_inline)) bool Saw() const
    {
        return SawSpecial(lowestWide, highestWide, lowestNarrow, highestNarrow);
    }
};

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// AVX-512 classifies the lanes in one instruction (vfpclassps: quiet NaN, negative zero, signalling
// NaN), its mask gathered in a general register, off the vector units the extremes keep busy. The
// instruction is written out: its intrinsic, which needs the AVX-512 target, cannot be inlined
// into this code that every level shares; this form is only ever compiled into the AVX-512 clones.
template <>
struct SpecialWatch<VectorLevel::Avx512>
{
    unsigned seen = 0;

    template <class Vector>
    __attribute__((always_inline)) void See(const PixelValue* at)
    {
        // The operand names the values read as an array of pixel values: no alignment is assumed.
        using Values = PixelValue[kLanes<Vector>];
        const Values& values = *reinterpret_cast<const Values*>(at);
        unsigned lanes;
        if constexpr (sizeof(Vector) == 64)
            asm("vfpclasspsz $0x85, %1, %%k1\n\tkmovw %%k1, %0" : "=r"(lanes) : "m"(values) : "k1");
        else
            asm("vfpclasspsy $0x85, %1, %%k1\n\tkmovw %%k1, %0" : "=r"(lanes) : "m"(values) : "k1");
        seen |= lanes;
    }

    __attribute__((always_inline)) bool Saw() const { return seen != 0; }
};
#endif

// The row extremes of the positions from + N / 2 .. from + N / 2 + lanes - 1, the lanes' own
// values (the windows' centres) shown to `watch`.
template <int N, bool Highest, class Vector, class Watch>
__attribute__((always_inline)) inline void RowExtremesLanes(const PixelValue* from, PixelValue* out,
                                                            Watch& watch)
{
    Vector best = LoadVector<Vector>(from);
    for (int c = 1; c < N; ++c) {
        if (c == N / 2)
            watch.template See<Vector>(from + c);
        best = Pick<Highest>(LoadVector<Vector>(from + c), best);
    }
    StoreVector(out, best);
}

template <VectorLevel Level, int N, bool Highest>
__attribute__((always_inline)) inline bool RowExtremesN(const PixelValue* line, int width, PixelValue* out)
{
    using Wide = typename LevelVectors<Level>::Wide;
    using Narrow = typename LevelVectors<Level>::Narrow;
    constexpr int h = N / 2;
    constexpr int high = N - 1 - h;
    const int interiorEnd = width - high;
    SpecialWatch<Level> watch;
    int x = h;
    for (; x + kLanes<Wide> <= interiorEnd; x += kLanes<Wide>)
        RowExtremesLanes<N, Highest, Wide>(line + x - h, out + x, watch);
    // What a row leaves over is one more step that ends where the interior does, over positions
    // taken already: each gets the same value again.
    if (x < interiorEnd && interiorEnd - kLanes<Wide> >= h) {
        RowExtremesLanes<N, Highest, Wide>(line + interiorEnd - kLanes<Wide> - h,
                                           out + interiorEnd - kLanes<Wide>, watch);
        x = interiorEnd;
    }
    for (; x + kLanes<Narrow> <= interiorEnd; x += kLanes<Narrow>)
        RowExtremesLanes<N, Highest, Narrow>(line + x - h, out + x, watch);
    // The vector steps saw the values h .. x - 1 as window centres; the rest are looked at here.
    bool found = watch.Saw();
    for (int p = 0; p < std::min(h, width); ++p)
        found = found || IsSpecial(line[p]);
    for (int p = std::max(h, x); p < width; ++p)
        found = found || IsSpecial(line[p]);

    // The row extremes are used for plain lines only, where a value taken twice cannot change the
    // result: a window reaching beyond an end leaves those positions out instead of taking the end
    // value again.
    const auto inLine = [line, width](int position) {
        const int last = std::min(position + high, width - 1);
        int c = std::max(position - h, 0);
        PixelValue best = line[c];
        while (++c <= last)
            best = Pick<Highest>(line[c], best);
        return best;
    };
    for (; x < interiorEnd; ++x)
        out[x] = inLine(x);
    for (int p = 0; p < std::min(h, width); ++p)
        out[p] = inLine(p);
    for (int p = std::max(h, interiorEnd); p < width; ++p)
        out[p] = inLine(p);
    return !found;
}

template <VectorLevel Level>
CALVETRO_VECTOR_BODY bool RowExtremesBody(const PixelValue* line, int width, int n, int sign, PixelValue* out)
{
    switch (sign > 0 ? n : -n) {
    case 2:
        return RowExtremesN<Level, 2, true>(line, width, out);
    case 3:
        return RowExtremesN<Level, 3, true>(line, width, out);
    case 4:
        return RowExtremesN<Level, 4, true>(line, width, out);
    case 5:
        return RowExtremesN<Level, 5, true>(line, width, out);
    case -2:
        return RowExtremesN<Level, 2, false>(line, width, out);
    case -3:
        return RowExtremesN<Level, 3, false>(line, width, out);
    case -4:
        return RowExtremesN<Level, 4, false>(line, width, out);
    default:
        return RowExtremesN<Level, 5, false>(line, width, out);
    }
}
CALVETRO_VECTOR_LEVEL_CLONES(bool, RowExtremes,
                             (const PixelValue* line, int width, int n, int sign, PixelValue* out),
                             (line, width, n, sign, out))

// An element whose whole block is active takes the extremum of each row's n values first and then
// of n such row extremes. Without NaN and negative zeros, equal values are identical, so neither the
// order of the comparisons nor a value taken twice can change the result: a window reaching above or
// below the frame takes the edge row again instead of leaving it out, so the border rows run in the
// vector kernels too. Each source row's extremes are taken once per task
// (RowExtremes), which also tells whether the row holds plain values only; an output row reading
// another row takes the cell-order route (MorphologyRow), and two output rows of plain values take
// their shared rows once (ExtremumOfRowPair).
// Computes the output rows first .. last - 1; `extremes` holds n + 1 rows of `width` row extremes
// (row q in slot q % (n + 1)), which `ring` describes: a block that follows another of the same task
// takes the rows they share from it.
void MorphologySquareRows(int sign, const StructItem& element, const std::vector<Tap>& taps,
                          const PixelValue* source, PixelValue* destination, int width, int height, int first,
                          int last, PixelValue* extremes, RowExtremesRing& ring, const FrameRowBlocks& blocks,
                          int block)
{
    const int n = element.size;
    const int h = n / 2;
    int* held = ring.held;
    bool* plain = ring.plain;
    const int slots = n + 1;
    const auto rowExtremes = [&](int q) {
        const int slot = q % slots;
        PixelValue* row = extremes + std::size_t(slot) * std::size_t(width);
        if (held[slot] != q) {
            plain[slot] = RowExtremes(source + std::size_t(q) * std::size_t(width), width, n, sign, row);
            held[slot] = q;
        }
        return row;
    };
    for (int y = first; y < last;) {
        PixelValue* out = destination + std::size_t(y) * std::size_t(width);
        // The row extremes rows[k] of row y - h + k (clamped to the frame) for k = 0 .. n, the last
        // only when output row y + 1 is computed with y.
        const bool pair = y + 1 < last;
        const PixelValue* rows[StructItem::Grid + 1];
        bool plainRows[StructItem::Grid + 1];
        for (int k = 0; k < n + (pair ? 1 : 0); ++k) {
            const int q = std::clamp(y - h + k, 0, height - 1);
            rows[k] = rowExtremes(q);
            plainRows[k] = plain[q % slots];
        }
        const bool shared = std::all_of(plainRows + 1, plainRows + n, [](bool p) { return p; });
        const bool plainFirst = shared && plainRows[0];
        if (pair && plainFirst && plainRows[n]) {
            ExtremumOfRowPair(rows, n, sign, out, out + width, width);
            blocks.RowDone(block, y);
            blocks.RowDone(block, y + 1);
            y += 2;
            continue;
        }
        if (plainFirst)
            ExtremumOfTaps(rows, n, sign, out, width);
        else
            MorphologyRow(sign, element, taps, source, width, height, y, out);
        blocks.RowDone(block, y);
        ++y;
    }
}

// The whole frame in blocks of rows: a full square element takes the row-extremes route, any other
// element every tap in cell order. Output rows go to `result` and, when `writeBack` is the working
// array (not `result`), into it too as soon as no block still reads them.
void MorphologyFrame(int sign, const StructItem& element, const std::vector<Tap>& taps,
                     const PixelValue* working, PixelValue* result, PixelValue* writeBack, int width,
                     int height)
{
    const int n = element.size;
    const int h = n / 2;
    const int high = n - 1 - h;
    const bool square = int(taps.size()) == n * n && n > 1;
    const FrameRowBlocks blocks(result, writeBack, width, height, h, high);
    if (square) {
        blocks.RunTasks([&](int begin, int end) {
            thread_local std::vector<PixelValue> scratch;
            scratch.resize(std::size_t(n + 1) * std::size_t(width));
            RowExtremesRing ring;
            for (int block = begin; block != end; ++block)
                MorphologySquareRows(sign, element, taps, working, result, width, height, blocks.First(block),
                                     blocks.Last(block), scratch.data(), ring, blocks, block);
        });
        return;
    }
    blocks.Run([&](int block) {
        for (int y = blocks.First(block); y < blocks.Last(block); ++y) {
            MorphologyRow(sign, element, taps, working, width, height, y,
                          result + std::size_t(y) * std::size_t(width));
            blocks.RowDone(block, y);
        }
    });
}

} // namespace

double ComputeMorphologyValue(int sign, const StructItem& element, const PixelValue* source, int width,
                              int height, int x, int y)
{
    const PixelValue own = source[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    const int n = element.size;
    if (n < 1 || n > StructItem::Grid)
        return own;
    const int h = n / 2;
    PixelValue d = own;
    bool taken = false;
    for (int r = 0; r < n; ++r) {
        const int row = y + r - h;
        if (row < 0 || row >= height)
            continue;
        for (int c = 0; c < n; ++c) {
            const int column = x + c - h;
            if (!element.IsActive(r, c) || column < 0 || column >= width)
                continue;
            const PixelValue v = source[std::size_t(row) * std::size_t(width) + std::size_t(column)];
            if (!taken) {
                d = v;
                taken = true;
            } else if (sign * v > sign * d) {
                d = v;
            }
        }
    }
    return d;
}

bool AnaFilterMorphology::Edit(AnaFilterObject*, QWidget* parent, const QRect*, FilterOutsideAccess*)
{
    if (!EditAnaFilterValue("AnaFilterMorphology", m_element, AnaFilterEditContext{parent}))
        return false;
    NotifyChanged();
    return true;
}

void AnaFilterMorphology::SaveParameters(IOStream& out) const
{
    out.WriteBin(kKernelKey, m_element.ToBytes(), 0);
}

bool AnaFilterMorphology::LoadParameter(IIStream& in, const CString& key)
{
    if (key != kKernelKey)
        return false;
    const QByteArray bytes = in.ReadBin();
    in.Check(bytes.size() == StructItem::StoredSize, "a structuring element of 104 bytes");
    StructItem element;
    StructItem::FromBytes(bytes, element);
    in.Check(element.size >= 1 && element.size <= StructItem::Grid, "a structuring element of size 1 to 5");
    m_element = element;
    return true;
}

bool AnaFilterMorphology::ChangesNoValue() const
{
    return KeepsEveryValue(m_element);
}

void AnaFilterMorphology::ApplyToImage(PixelValue* working, PixelValue* result, int width, int height,
                                       FilterApplyContext& context)
{
    // Both arrays hold the output afterwards, also when the element leaves every value as it is.
    if (ApplyImageStep(working, result, true, width, height, context) == ImageStep::Unchanged &&
        result != working && width > 0 && height > 0)
        std::copy_n(working, std::size_t(width) * std::size_t(height), result);
}

AnaFilter::ImageStep AnaFilterMorphology::ApplyImageStep(PixelValue* working, PixelValue* output,
                                                         bool writeBack, int width, int height,
                                                         FilterApplyContext&)
{
    if (width <= 0 || height <= 0)
        return ImageStep::Unchanged;
    const StructItem element = m_element;
    if (KeepsEveryValue(element))
        return ImageStep::Unchanged;
    const std::vector<Tap> taps = ActiveTaps(element);
    MorphologyFrame(m_sign, element, taps, working, output, writeBack ? working : output, width, height);
    return writeBack ? ImageStep::Both : ImageStep::OutputOnly;
}

void AnaFilterMorphology::ApplyToSpot(AnaFilterObject& object, PixelValue* working, PixelValue* result,
                                      int width, int height, FilterApplyContext& context)
{
    const StructItem element = m_element;
    const int sign = m_sign;
    RunSpotNeighbourhood(object, working, result, width, height, context, [&](int x, int y) {
        return ComputeMorphologyValue(sign, element, working, width, height, x, y);
    });
}

void AnaFilterMorphology::ApplyToArea(AnaFilterObject& object, PixelValue* working, PixelValue* result,
                                      int width, int height, FilterApplyContext& context)
{
    const StructItem element = m_element;
    const int sign = m_sign;
    RunAreaRows(object, working, result, width, height, context,
                [&](int y, int left, int right, PixelValue* out) {
                    for (int x = left; x < right; ++x)
                        out[x - left] = ComputeMorphologyValue(sign, element, working, width, height, x, y);
                });
}

void AnaFilterMorphology::ApplyToLine(AnaFilterObject& object, PixelValue* working, PixelValue* result,
                                      int width, int height, FilterApplyContext& context)
{
    const StructItem element = m_element;
    const int sign = m_sign;
    RunLineNeighbourhood(object, working, result, width, height, context, [&](int x, int y) {
        return ComputeMorphologyValue(sign, element, working, width, height, x, y);
    });
}

const AnaFilter::ClassInfo& AnaFilterDilation::GetClassInfo()
{
    return GetFilterClassInfo(FilterClassDilation);
}

void AnaFilterDilation::GetName(CString& name) const
{
    name = TranslateText("S0160", "Dilation");
}

const AnaFilter::ClassInfo& AnaFilterErosion::GetClassInfo()
{
    return GetFilterClassInfo(FilterClassErosion);
}

void AnaFilterErosion::GetName(CString& name) const
{
    name = TranslateText("S0161", "Erosion");
}

} // namespace tessaro
