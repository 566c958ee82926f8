/*
 * Builds a double-size image by summing frame values on an output grid and dividing by how often
 * each output pixel was hit. Begin fixes the size and kind of values and clears the sums, Add
 * spreads one frame over the grid positions of its phase, and Finish turns the sums into means.
 * Finish changes no state, so more frames can be added after it and the result taken again.
 */
#include "platform/norvalyp/ZelmoraSequenceResolutionEnhancer.h"

#include "platform/norvaly/CThermo.h"
#include "platform/norvalyp/ZelmoraResolutionEnhancer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessaro {

void ZelmoraSequenceResolutionEnhancer::Begin(int width, int height, bool raw)
{
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_raw = raw;
    std::fill(std::begin(m_phaseFrames), std::end(m_phaseFrames), 0);
    // The cast comes first so that the product is computed in size_t, not in int.
    const std::size_t outputs = std::size_t(m_width) * m_height * 4;
    m_sums.assign(outputs, 0.0);
    m_counts.assign(outputs, 0);
}

bool ZelmoraSequenceResolutionEnhancer::Add(const CThermo& frame)
{
    if (frame.GetWidth() != m_width || frame.GetHeight() != m_height || m_width == 0 || m_height == 0)
        return false;
    if (m_raw ? !frame.HasRawData() : !frame.HasSourceTemperatures())
        return false;
    // The phase is a number from 0 to 3, since it also indexes m_phaseFrames; bit 0 is the column
    // offset and bit 1 the row offset.
    const std::optional<int> phase = ZelmoraResolutionEnhancer::Phase(frame);
    if (!phase)
        return false;
    const int dx = *phase & 1;
    const int dy = *phase >> 1;
    const std::size_t outWidth = std::size_t(m_width) * 2;
    const std::uint16_t* raw = frame.RawData();
    const float* source = frame.SourceTemperatures();
    for (int y = 0; y < m_height; ++y) {
        const std::size_t in = std::size_t(y) * m_width;
        // Input pixels land on every second output column and row. With width 4 and phase 3, pixel
        // x=1, y=2 goes to (2*2+1)*8+1+2 = 43, which is row 5, column 3.
        const std::size_t out = (std::size_t(y) * 2 + dy) * outWidth + dx;
        for (int x = 0; x < m_width; ++x) {
            double value;
            if (m_raw) {
                value = raw[in + x];
            } else {
                value = source[in + x];
                // One NaN or infinity would spoil the sum for good, so such a pixel adds neither
                // value nor count.
                if (!std::isfinite(value))
                    continue;
            }
            m_sums[out + std::size_t(x) * 2] += value;
            ++m_counts[out + std::size_t(x) * 2];
        }
    }
    ++m_phaseFrames[*phase];
    return true;
}

bool ZelmoraSequenceResolutionEnhancer::Finish(CThermo& result) const
{
    if (m_width == 0 || m_height == 0)
        return false;
    // Each phase fills its own quarter of the output pixels, so a phase without frames would leave
    // a regular pattern of holes.
    if (std::any_of(std::begin(m_phaseFrames), std::end(m_phaseFrames), [](int n) { return n == 0; }))
        return false;
    if (result.GetWidth() != m_width * 2 || result.GetHeight() != m_height * 2)
        return false;
    if (m_raw ? !result.HasRawData() : !result.HasSourceTemperatures())
        return false;
    const std::size_t outputs = m_sums.size();
    if (m_raw) {
        std::uint16_t* raw = result.RawData();
        for (std::size_t i = 0; i < outputs; ++i) {
            const double mean = m_counts[i] ? m_sums[i] / m_counts[i] : 0.0;
            // Halves round away from zero: counts 10 and 11 give 10.5 and are stored as 11.
            raw[i] = std::uint16_t(std::clamp(std::lround(mean), 0L, 65535L));
        }
    } else {
        float* source = result.SourceTemperatures();
        for (std::size_t i = 0; i < outputs; ++i)
            source[i] =
                m_counts[i] ? float(m_sums[i] / m_counts[i]) : std::numeric_limits<float>::quiet_NaN();
    }
    return true;
}

// The first frame decides the size and the kind of values, with raw counts preferred when it has
// them. Null frames and frames that Add refuses are skipped without failing the call; only Finish
// decides the answer.
bool ZelmoraSequenceResolutionEnhancer::CalculateRE(const std::vector<CRefcountPtr<CThermo>>& frames,
                                                    CThermo& result)
{
    if (frames.empty() || !frames.front())
        return false;
    const CThermo& first = *frames.front();
    Begin(first.GetWidth(), first.GetHeight(), first.HasRawData());
    for (const CRefcountPtr<CThermo>& frame : frames)
        if (frame)
            Add(*frame);
    return Finish(result);
}

std::size_t ZelmoraSequenceResolutionEnhancer::MemoryBytes() const
{
    // Capacity is counted rather than size, because a later Begin with a smaller size can keep the
    // larger buffers.
    return m_sums.capacity() * sizeof(double) + m_counts.capacity() * sizeof(std::uint32_t);
}

} // namespace tessaro
