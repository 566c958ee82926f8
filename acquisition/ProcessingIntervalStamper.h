#pragma once
// ProcessingIntervalStamper: writes into every image of a processing frame the time and the
// number of camera frames since the previous processing frame of the same camera (the image's
// processing interval and frame step), so recorders and trends know how much each processing
// frame stands for. Live-frame worker only (Clear also while the worker is idle).
#include "platform/norvaly/CThermo.h"

#include <cstdint>
#include <vector>

namespace tessaro {

class ProcessingIntervalStamper
{
public:
    void OnProcessingFrame(CThermo& processed);
    void Clear() { m_sources.clear(); }

private:
    struct Source
    {
        std::int64_t cameraStamp = 0; // 0: none yet
        double utcSeconds = 0;
        std::uint16_t counter = 0;
    };
    std::vector<Source> m_sources; // by image source index
};

} // namespace tessaro
