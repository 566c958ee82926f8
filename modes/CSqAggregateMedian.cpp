/*
 * Gathers the frames' values for one band of rows and takes each pixel's median once the band is
 * complete. BeginCombining sets the sizes for the run, CombineFrame appends a frame's values to
 * the slots of their pixels, and FinishBand reduces the slots to one value and clears the counts
 * for the next band. The counts tell how many slots of a pixel are filled.
 */
#include "modes/CSqAggregateMedian.h"

#include "app/SharedHelpers.h"
#include "modes/SqMedianSelect.h"
#include "platform/norvaly/ParallelRows.h"

#include <cmath>
#include <limits>

namespace tessaro {

CString CSqAggregateMedian::ClassInfo::GetName() const
{
    return TranslateText("SD049", "Median");
}

CRefcountPtr<CSqAggregate> CSqAggregateMedian::ClassInfo::Create() const
{
    return CRefcountPtr<CSqAggregate>(new CSqAggregateMedian());
}

const CSqAggregateMedian::ClassInfo& CSqAggregateMedian::GetClassInfo()
{
    static const ClassInfo info;
    return info;
}

std::size_t CSqAggregateMedian::BandBytesPerPixelAndFrame(const Layout& layout) const
{
    return layout.raw ? sizeof(std::uint16_t) : sizeof(float);
}

bool CSqAggregateMedian::BeginCombining(CThermo& result, const Layout& layout, int frameCount, CString*)
{
    m_width = result.GetWidth();
    // Used as the stride of the band buffers, hence at least 1.
    m_frameCount = std::max(frameCount, 1);
    m_raw = {};
    m_source = {};
    m_counts = {};
    (void)layout;
    return true;
}

void CSqAggregateMedian::CombineFrame(const CThermo& frame, int, int firstRow, int rowCount)
{
    const std::size_t pixels = std::size_t(rowCount) * m_width;
    const std::size_t begin = std::size_t(firstRow) * m_width;
    const std::size_t stride = std::size_t(m_frameCount);
    // FinishBand leaves the counts empty, so a size mismatch marks a new band. The value buffers
    // need no clearing, because only counted slots are read.
    if (m_counts.size() != pixels) {
        // The first frame of a band: (re)size the band buffers.
        m_counts.assign(pixels, 0);
        if (frame.HasRawData())
            m_raw.resize(pixels * stride);
        else
            m_source.resize(pixels * stride);
    }
    // Rows in parallel: each pixel's values and count are its own.
    const std::size_t width = std::size_t(m_width);
    if (frame.HasRawData()) {
        const std::uint16_t* in = frame.RawData() + begin;
        ParallelForRows(0, rowCount, [&](int row) {
            for (std::size_t p = std::size_t(row) * width; p < std::size_t(row + 1) * width; ++p) {
                std::uint32_t& n = m_counts[p];
                // With 5 frames pixel 2 owns slots 10 to 14, and its second value goes to slot 11.
                // The bound keeps surplus values out of the next pixel's slots.
                if (n < stride)
                    m_raw[p * stride + n++] = in[p];
            }
        });
        return;
    }
    const float* in = frame.SourceTemperatures() + begin;
    ParallelForRows(0, rowCount, [&](int row) {
        for (std::size_t p = std::size_t(row) * width; p < std::size_t(row + 1) * width; ++p) {
            std::uint32_t& n = m_counts[p];
            // A no-value pixel takes no slot, so the counts can differ from pixel to pixel.
            if (std::isfinite(in[p]) && n < stride)
                m_source[p * stride + n++] = in[p];
        }
    });
}

bool CSqAggregateMedian::FinishBand(CThermo& result, int firstRow, int rowCount, CString*)
{
    const std::size_t pixels = std::size_t(rowCount) * m_width;
    const std::size_t begin = std::size_t(firstRow) * m_width;
    const std::size_t stride = std::size_t(m_frameCount);
    // No frame came for this band: the zero counts turn into 0 or NaN below.
    if (m_counts.size() != pixels)
        m_counts.assign(pixels, 0);
    const bool raw = result.HasRawData();
    std::uint16_t* rawOut = raw ? result.RawData() + begin : nullptr;
    float* sourceOut = raw ? nullptr : result.SourceTemperatures() + begin;
    ParallelForRows(0, rowCount, [&](int row) {
        for (std::size_t p = std::size_t(row) * m_width; p < std::size_t(row + 1) * m_width; ++p) {
            const int n = int(m_counts[p]);
            if (raw)
                rawOut[p] = n ? SqMedianSelect(m_raw.data() + p * stride, n) : std::uint16_t(0);
            else
                sourceOut[p] = n ? SqMedianSelect(m_source.data() + p * stride, n)
                                 : std::numeric_limits<float>::quiet_NaN();
        }
    });
    // Otherwise an equally large next band would keep the old counts and append behind them or
    // drop its values.
    m_counts.clear();
    return true;
}

} // namespace tessaro
