#include "platform/zentaro/ThermoImageAverager.h"

#include <algorithm>

namespace tessaro {

ThermoImageAverager::ThermoImageAverager(int frames)
{
    SetSize(frames);
}

void ThermoImageAverager::Clear()
{
    m_raw.clear();
    m_rawSum.clear();
    m_source.clear();
    m_sourceSum.clear();
    m_width = m_height = 0;
}

void ThermoImageAverager::SetSize(int frames)
{
    m_size = std::max(frames, 0);
    Clear();
}

void ThermoImageAverager::AverageImage(CThermo& frame)
{
    if (m_size <= 1)
        return;
    const bool rawKind = frame.HasRawData();
    if (!rawKind && !frame.HasSourceTemperatures())
        return;
    if (frame.GetWidth() != m_width || frame.GetHeight() != m_height || rawKind != m_rawKind) {
        Clear();
        m_width = frame.GetWidth();
        m_height = frame.GetHeight();
        m_rawKind = rawKind;
    }
    const auto count = std::size_t(frame.PixelCount());
    if (rawKind) {
        if (m_rawSum.size() != count)
            m_rawSum.assign(count, 0);
        const std::uint16_t* in = static_cast<const CThermo&>(frame).RawData();
        m_raw.emplace_back(in, in + count);
        for (std::size_t i = 0; i < count; ++i)
            m_rawSum[i] += in[i];
        if (int(m_raw.size()) > m_size) {
            const std::vector<std::uint16_t>& oldest = m_raw.front();
            for (std::size_t i = 0; i < count; ++i)
                m_rawSum[i] -= oldest[i];
            m_raw.pop_front();
        }
        const auto n = std::uint32_t(m_raw.size());
        std::uint16_t* out = frame.RawData();
        for (std::size_t i = 0; i < count; ++i)
            out[i] = std::uint16_t((m_rawSum[i] + n / 2) / n);
    } else {
        if (m_sourceSum.size() != count)
            m_sourceSum.assign(count, 0.0);
        const float* in = static_cast<const CThermo&>(frame).SourceTemperatures();
        m_source.emplace_back(in, in + count);
        for (std::size_t i = 0; i < count; ++i)
            m_sourceSum[i] += in[i];
        if (int(m_source.size()) > m_size) {
            const std::vector<float>& oldest = m_source.front();
            for (std::size_t i = 0; i < count; ++i)
                m_sourceSum[i] -= oldest[i];
            m_source.pop_front();
        }
        const double n = double(m_source.size());
        float* out = frame.SourceTemperatures();
        for (std::size_t i = 0; i < count; ++i)
            out[i] = float(m_sourceSum[i] / n);
    }
    // Arrays computed from the old data no longer match it.
    if (frame.HasWorkingArray() || frame.HasResultArray())
        frame.Recalculate();
}

} // namespace tessaro
