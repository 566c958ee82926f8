#include "platform/dravune/CDMSCoord.h"

#include <QString>

#include <cmath>

namespace tessaro {

CDMSCoord CDMSCoord::FromDegrees(double value, bool latitude)
{
    CDMSCoord coord;
    // Whole thousandths of a second, so that the carry happens before the parts are taken.
    const long long thousandths = std::llround(std::fabs(value) * 3600.0 * 1000.0);
    // A value that rounds to zero is written as the positive hemisphere: "W 0° 00' 00.000\""
    // would read back as zero and then be written as "E ...".
    const bool negative = value < 0 && thousandths != 0;
    coord.hemisphere = latitude ? (negative ? 'S' : 'N') : (negative ? 'W' : 'E');
    coord.degrees = int(thousandths / 3600000);
    coord.minutes = int(thousandths / 60000 % 60);
    coord.seconds = double(thousandths % 60000) / 1000.0;
    return coord;
}

double CDMSCoord::ToDegrees() const
{
    const double magnitude = degrees + minutes / 60.0 + seconds / 3600.0;
    return hemisphere == 'S' || hemisphere == 'W' ? -magnitude : magnitude;
}

CString CDMSCoord::ToString() const
{
    return CString(QStringLiteral("%1 %2\u00b0 %3' %4\"")
                       .arg(QChar::fromLatin1(hemisphere))
                       .arg(degrees)
                       .arg(minutes, 2, 10, QLatin1Char('0'))
                       .arg(seconds, 6, 'f', 3, QLatin1Char('0')));
}

} // namespace tessaro
