/*
 * Gathers time samples per camera from the parts of each raw frame and turns a full window of them
 * into one estimate of how far the frame interval strays. OnFrame collects and keeps the largest
 * recent estimate per source, Estimate works on one window alone, and GetJitter copies the results
 * out. OnFrame and GetJitter share m_sources without taking a lock here, so their callers must
 * keep them apart.
 */
#include "acquisition/FrameTimingStatistics.h"

#include "platform/norvaly/CompositeThermo.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

double UtcSeconds(const CThermo& image)
{
    return double(image.UTCDateTime().toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

void FrameTimingStatistics::OnFrame(CThermo& raw)
{
    const CompositeThermo composite(raw);
    for (int part = 0; part < composite.GetImageCount(); ++part) {
        const CThermo* image = composite.GetImage(part);
        const int index = composite.ImageSourceIndex(part);
        // The index sizes m_sources below, so its upper bound caps the list at 256 entries.
        if (!image || index < 0 || index > 255)
            continue;
        if (std::size_t(index) >= m_sources.size())
            m_sources.resize(std::size_t(index) + 1);
        Source& source = m_sources[std::size_t(index)];
        const Sample sample{image->GetCameraTimeStamp(), UtcSeconds(*image), image->GetCameraFrameCounter()};
        if (!source.samples.empty() && sample.cameraStamp <= source.samples.back().cameraStamp)
            continue;
        source.samples.push_back(sample);
        // Both limits must be met: at 100 frames a second 30 samples span only 0.29 s, so the
        // window grows to about 200 samples.
        if (int(source.samples.size()) < SampleCount ||
            source.samples.back().utcSeconds - source.samples.front().utcSeconds < MinimumSpanSeconds)
            continue;
        // The reset comes before the new estimate is merged, so the fifth window already counts
        // towards the fresh maximum.
        if (source.cycle == 4) {
            source.cycle = 0;
            source.jitter = CDateTimeSpan::Seconds(-0.001);
        } else {
            ++source.cycle;
        }
        const double estimate = Estimate(source.samples);
        source.jitter = std::max(source.jitter, CDateTimeSpan::Seconds(estimate));
        source.samples.clear();
    }
}

double FrameTimingStatistics::Estimate(const std::vector<Sample>& samples)
{
    std::vector<double> intervals;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const Sample& a = samples[i - 1];
        const Sample& b = samples[i];
        if (a.counter == 0 || b.counter == 0 || b.counter <= a.counter)
            continue;
        // Dividing by the counter step spreads a gap over the lost frames: 0.12 s from counter 10
        // to 13 gives 0.04 s a frame.
        intervals.push_back((b.utcSeconds - a.utcSeconds) / double(b.counter - a.counter));
    }
    // With 30 samples, 10 usable pairs are refused and 11 are enough.
    if (intervals.empty() || intervals.size() * 3 <= samples.size())
        return -0.001;
    double mean = 0.0;
    for (const double interval : intervals)
        mean += interval;
    mean /= double(intervals.size());
    double deviation = 0.0;
    for (const double interval : intervals)
        deviation = std::max(deviation, std::abs(interval - mean));
    return deviation;
}

std::vector<CDateTimeSpan> FrameTimingStatistics::GetJitter() const
{
    std::vector<CDateTimeSpan> jitter;
    jitter.reserve(m_sources.size());
    for (const Source& source : m_sources)
        jitter.push_back(source.jitter);
    return jitter;
}

} // namespace tessaro
