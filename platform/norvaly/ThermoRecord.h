#pragma once
// The binary record of one thermogram, shared by the single-image file, the frames of the
// sequence file and the image record of the analysed-image file. Layout (little-endian):
//
//   fixed part (192 bytes)
//     u32 width, u32 height, i32 image type, u32 flags, u32 flags2,
//     u8 data kind (1 raw u16, 2 float32 °C), u8 temperature selected, u16 reserved,
//     i64 UTC time in ms since 1970 (INT64_MIN: none),
//     calibration: f64 R1, R2, B, F, O, range min, range max,
//     correction set, then source set: f64 emissivity, f64 ambient, i32 mode,
//       f64 transmission, f64 distance, f64 humidity, f64 atmosphere temperature
//   chunks until the end of the record: char[4] tag, u32 length, body
//     "PIXZ" (this or "PIXS" required) u8 coding (0 plain, 1 row delta, 2 plane prediction:
//            residual to left + up - upper-left, mod 2^16), zlib stream of the pixel bytes
//     "PIXS" the same with a zstd frame (stating its content size) in place of the zlib stream;
//            coding 3 also: plane prediction with residuals folded (0, -1, 1, -2 -> 0, 1, 2, 3)
//            and stored as all low bytes, then all high bytes
//     "SUBF" u32 mask (bit i selects sub-frame i, 0 all), u32 count (2..32), count x
//            (f64 time in µs, u8 compression (0 zlib stream, 1 zstd frame), u32 length, the
//            plane-coded counts compressed); the raw signal is combined from them
//     "PXIN" zlib stream of the pixel-info array (u32 per pixel)
//     "MSG " UTF-8 message text       "META" u32 count, count x (text key, text value)
//     "GPS " f64 lat, lon, alt, speed, heading, i32 satellites, i64 time
//     "AUTO" u8 0xA5, u16 version (1), u8 processing, u32 count, count x (text condition name,
//            i32 state, u32 sub-state count, that many x (i32 id, i32 state, f64 value 1,
//            f64 value 2)), u32 count, count x (text measurement source, f64 value),
//            u32 length + extra bytes. A later version is skipped (no automation state).
//            The first layout (still read): u8 processing (0 or 1), u32 count, count x (i32 id,
//            i32 state), u32 length + extra bytes; a condition is then named by its id's
//            decimal text.
//     "VISL" the encoded visual picture
//     "PART" u32 count, count x (i32 x, y, w, h, i32 source index, u32 length, record)
//   Unknown chunks are skipped. Texts are u32 byte length + UTF-8.
#include "platform/norvaly/CThermo.h"

#include <QByteArray>

namespace tessaro {

class ThermoRecord
{
public:
    static constexpr qsizetype FixedSize = 192;

    enum Options : int
    {
        WithVisual = 1,    // write/read the visual picture
        WithPixelsInfo = 2 // write the pixel-info array
    };

    // How the pixel blocks are compressed: zlib (as every reader knows) or zstd (decompresses
    // several times faster; the sequence files use it).
    enum Codec : std::uint8_t
    {
        CodecZlib = 0,
        CodecZstd = 1,
    };

    // Appends the record of `image` to `out`. compressionLevel: 1..9 (fast to small).
    static void Write(const CThermo& image, QByteArray& out, int options = WithVisual,
                      int compressionLevel = 6, Codec codec = CodecZlib);
    // Reads one record (exactly `length` bytes). Throws CFormatException for anything malformed.
    static CThermoPtr Read(const char* data, qsizetype length, int options = WithVisual);

    // The fixed part only: size, type and time, without decoding pixels.
    struct Summary
    {
        int width = 0;
        int height = 0;
        int imageType = 0;
        QDateTime time;
    };
    static Summary ReadSummary(const char* data, qsizetype length);

private:
    static CThermoPtr ReadRecord(const char* data, qsizetype length, int options, int depth);
};

} // namespace tessaro
