#pragma once
// The check every receiver output must pass (the fuzz target and the corpus test share it): each
// line reads as a valid fix, a loss or nothing; a valid fix lies on the earth with finite fields,
// and anything else leaves the frame as it was.
#include "app/NmeaSentence.h"

#include <QByteArray>
#include <QList>

#include <cmath>
#include <stdexcept>

namespace tessaro::test {

// The number of lines that gave a valid fix; throws std::logic_error when a line breaks the rules.
inline int ReadNmeaLines(const QByteArray& data)
{
    int fixes = 0;
    CGPSFrame frame;
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const CGPSFrame before = frame;
        const NmeaFix fix = ReadNmeaSentence(line, frame);
        if (fix != NmeaFix::Valid) {
            if (!(frame == before))
                throw std::logic_error("a sentence without a fix changed the frame");
            continue;
        }
        ++fixes;
        if (!(std::fabs(frame.latitude) <= 90.0) || !(std::fabs(frame.longitude) <= 180.0) ||
            !std::isfinite(frame.altitude) || !std::isfinite(frame.speed) || !std::isfinite(frame.heading))
            throw std::logic_error("a fix with impossible fields was read");
    }
    return fixes;
}

} // namespace tessaro::test
