/*
 * Anchors on the first frame accepted while playing and derives later times from the index
 * difference alone, so skipped indexes leave gaps.
 */
#include "platform/vossik/RtspFrameStamper.h"

namespace tessaro {

std::optional<std::uint64_t> RtspFrameStamper::Stamp(std::int64_t index, std::uint64_t durationNs,
                                                     bool playing, std::uint64_t clockNs,
                                                     std::uint64_t baseNs)
{
    if (!playing || index <= m_lastIndex)
        return std::nullopt;
    if (m_firstIndex < 0) {
        m_firstIndex = index;
        // A clock behind the base time would wrap the unsigned subtraction, so it counts as zero.
        m_firstTime = clockNs > baseNs ? clockNs - baseNs : 0;
    }
    m_lastIndex = index;
    return m_firstTime + std::uint64_t(index - m_firstIndex) * durationNs;
}

} // namespace tessaro
