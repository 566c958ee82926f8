#pragma once
// CNorvalyTypeCMap: emissivity-map files ("EMIS_MAP_2") read as pictures, so that one layer of a
// map can be shown and measured like an image. A map holds, for an image of a given type and
// size, one emissivity per pixel (x 1000, 16 bits) and optionally one background temperature per
// pixel (kelvin x 10, 16 bits); the file layout is the one the emissivity-map reader of the filters
// applies (tag, image type, width, height, region, count N, N emissivities, count B, B backgrounds).
//
// The layer a load gives is the library's "type to load": 0 the emissivity layer (plain values,
// no temperature meaning), 1 the background layer (temperatures). It is a process-wide setting
// that every user puts back to 0 when done; the picture records its layer in its metadata
// "map_layer". Only maps of the whole image can be pictures: a map with a region, a count other
// than width x height, or (for layer 1) no background is refused. The older "EMIS_MAP" files carry
// no image size and are no pictures. Files are outside input: every field is checked against the
// bytes present. Threads: any (the type to load is atomic).
#include "platform/framework/CString.h"
#include "platform/norvaly/CThermo.h"

#include <QByteArray>

namespace tessaro {

class CNorvalyTypeCMap
{
public:
    static constexpr int LayerEmissivity = 0;
    static constexpr int LayerBackground = 1;
    // The metadata key of a map picture's layer ("0" or "1").
    static constexpr const char* LayerKey = "map_layer";

    static void SetTypeToLoad(int layer);
    static int GetTypeToLoad();

    // True when the bytes begin like a version-2 map file.
    static bool HasMagic(const QByteArray& head);
    // True when the file is a version-2 map of a whole image that can be shown.
    static bool IsThermoPicture(const CString& path);
    // The picture of one layer of a map file's bytes. Throws CFormatException.
    static CThermoPtr Decode(const QByteArray& bytes, int layer);
    // The layer of a map picture; -1 for any other image.
    static int GetMapLayer(const CThermo* image);

    // Largest map file read (bytes).
    static constexpr qint64 MaxFileBytes = qint64(256) * 1024 * 1024;
};

} // namespace tessaro
