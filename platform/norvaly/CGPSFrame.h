#pragma once
// A GPS fix carried by a thermogram (position in degrees WGS84, altitude in metres, UTC time).
#include "platform/dravune/CGPSCoordinates.h"
#include "platform/dravune/DistanceUnitConverter.h"
#include "platform/framework/CString.h"

#include <QDateTime>

#include <cmath>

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

    // The position as hemisphere, degrees and minutes: "N 28 18.600 W 88 43.200". The format is
    // kept for the callers' sake: every format gives this form.
    CString GetLatLongString(int /*format*/) const
    {
        const auto part = [](double value, char positive, char negative) {
            const double magnitude = std::fabs(value);
            int degrees = static_cast<int>(magnitude);
            double minutes = (magnitude - degrees) * 60.0;
            if (minutes >= 59.9995) { // would print as 60.000
                ++degrees;
                minutes = 0.0;
            }
            return QStringLiteral("%1 %2 %3")
                .arg(QChar::fromLatin1(value < 0 ? negative : positive))
                .arg(degrees)
                .arg(minutes, 6, 'f', 3, QLatin1Char('0'));
        };
        return CString(part(latitude, 'N', 'S') + QLatin1Char(' ') + part(longitude, 'E', 'W'));
    }

    CGPSCoordinates GetCoordinates() const { return CGPSCoordinates(latitude, longitude); }
    // The latitude and the longitude as degrees, minutes and seconds (CDMSCoord::ToString).
    CString GetLatString() const { return GetCoordinates().LatitudeToDMS().ToString(); }
    CString GetLongString() const { return GetCoordinates().LongitudeToDMS().ToString(); }
    // The altitude in the user's distance unit: "545.4 m".
    CString GetHeightString() const
    {
        return FormatString("%.1f %s", DistanceUnitConverter::FromMetres(altitude),
                            DistanceUnitConverter::GetUnitSymbol().GetString());
    }

    friend bool operator==(const CGPSFrame&, const CGPSFrame&) = default;
};

} // namespace tessaro
