#pragma once
// Reading NMEA 0183 sentences from a GPS receiver: "$GPRMC" (position, speed, heading, time) and
// "$GPGGA" (position, altitude, satellites), from any talker ("GN", "GL", ...). A sentence must
// carry a valid checksum; others are ignored. A well-formed sentence that says the receiver has no
// fix reports the loss. Receiver output is outside input: fields are
// checked for range and a sentence longer than the standard's 82 characters (with some slack) is
// refused.
#include "platform/norvaly/CGPSFrame.h"

#include <QByteArray>

namespace tessaro {

// What a sentence tells of the fix.
enum class NmeaFix
{
    None,  // nothing: another sentence, a broken one, or one with impossible fields
    Valid, // a valid position fix, read into the frame
    Lost,  // the receiver has no fix: RMC with status "V", or GGA with quality 0
};

// Reads one sentence (without line end); a valid fix goes into `frame`, changing only the fields
// the sentence carries. Otherwise the frame stays as it was.
NmeaFix ReadNmeaSentence(const QByteArray& sentence, CGPSFrame& frame);

} // namespace tessaro
