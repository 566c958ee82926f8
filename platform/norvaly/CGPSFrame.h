#pragma once
// A GPS fix carried by a thermogram (position in degrees WGS84, altitude in metres, UTC time).
#include <QDateTime>

namespace tessaro {

struct CGPSFrame
{
    double latitude = 0.0;
    double longitude = 0.0;
    double altitude = 0.0;
    double speed = 0.0;   // metres per second
    double heading = 0.0; // degrees from north
    int satellites = 0;
    QDateTime time; // UTC

    friend bool operator==(const CGPSFrame&, const CGPSFrame&) = default;
};

} // namespace tessaro
