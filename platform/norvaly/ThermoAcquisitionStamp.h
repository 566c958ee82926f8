#pragma once
// What a camera driver stamps on each image it delivers, and what live processing adds to it:
// the camera's own time stamp and frame counter, the name of the camera, and, for processing
// frames, the interval and the number of camera frames since the previous processing frame of the
// same camera. A composed frame carries one stamp per part (see CompositeThermo).
#include "platform/dravune/CDateTime.h"
#include "platform/framework/CString.h"

#include <cstdint>

namespace tessaro {

struct ThermoAcquisitionStamp
{
    // The camera's time stamp in microseconds of its own clock; 0 = none. A camera that delivers
    // the same stamp again delivered no new frame.
    std::int64_t cameraTimeStamp = 0;
    // The camera's frame counter; it wraps and skips 0, which means "not available".
    std::uint16_t frameCounter = 0;
    // The name of the camera that took the image (empty when unknown).
    CString sourceName;
    // Set on processing frames: the time since the previous processing frame of this camera and
    // the counter difference to it (0 when a counter is not available).
    bool hasProcessingInterval = false;
    CDateTimeSpan processingInterval;
    int frameStep = 0;

    friend bool operator==(const ThermoAcquisitionStamp&, const ThermoAcquisitionStamp&) = default;
};

} // namespace tessaro
