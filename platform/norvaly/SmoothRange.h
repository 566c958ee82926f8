#pragma once
// SmoothRange: a display range that follows a stream of automatic ranges (e.g. the frames of a
// playing sequence) without jumping from frame to frame. SetRange takes a range as it is;
// SmoothenRange moves the held range a fraction of the way towards the new one, but at once as
// far as needed so that the new range's values never fall outside it by more than the allowed
// share, so hot or cold objects entering the scene are never clipped for long. The held range is
// never narrower than the minimum span (PalScaleHost::MinimumAutomaticSpan unless told), widened
// about its centre, so that a nearly uniform scene is not stretched over the whole palette.
#include "platform/norvaly/PalScaleHost.h"

namespace tessaro {

class SmoothRange
{
public:
    // `factor` (0 < factor <= 1) is the share of the distance moved per smoothed range;
    // `minimumSpan` (>= 0) the narrowest range held.
    explicit SmoothRange(double factor = 0.25, double minimumSpan = PalScaleHost::MinimumAutomaticSpan);

    void SetRange(double min, double max);
    // Without a held range this is SetRange.
    void SmoothenRange(double min, double max);
    // The held range; false when there is none.
    bool GetRange(double& min, double& max) const;
    bool IsValid() const { return m_valid; }
    void Reset() { m_valid = false; }

private:
    double m_factor;
    double m_minimumSpan;
    bool m_valid = false;
    double m_min = 0.0;
    double m_max = 0.0;
};

} // namespace tessaro
