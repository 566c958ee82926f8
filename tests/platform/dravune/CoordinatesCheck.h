#pragma once
// The check every typed coordinate text must pass (the fuzz target and the corpus test share it):
// the text reads as a latitude and as a longitude or fails, nothing else; what reads lies in its
// range, and its degrees-minutes-seconds text reads back to the same text and to within a
// thousandth of a second.
#include "platform/dravune/CGPSCoordinates.h"

#include <QByteArray>

#include <cmath>
#include <stdexcept>

namespace tessaro::test {

// The number of readings (0 to 2: as latitude, as longitude); throws std::logic_error when a
// reading breaks the rules above.
inline int ReadCoordinateAndRoundTrip(const QByteArray& data)
{
    const CString text(QString::fromUtf8(data));
    int read = 0;
    for (const bool latitude : {true, false}) {
        const std::optional<double> value = CGPSCoordinates::ParseCoordinate(text, latitude);
        if (!value)
            continue;
        ++read;
        if (!std::isfinite(*value) || std::fabs(*value) > (latitude ? 90.0 : 180.0))
            throw std::logic_error("a coordinate out of its range was read");
        const CDMSCoord dms = CDMSCoord::FromDegrees(*value, latitude);
        const std::optional<double> again = CGPSCoordinates::ParseCoordinate(dms.ToString(), latitude);
        if (!again || std::fabs(*again - *value) > 0.0006 / 3600.0)
            throw std::logic_error("a coordinate does not read back from its degrees, minutes and seconds");
        if (CDMSCoord::FromDegrees(*again, latitude).ToString() != dms.ToString())
            throw std::logic_error("a coordinate's text changes when it is read and written again");
    }
    return read;
}

} // namespace tessaro::test
