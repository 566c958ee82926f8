/*
 * Holds a range that eases towards each new one, widening at once where the new values would
 * otherwise be clipped too far.
 */
#include "platform/norvaly/SmoothRange.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

SmoothRange::SmoothRange(double factor, double minimumSpan)
    : m_factor(std::clamp(factor, 1e-6, 1.0)), m_minimumSpan(std::max(0.0, minimumSpan))
{}

void SmoothRange::SetRange(double min, double max)
{
    // A range that is not finite is dropped and the held one stays.
    if (!std::isfinite(min) || !std::isfinite(max))
        return;
    m_min = std::min(min, max);
    m_max = std::max(min, max);
    PalScaleHost::KeepMinimumSpan(m_min, m_max, m_minimumSpan);
    m_valid = true;
}

void SmoothRange::SmoothenRange(double min, double max)
{
    // Until a range is held, the stored limits mean nothing to move from.
    if (!m_valid) {
        SetRange(min, max);
        return;
    }
    if (!std::isfinite(min) || !std::isfinite(max))
        return;
    if (min > max)
        std::swap(min, max);
    double newMin = m_min + (min - m_min) * m_factor;
    double newMax = m_max + (max - m_max) * m_factor;
    // Never clip more than a tenth of the new range's width at either end.
    const double slack = 0.1 * (max - min);
    // Held 0..10, new 20..30, factor 0.25: the step gives 5..15, the slack is 1, and the upper end
    // jumps to 29.
    newMin = std::min(newMin, min + slack);
    newMax = std::max(newMax, max - slack);
    m_min = newMin;
    m_max = std::max(newMin, newMax);
    PalScaleHost::KeepMinimumSpan(m_min, m_max, m_minimumSpan);
}

bool SmoothRange::GetRange(double& min, double& max) const
{
    if (!m_valid)
        return false;
    min = m_min;
    max = m_max;
    return true;
}

} // namespace tessaro
