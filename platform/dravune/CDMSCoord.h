#pragma once
// CDMSCoord: one coordinate of a position (latitude or longitude) as hemisphere, whole degrees,
// whole minutes and seconds, the form in which positions are shown and typed. Seconds are kept to
// the thousandth (about 3 cm on the ground), so ToString never shows 60 seconds or 60 minutes.
#include "platform/framework/CString.h"

namespace tessaro {

struct CDMSCoord
{
    char hemisphere = 'N'; // 'N' or 'S' for a latitude, 'E' or 'W' for a longitude
    int degrees = 0;
    int minutes = 0;
    double seconds = 0.0;

    // The coordinate of signed degrees (north and east positive), seconds rounded to the
    // thousandth with the carry into minutes and degrees.
    static CDMSCoord FromDegrees(double value, bool latitude);
    // Signed degrees (south and west negative).
    double ToDegrees() const;
    // "N 48° 07' 02.280\"": hemisphere, degrees, two-digit minutes, seconds with three decimals
    // (always with "."). CGPSCoordinates::Parse reads this form back.
    CString ToString() const;

    friend bool operator==(const CDMSCoord&, const CDMSCoord&) = default;
};

} // namespace tessaro
