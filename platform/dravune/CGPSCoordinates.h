#pragma once
// CGPSCoordinates: a position on the earth (WGS84 degrees, north and east positive) as the GPS
// pages search and show it. A default-made pair is not valid; a pair is valid when both values
// are finite and within ±90 (latitude) and ±180 (longitude) degrees.
//
// Typed coordinates (Parse) are outside input. Each coordinate is one of:
//   - degrees, minutes and seconds as CDMSCoord::ToString writes them ("N 48° 07' 02.280\""),
//     also with the hemisphere letter at the end, in lower case, or without marks
//     ("48 7 2.28 N"); degrees and minutes alone ("48° 07.038' N") are taken too;
//   - decimal degrees ("48.1173", "-11.5", "11.5 W").
// The decimal separator may be "." or ","; the hemisphere letter must fit the coordinate (N or S
// for a latitude, E or W for a longitude) and excludes a sign; minutes and seconds are below 60,
// only the last part has decimals. Anything else fails and changes nothing.
#include "platform/dravune/CDMSCoord.h"
#include "platform/framework/CString.h"

#include <optional>

namespace tessaro {

class CGPSCoordinates
{
public:
    // The mean earth radius the distances take (metres).
    static constexpr double EarthRadiusMetres = 6371008.8;

    CGPSCoordinates() = default;
    CGPSCoordinates(double latitude, double longitude);

    bool IsValid() const;
    double GetLatitude() const { return m_latitude; }
    double GetLongitude() const { return m_longitude; }

    // Reads both texts (forms above); true and both taken when both read to a valid pair,
    // otherwise false and nothing changed.
    bool Parse(const CString& latitude, const CString& longitude);
    // One coordinate of the forms above, in signed degrees; nothing when the text is none.
    static std::optional<double> ParseCoordinate(const CString& text, bool latitude);

    // The great-circle distance in metres (haversine on the mean earth radius).
    double DistanceTo(const CGPSCoordinates& other) const;

    CDMSCoord LatitudeToDMS() const { return CDMSCoord::FromDegrees(m_latitude, true); }
    CDMSCoord LongitudeToDMS() const { return CDMSCoord::FromDegrees(m_longitude, false); }

    friend bool operator==(const CGPSCoordinates&, const CGPSCoordinates&) = default;

private:
    double m_latitude = 0.0;
    double m_longitude = 0.0;
    bool m_valid = false;
};

} // namespace tessaro
