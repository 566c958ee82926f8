#include "filters/AnaFilterConvolution.h"

#include "app/SharedHelpers.h"
#include "filters/AnaFilterEditors.h"
#include "filters/FilterClassTable.h"
#include "filters/FilterObjectRuns.h"
#include "filters/FrameRowBlocks.h"
#include "filters/TapKernels.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/norvaly/DefaultInitAllocator.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessaro {

namespace {

constexpr const char* kNameKey = "name";
constexpr const char* kKernelKey = "kernel";
constexpr int kSize = convolution_kernel::Size;

CRefcountPtr<AnaFilter> CreateConvolution(const AnaFilter::ClassInfo& info, QWidget* parent, const QRect*,
                                          FilterOutsideAccess*, int)
{
    CRefcountPtr<AnaFilterConvolution> filter(new AnaFilterConvolution(info));
    if (!parent)
        return filter.Get();
    convolution_kernel kernel;
    CString name;
    if (!AnaFilterConvolution::RunDialog(parent, nullptr, kernel, name))
        return nullptr; // cancelled: the new filter goes with its last reference
    filter->SetKernel(kernel, name);
    return filter.Get();
}

const FilterFactoryRegistrar kConvolutionFactory(FilterClassConvolution, {CreateConvolution, nullptr});

inline int Clamp(int value, int high)
{
    return value < 0 ? 0 : value > high ? high : value;
}

// One kernel row as the whole-frame pass applies it: the columns first .. first + taps - 1.
struct RowSpan
{
    int row;
    int first;
    int taps;
    PixelValue weights[kSize];
};

// The kernel rows to apply. With finite values only, a weight of 0 adds exactly nothing, so rows
// without weights are left out and each row is cut to its weights from the first to the last
// non-zero one; otherwise 0 x inf must still make NaN and every weight is applied.
std::vector<RowSpan> KernelSpans(const convolution_kernel& kernel, bool finite)
{
    std::vector<RowSpan> spans;
    for (int r = 0; r < kSize; ++r) {
        int first = 0;
        int last = kSize - 1;
        if (finite) {
            while (first < kSize && kernel.weights[r][first] == 0)
                ++first;
            if (first == kSize)
                continue;
            while (kernel.weights[r][last] == 0)
                --last;
        }
        RowSpan span{r, first, last - first + 1, {}};
        for (int c = first; c <= last; ++c)
            span.weights[c - first] = static_cast<PixelValue>(kernel.weights[r][c]);
        spans.push_back(span);
    }
    return spans;
}

// The whole frame in blocks of rows. An output row cuts the kernel to its weights when the five
// rows it reads hold finite values only; the copy of each row into the block's padded scratch says
// so, without a scan of its own. Output rows go to `result` and, when `writeBack` is the working
// array (not `result`), into it too as soon as no block still reads them.
void ConvolveFrame(const convolution_kernel& kernel, const PixelValue* working, PixelValue* result,
                   PixelValue* writeBack, int width, int height)
{
    const std::vector<RowSpan> cutSpans = KernelSpans(kernel, true);
    const std::vector<RowSpan> fullSpans = KernelSpans(kernel, false);
    // Source rows widened by two repeated edge values on each side; row q sits in slot q % 5. A
    // slot starts on a cache line and its row's own values on the next one, after the edge values:
    // the copy into it stores whole lines.
    constexpr std::size_t lead = 64 / sizeof(PixelValue);
    const std::size_t pitch = (lead + std::size_t(width) + 2 + lead - 1) / lead * lead;
    const PixelValue* source = working;
    const FrameRowBlocks blocks(result, writeBack, width, height, 2, 2);
    blocks.Run([&](int block) {
        const int first = blocks.First(block);
        const int last = blocks.Last(block);
        thread_local std::vector<PixelValue, DefaultInitAllocator<PixelValue>> scratch;
        scratch.resize(std::size_t(kSize) * pitch);
        int held[kSize] = {-1, -1, -1, -1, -1};
        bool finite[kSize] = {};
        const auto paddedRow = [&](int q) {
            const int slot = q % kSize;
            PixelValue* row = scratch.data() + std::size_t(slot) * pitch + lead - 2;
            if (held[slot] != q) {
                const PixelValue* line = source + std::size_t(q) * std::size_t(width);
                row[0] = row[1] = line[0];
                finite[slot] = CopyCheckingFinite(line, row + 2, std::size_t(width));
                row[width + 2] = row[width + 3] = line[width - 1];
                held[slot] = q;
            }
            return row;
        };
        const PixelValue* taps[kSize * kSize];
        PixelValue weights[kSize * kSize];
        for (int y = first; y < last; ++y) {
            const PixelValue* rows[kSize];
            bool allFinite = true;
            for (int r = 0; r < kSize; ++r) {
                const int q = Clamp(y - 2 + r, height - 1);
                rows[r] = paddedRow(q);
                allFinite = allFinite && finite[q % kSize];
            }
            int count = 0;
            for (const RowSpan& span : allFinite ? cutSpans : fullSpans)
                for (int i = 0; i < span.taps; ++i) {
                    taps[count] = rows[span.row] + span.first + i;
                    weights[count++] = span.weights[i];
                }
            WeightedTapSum(taps, weights, count, static_cast<PixelValue>(kernel.divisor),
                           result + std::size_t(y) * std::size_t(width), width);
            blocks.RowDone(block, y);
        }
    });
}

} // namespace

