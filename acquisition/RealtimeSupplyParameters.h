#pragma once
// RealtimeSupplyParameters: what a live supply is made from: the connected camera source (the
// supply takes it over), the acquisition and processing rates with their units, how many
// processing frames the live document keeps, and how many frames are averaged.
#include "platform/zentaro/FrameRateUnit.h"
#include "platform/zentaro/ThermoImageSource.h"

#include <algorithm>

namespace tessaro {

// Frames averaged stay within 1..10 on every road into a supply (project, dialogs, automation).
inline constexpr int MinFramesToAverage = 1;
inline constexpr int MaxFramesToAverage = 10;
inline int ClampFramesToAverage(int frames)
{
    return std::clamp(frames, MinFramesToAverage, MaxFramesToAverage);
}

struct RealtimeSupplyParameters
{
    ThermoImageSourcePtr source;
    double FrameRate = 60.0;
    e_FrameRateUnit FrameRateUnit = FrameRateUnitFramesPerSecond;
    double ProcessingFrameRate = 60.0;
    e_FrameRateUnit ProcessingFrameRateUnit = FrameRateUnitFramesPerSecond;
    int BufferLengthInFrames = 100;
    int FramesToAverage = 1;
};

} // namespace tessaro
