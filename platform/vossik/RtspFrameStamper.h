#pragma once
// RtspFrameStamper: the presentation times of one client pipeline of the video server. A frame's
// time is its slot on the device's grid, counted from the pipeline's running time when the client's
// first frame came, so that the stream's rate is the device's and not the jitter of the pushes.
//
// The running time is the pipeline clock's time less the base time, and it is known only once the
// pipeline plays: on the way to playing the clock is given to the elements before their base time,
// and a frame anchored in between would be stamped hours ahead and held back by the sinks for good.
#include <cstdint>
#include <optional>

namespace tessaro {

class RtspFrameStamper
{
public:
    // The presentation time (ns) of the frame with the device's `index`, lasting `durationNs`;
    // nothing when the frame is not to be fed: the pipeline does not play yet, or the index is not
    // after the last one stamped. `clockNs` and `baseNs` are the pipeline's clock time and base time.
    std::optional<std::uint64_t> Stamp(std::int64_t index, std::uint64_t durationNs, bool playing,
                                       std::uint64_t clockNs, std::uint64_t baseNs);

private:
    std::int64_t m_firstIndex = -1; // the device's index of the first frame stamped
    std::uint64_t m_firstTime = 0;  // the running time when that frame came
    std::int64_t m_lastIndex = -1;
};

} // namespace tessaro
