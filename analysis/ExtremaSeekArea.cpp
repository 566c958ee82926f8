/*
 * Each call overwrites m_region with a moved copy of the inner region; null passes through.
 */
#include "analysis/ExtremaSeekArea.h"

namespace tessaro {

const QRegion* OffsetExtremaSeekArea::GetRegion(int areaIndex)
{
    const QRegion* inner = m_inner.GetRegion(areaIndex);
    if (!inner)
        return nullptr;
    m_region = inner->translated(m_dx, m_dy);
    return &m_region;
}

} // namespace tessaro
