/*
 * Keeps a running per-pixel minimum or maximum directly in the result, so no frame values have to
 * be stored. BeginCombining remembers the result and fills it with neutral start values,
 * CombineFrame folds one frame's band of rows into it, and FinishBand has nothing left to do.
 */
#include "modes/CSqAggregateExtremum.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessaro {

bool CSqAggregateExtremum::BeginCombining(CThermo& result, const Layout& layout, int, CString*)
{
    m_result = &result;
    const std::size_t count = std::size_t(result.GetWidth()) * result.GetHeight();
    // The start value must not beat a real count: a first count of 300 replaces 0xFFFF for the
    // minimum and 0 for the maximum.
    if (layout.raw)
        std::fill_n(result.RawData(), count, m_largest ? std::uint16_t(0) : std::uint16_t(0xFFFF));
    else
        std::fill_n(result.SourceTemperatures(), count, std::numeric_limits<float>::quiet_NaN());
    return true;
}

void CSqAggregateExtremum::CombineFrame(const CThermo& frame, int, int firstRow, int rowCount)
{
    const std::size_t begin = std::size_t(firstRow) * frame.GetWidth();
    const std::size_t end = begin + std::size_t(rowCount) * frame.GetWidth();
    if (frame.HasRawData()) {
        const std::uint16_t* in = frame.RawData();
        std::uint16_t* out = m_result->RawData();
        if (m_largest)
            for (std::size_t i = begin; i < end; ++i)
                out[i] = std::max(out[i], in[i]);
        else
            for (std::size_t i = begin; i < end; ++i)
                out[i] = std::min(out[i], in[i]);
        return;
    }
    const float* in = frame.SourceTemperatures();
    float* out = m_result->SourceTemperatures();
    for (std::size_t i = begin; i < end; ++i) {
        const float value = in[i];
        if (!std::isfinite(value))
            continue;
        // Comparisons with NaN are false, so the isnan test is what lets the first finite value
        // in.
        if (std::isnan(out[i]) || (m_largest ? value > out[i] : value < out[i]))
            out[i] = value;
    }
}

bool CSqAggregateExtremum::FinishBand(CThermo&, int, int, CString*)
{
    return true;
}

} // namespace tessaro
