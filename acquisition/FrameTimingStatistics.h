#pragma once
// FrameTimingStatistics: the timing jitter of each camera of live acquisition, from the camera's
// own time stamps and frame counters. Fed with every raw frame on the live-frame worker (under the
// worker's queue mutex, which guards it); read through RealtimeSupplyThread::GetStats.
//
// Per camera (image source index) up to 30 samples are collected; once 30 samples span at least
// 2 s, the largest deviation of the per-frame interval from its mean is estimated over the
// consecutive sample pairs whose frame counters are both set and increase (interval = time
// difference / counter difference), when such pairs number more than a third of the samples.
// The jitter is the largest estimate seen; every fifth window starts it anew. -0.001 s: none.
#include "platform/dravune/CDateTime.h"
#include "platform/norvaly/CThermo.h"

#include <cstdint>
#include <vector>

namespace tessaro {

class FrameTimingStatistics
{
public:
    static constexpr int SampleCount = 30;
    static constexpr double MinimumSpanSeconds = 2.0;

    void OnFrame(CThermo& raw);
    void Clear() { m_sources.clear(); }
    // The jitter of each camera by image source index (-0.001 s when none).
    std::vector<CDateTimeSpan> GetJitter() const;

private:
    struct Sample
    {
        std::int64_t cameraStamp = 0;
        double utcSeconds = 0;
        std::uint16_t counter = 0;
    };
    struct Source
    {
        int cycle = 0;
        std::vector<Sample> samples;
        CDateTimeSpan jitter = CDateTimeSpan::Seconds(-0.001);
    };
    static double Estimate(const std::vector<Sample>& samples);

    std::vector<Source> m_sources;
};

} // namespace tessaro
