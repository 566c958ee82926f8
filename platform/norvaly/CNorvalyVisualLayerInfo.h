#pragma once
// How the visual picture is laid over the infrared picture: alignment and blending settings.
#include <cstdint>

namespace tessaro {

// Which infrared pixels stay visible over the visual picture when alarm colouring is on.
enum e_NorvalyAlarmRangeType : int
{
    NorvalyAlarmNone = 0,
    NorvalyAlarmAbove = 1,
    NorvalyAlarmBelow = 2,
    NorvalyAlarmOutside = 3,
    NorvalyAlarmInside = 4,
};

struct CNorvalyVisualLayerInfo
{
    // 0..255; 255 means the infrared picture is opaque.
    std::uint8_t opacity = 255;
    // Amount of visual edge detail blended into the infrared picture (0 = none).
    double msxAmount = 0.0;
    int alarmRangeType = NorvalyAlarmNone;
    int alarmColorMode = 0;
    // Limits in the thermogram's working values.
    double lowerLimit = 0.0;
    double upperLimit = 0.0;
    // Placement of the visual picture in infrared pixel coordinates: the visual picture's
    // top-left lands at (offsetX, offsetY) and one visual pixel covers `scale` infrared pixels.
    double offsetX = 0.0;
    double offsetY = 0.0;
    double scale = 1.0;

    friend bool operator==(const CNorvalyVisualLayerInfo&, const CNorvalyVisualLayerInfo&) = default;
};

} // namespace tessaro
