/*
 * Averages frames pixel by pixel: CombineFrame builds running sums and FinishBand divides them.
 * Both ignore the row arguments and work on the whole image, so they depend on a run with a single
 * band.
 */
#include "modes/CSqAggregateAverage.h"

#include "app/SharedHelpers.h"

#include <cmath>
#include <limits>

namespace tessaro {

CString CSqAggregateAverage::ClassInfo::GetName() const
{
    return TranslateText("SD048", "Average");
}

CRefcountPtr<CSqAggregate> CSqAggregateAverage::ClassInfo::Create() const
{
    return CRefcountPtr<CSqAggregate>(new CSqAggregateAverage());
}

const CSqAggregateAverage::ClassInfo& CSqAggregateAverage::GetClassInfo()
{
    static const ClassInfo info;
    return info;
}

bool CSqAggregateAverage::BeginCombining(CThermo& result, const Layout& layout, int, CString*)
{
    const std::size_t count = std::size_t(result.GetWidth()) * result.GetHeight();
    m_sums.assign(count, 0.0);
    // Raw frames count in every pixel, so m_frames is their divisor; temperatures need a count per
    // pixel because no-value pixels are left out.
    m_counts.assign(layout.raw ? 0 : count, 0);
    m_frames = 0;
    return true;
}

void CSqAggregateAverage::CombineFrame(const CThermo& frame, int, int, int)
{
    // Counted here, since the frame count given to BeginCombining includes frames that turn out to
    // be unreadable.
    ++m_frames;
    const std::size_t count = m_sums.size();
    if (frame.HasRawData()) {
        // A frame that is itself an average adds its exact values, not its truncated counts.
        if (frame.HasRawDataSens()) {
            const float* in = frame.RawDataSens();
            for (std::size_t i = 0; i < count; ++i)
                m_sums[i] += in[i];
        } else {
            const std::uint16_t* in = frame.RawData();
            for (std::size_t i = 0; i < count; ++i)
                m_sums[i] += in[i];
        }
        return;
    }
    const float* in = frame.SourceTemperatures();
    for (std::size_t i = 0; i < count; ++i) {
        if (std::isfinite(in[i])) {
            m_sums[i] += in[i];
            ++m_counts[i];
        }
    }
}

bool CSqAggregateAverage::FinishBand(CThermo& result, int, int, CString*)
{
    const std::size_t count = m_sums.size();
    if (result.HasRawData()) {
        if (!result.HasRawDataSens())
            result.AllocRawDataSens();
        std::uint16_t* out = result.RawData();
        float* exact = result.RawDataSens();
        for (std::size_t i = 0; i < count; ++i) {
            const double mean = m_sums[i] / m_frames;
            // Counts of 100 and 101 give 100 in the 16-bit result and 100.5 in the exact values.
            out[i] = std::uint16_t(mean);
            exact[i] = float(mean);
        }
    } else {
        float* out = result.SourceTemperatures();
        // Readings of 20, NaN and 22 give 21; a pixel without a finite reading becomes NaN.
        for (std::size_t i = 0; i < count; ++i)
            out[i] = m_counts[i] ? float(m_sums[i] / m_counts[i]) : std::numeric_limits<float>::quiet_NaN();
    }
    // The sums are gone after this, so the next run must start with BeginCombining.
    m_sums = {};
    m_counts = {};
    return true;
}

} // namespace tessaro