PixelValue ConvolvePixel(const convolution_kernel& kernel, const PixelValue* source, int width, int height,
                         int x, int y)
{
    PixelValue sum = 0.0f;
    for (int r = 0; r < kSize; ++r) {
        const PixelValue* row = source + std::size_t(Clamp(y - 2 + r, height - 1)) * std::size_t(width);
        for (int c = 0; c < kSize; ++c) {
            // Two statements: the product is rounded before the addition, as in the vector kernel
            // (a compiler may fuse a multiply-add written as one expression).
            const PixelValue product =
                static_cast<PixelValue>(kernel.weights[r][c]) * row[Clamp(x - 2 + c, width - 1)];
            sum = sum + product;
        }
    }
    return sum / static_cast<PixelValue>(kernel.divisor);
}

const AnaFilter::ClassInfo& AnaFilterConvolution::GetClassInfo()
{
    return GetFilterClassInfo(FilterClassConvolution);
}

AnaFilterConvolution::AnaFilterConvolution(const ClassInfo& classInfo) : AnaFilter(classInfo) {}

void AnaFilterConvolution::SetKernel(const convolution_kernel& kernel, const CString& name)
{
    m_kernel = kernel;
    m_name = name;
}

bool AnaFilterConvolution::RunDialog(QWidget* parent, const convolution_kernel* given,
                                     convolution_kernel& kernel, CString& name)
{
    ConvolutionKernelChoice choice;
    if (given)
        choice.start = *given;
    if (!EditAnaFilterValue("AnaFilterConvolution", choice, AnaFilterEditContext{parent}))
        return false;
    kernel = choice.kernel;
    name = choice.name;
    return true;
}

convolution_kernel AnaFilterConvolution::AppliedKernel() const
{
    if (m_kernel.divisor == 0.0 || !std::isfinite(m_kernel.divisor))
        return convolution_kernel::Identity();
    return m_kernel;
}

bool AnaFilterConvolution::IsNonRadiometric() const
{
    const convolution_kernel kernel = AppliedKernel();
    return std::abs(1.0 - kernel.WeightSum() / kernel.divisor) > 0.1;
}

void AnaFilterConvolution::GetName(CString& name) const
{
    name = TranslateText("SD057", "Convolution") + " - " + m_name;
}

bool AnaFilterConvolution::Edit(AnaFilterObject*, QWidget* parent, const QRect*, FilterOutsideAccess*)
{
    convolution_kernel kernel = m_kernel;
    CString name = m_name;
    if (!RunDialog(parent, &m_kernel, kernel, name))
        return false;
    SetKernel(kernel, name);
    NotifyChanged();
    return true;
}

void AnaFilterConvolution::SaveParameters(IOStream& out) const
{
    out.WriteStr(kNameKey, m_name);
    out.WriteBin(kKernelKey, m_kernel.ToBytes(), 0);
}

bool AnaFilterConvolution::LoadParameter(IIStream& in, const CString& key)
{
    if (key == kNameKey) {
        m_name = in.ReadStr();
        return true;
    }
    if (key != kKernelKey)
        return false;
    const QByteArray bytes = in.ReadBin();
    in.Check(bytes.size() == convolution_kernel::StoredSize, "a convolution kernel of 112 bytes");
    convolution_kernel::FromBytes(bytes, m_kernel);
    return true;
}

AnaFilter::ImageStep AnaFilterConvolution::ApplyImageStep(PixelValue* working, PixelValue* output,
                                                          bool writeBack, int width, int height,
                                                          FilterApplyContext&)
{
    if (width <= 0 || height <= 0)
        return ImageStep::Unchanged;
    ConvolveFrame(AppliedKernel(), working, output, writeBack ? working : output, width, height);
    return writeBack ? ImageStep::Both : ImageStep::OutputOnly;
}

void AnaFilterConvolution::ApplyToSpot(AnaFilterObject& object, PixelValue* working, PixelValue* result,
                                       int width, int height, FilterApplyContext& context)
{
    const convolution_kernel kernel = AppliedKernel();
    RunSpotNeighbourhood(object, working, result, width, height, context,
                         [&](int x, int y) { return ConvolvePixel(kernel, working, width, height, x, y); });
}

void AnaFilterConvolution::ApplyToArea(AnaFilterObject& object, PixelValue* working, PixelValue* result,
                                       int width, int height, FilterApplyContext& context)
{
    const convolution_kernel kernel = AppliedKernel();
    RunAreaRows(object, working, result, width, height, context,
                [&](int y, int left, int right, PixelValue* out) {
                    for (int x = left; x < right; ++x)
                        out[x - left] = ConvolvePixel(kernel, working, width, height, x, y);
                });
}

void AnaFilterConvolution::ApplyToLine(AnaFilterObject& object, PixelValue* working, PixelValue* result,
                                       int width, int height, FilterApplyContext& context)
{
    const convolution_kernel kernel = AppliedKernel();
    RunLineNeighbourhood(object, working, result, width, height, context,
                         [&](int x, int y) { return ConvolvePixel(kernel, working, width, height, x, y); });
}

} // namespace tessaro
