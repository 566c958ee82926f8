#pragma once
// ImageRecorderParameters: what an image recorder and its collector need to record live frames —
// where (a running recording location), how fast, between which triggers, how many frames from
// before the start and after the stop, and whether the start trigger is armed again after a stop.
#include "acquisition/RunningRecordingLocation.h"
#include "platform/dravune/RefCount.h"
#include "platform/zentaro/ActionTrigger.h"

namespace tessaro {

struct ImageRecorderParameters
{
    RunningRecordingLocationPtr runningLocation;
    double frameRate = 0; // frames per second to record; 0 records every frame offered
    bool cycle = false;   // after a stop the start trigger is armed again
    CRefcountPtr<ActionTrigger> startTrigger;
    CRefcountPtr<ActionTrigger> stopTrigger;
    int framesBefore = 0; // frames saved from before the start trigger
    int framesAfter = 0;  // frames saved after the stop trigger
};

} // namespace tessaro
