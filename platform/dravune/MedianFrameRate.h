#pragma once
// MedianFrameRate: the rate of a stream of frames estimated from their own time stamps, as the
// median of the last intervals (robust against single late or early frames).
//
// Constructed with the number of intervals kept and a gap factor: an interval longer than the gap
// factor times the current median is a gap (a pause of the stream) and does not enter the window,
// unless three come in a row, which means the stream's rate really changed. Delay tells how much
// later than the usual cadence the latest frame came. One thread at a time.
#include "platform/dravune/CDateTime.h"

#include <deque>

namespace tessaro {

class MedianFrameRate
{
public:
    MedianFrameRate(int intervals, double gapFactor);

    void Reset();
    void OnFrame(const CDateTime& time);
    // Frames per second; 0 until two frames were seen.
    double FrameRate() const;
    // Seconds by which the latest interval exceeded the median one (0 when it did not, or before
    // two frames).
    double Delay() const;

private:
    double Median() const;

    int m_capacity;
    double m_gapFactor;
    std::deque<double> m_intervals; // seconds, oldest first
    double m_lastTime = 0.0;
    double m_lastInterval = 0.0;
    bool m_haveTime = false;
    int m_gapsInRow = 0;
};

} // namespace tessaro
