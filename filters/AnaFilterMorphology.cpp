#include "filters/AnaFilterMorphology.h"

#include "app/SharedHelpers.h"
#include "filters/AnaFilterEditors.h"
#include "filters/FilterClassTable.h"
#include "filters/FilterObjectRuns.h"
#include "filters/FrameRowBlocks.h"
#include "filters/TapKernels.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"

#include <QByteArray>

#include <algorithm>
#include <vector>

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

// An element whose whole block is active takes the extremum of each row's n values first and then
// of n such row extremes. Without NaN and negative zeros, equal values are identical, so neither the
// order of the comparisons nor a value taken twice can change the result: a window reaching beyond
// the frame takes the edge row or column again instead of leaving the position out, and the border
// pixels run in the vector kernels too. Each source row is copied into a padded row (its edge values
// repeated) once per block; the copy tells whether the row holds plain values only, and an output
// row reading another row takes the cell-order route (MorphologyRow).
// The row extremes one task holds: row held[s] (or none, -1) in slot s, and whether it holds plain
// values only.
struct RowExtremesRing
{
    int held[StructItem::Grid] = {-1, -1, -1, -1, -1};
    bool plain[StructItem::Grid] = {};
};

// Computes the output rows first .. last - 1; `padded` holds width + n - 1 values, `extremes` n rows
// of `width` row extremes (row q in slot q % n), which `ring` describes: a block that follows
// another of the same task takes the rows they share from it.
void MorphologySquareRows(int sign, const StructItem& element, const std::vector<Tap>& taps,
                          const PixelValue* source, PixelValue* destination, int width, int height, int first,
                          int last, PixelValue* padded, PixelValue* extremes, RowExtremesRing& ring,
                          const FrameRowBlocks& blocks, int block)
{
    const int n = element.size;
    const int h = n / 2;
    const int high = n - 1 - h;
    int* held = ring.held;
    bool* plain = ring.plain;
    const auto rowExtremes = [&](int q) {
        const int slot = q % n;
        PixelValue* row = extremes + std::size_t(slot) * std::size_t(width);
        if (held[slot] != q) {
            const PixelValue* line = source + std::size_t(q) * std::size_t(width);
            std::fill_n(padded, h, line[0]);
            plain[slot] = CopyCheckingPlain(line, padded + h, std::size_t(width));
            std::fill_n(padded + h + width, high, line[width - 1]);
            const PixelValue* pointers[StructItem::Grid];
            for (int c = 0; c < n; ++c)
                pointers[c] = padded + c;
            ExtremumOfTaps(pointers, n, sign, row, width);
            held[slot] = q;
        }
        return row;
    };
    for (int y = first; y < last; ++y) {
        PixelValue* out = destination + std::size_t(y) * std::size_t(width);
        const PixelValue* pointers[StructItem::Grid];
        bool allPlain = true;
        for (int r = 0; r < n; ++r) {
            const int q = std::clamp(y - h + r, 0, height - 1);
            pointers[r] = rowExtremes(q);
            allPlain = allPlain && plain[q % n];
        }
        if (allPlain)
            ExtremumOfTaps(pointers, n, sign, out, width);
        else
            MorphologyRow(sign, element, taps, source, width, height, y, out);
        blocks.RowDone(block, y);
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
            scratch.resize(std::size_t(n + 1) * std::size_t(width) + std::size_t(n));
            RowExtremesRing ring;
            for (int block = begin; block != end; ++block)
                MorphologySquareRows(sign, element, taps, working, result, width, height, blocks.First(block),
                                     blocks.Last(block), scratch.data(),
                                     scratch.data() + std::size_t(width) + std::size_t(n), ring, blocks,
                                     block);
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
    const std::vector<Tap> taps = ActiveTaps(element);
    // No active cell, or the pixel's own cell alone: every pixel keeps its value.
    if (taps.empty() || (taps.size() == 1 && taps.front().dx == 0 && taps.front().dy == 0))
        return ImageStep::Unchanged;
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
