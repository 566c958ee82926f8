#pragma once
// Readers of emissivity-map files: one emissivity, and optionally one background temperature, per
// pixel of an image of a given type and size. Two versions exist, "EMIS_MAP_2" and the older
// "EMIS_MAP"; both are little-endian archive streams (32-bit integers, 16-bit unsigned values,
// 8-byte doubles; the tag as a length-prefixed archive string).
//
// Version 2: tag, image type, width, height, region length L (-1: none) and L region bytes, count N,
// N emissivities x 1000 (uint16), background count B (0 or N), B background temperatures in
// kelvin x 10 (uint16). Version 1: tag, image type, region length and bytes, count N, N emissivities
// as doubles.
//
// Map files are outside input: every length and count is checked against the image and against
// the bytes present before anything is taken; a file for another image type or size is refused.
// Threads: any; the functions keep no state.
#include "platform/framework/CString.h"

#include <QByteArray>

#include <vector>

namespace tessaro {

// The image the map must fit.
struct EmisMapTarget
{
    int imageType = 0;
    int width = 0;
    int height = 0;
    double emissivityMax = 1.0;
};

struct EmisMapContent
{
    bool hasRegion = false;
    QByteArray region; // the area record, when hasRegion
    std::vector<double> emissivity;
    std::vector<double> background; // internal temperature unit; empty: no background
    int count = 0;
};

// The largest map file read (bytes); a larger file is refused before it is read.
constexpr qint64 kMaxEmisMapFileSize = qint64(256) * 1024 * 1024;

// Each answers false (content cleared) at the first field that does not fit or is out of range.
bool ReadEmisMapVersion2(const QByteArray& bytes, const EmisMapTarget& target, EmisMapContent& content);
bool ReadEmisMapVersion1(const QByteArray& bytes, const EmisMapTarget& target, EmisMapContent& content);

// Reads an archive string at `pos` (advanced past it); false when it runs past the end or is longer
// than `maxLength` characters.
bool ReadArchiveString(const QByteArray& bytes, qsizetype& pos, QByteArray& text, qsizetype maxLength);

} // namespace tessaro
