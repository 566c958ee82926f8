#pragma once
// Reading NMEA 0183 sentences from a GPS receiver: "$GPRMC" (position, speed, heading, time) and
// "$GPGGA" (position, altitude, satellites), from any talker ("GN", "GL", ...). A sentence must
// carry a valid checksum; others are ignored. Receiver output is outside input: fields are
// checked for range and a sentence longer than the standard's 82 characters (with some slack) is
// refused.
#include "platform/norvaly/CGPSFrame.h"

#include <QByteArray>

namespace tessaro {

// Reads one sentence (without line end) into `frame`, changing only the fields it carries.
// Answers true when the sentence reports a valid position fix.
bool ReadNmeaSentence(const QByteArray& sentence, CGPSFrame& frame);

} // namespace tessaro
