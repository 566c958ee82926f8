/*
 * Stamps each image of a composed processing frame with the time since the previous processing
 * frame of its source and the number of camera frames in between. One remembered entry per source
 * index carries camera stamp, UTC time and counter from call to call, so calls must come in frame
 * order.
 */
#include "acquisition/ProcessingIntervalStamper.h"

#include "platform/norvaly/CompositeThermo.h"

namespace tessaro {

void ProcessingIntervalStamper::OnProcessingFrame(CThermo& processed)
{
    const CompositeThermo composite(processed);
    for (int part = 0; part < composite.GetImageCount(); ++part) {
        CThermo* image = composite.GetImage(part);
        const int index = composite.ImageSourceIndex(part);
        if (!image || index < 0 || index > 255)
            continue;
        if (std::size_t(index) >= m_sources.size())
            m_sources.resize(std::size_t(index) + 1);
        Source& source = m_sources[std::size_t(index)];
        const std::int64_t stamp = image->GetCameraTimeStamp();
        const double seconds = double(image->UTCDateTime().toMSecsSinceEpoch()) / 1000.0;
        const std::uint16_t counter = image->GetCameraFrameCounter();
        // A source's first image, or one whose camera stamp did not advance, gets no interval here
        // but still becomes the reference for the next.
        if (source.cameraStamp != 0 && stamp > source.cameraStamp) {
            // The counter wraps past 0 (which means "not available"), so the step is taken mod 2^16
            // without the skipped 0.
            int step = 0;
            if (counter != 0 && source.counter != 0) {
                // From 65534 to 3 the difference is -65531, and adding 65535 gives 4 steps: 65535,
                // 1, 2, 3.
                step = int(counter) - int(source.counter);
                if (step <= 0)
                    step += 65535;
            }
            image->SetProcessingInterval(CDateTimeSpan::Seconds(seconds - source.utcSeconds), step);
        }
        source.cameraStamp = stamp;
        source.utcSeconds = seconds;
        source.counter = counter;
    }
}

} // namespace tessaro
