/*
 * Keeps the custom limits shared by the scales over a host and passes image changes on to the
 * scales attached at that moment.
 */
#include "platform/norvaly/PalScaleHost.h"

#include "platform/norvaly/PalScale.h"

#include <algorithm>

namespace tessaro {

PalScaleHost::~PalScaleHost() = default;

void PalScaleHost::KeepMinimumSpan(double& min, double& max, double span)
{
    // Negated so that NaN limits also return unchanged. For 20.0 to 20.1 and a span of 0.5, the
    // centre 20.05 gives 19.8 to 20.3.
    if (!(max - min < span))
        return;
    const double centre = 0.5 * (min + max);
    min = centre - 0.5 * span;
    max = centre + 0.5 * span;
}

bool PalScaleHost::GetHistogram(CHistogram&)
{
    return false;
}

void PalScaleHost::SetCustomRange(double min, double max)
{
    m_customMin = min;
    m_customMax = max;
}

bool PalScaleHost::GetCustomRange(double& min, double& max) const
{
    // Both outputs are written even when the answer is false, as with the initial 0 and -1.
    min = m_customMin;
    max = m_customMax;
    return m_customMin < m_customMax;
}

void PalScaleHost::NotifyScales(unsigned flags, const void* sender)
{
    // A listener may create or destroy scales over this host: walk a copy, and skip scales that
    // have detached meanwhile.
    const std::vector<PalScale*> scales = m_scales;
    for (PalScale* scale : scales)
        if (std::find(m_scales.begin(), m_scales.end(), scale) != m_scales.end())
            scale->NotifyChanged(flags, sender);
}

void PalScaleHost::Attach(PalScale* scale)
{
    m_scales.push_back(scale);
}

void PalScaleHost::Detach(PalScale* scale)
{
    std::erase(m_scales, scale);
}

} // namespace tessaro
