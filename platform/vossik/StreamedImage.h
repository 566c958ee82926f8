#pragma once
// StreamedImage: one frame as the RTP image server sends it: the image size and time, the alarm
// flag, the named groups of values that automation attaches (SIGroup) and, on request, the pixels
// as 32-bit floats or 16-bit words. CreateStreamedImage builds it from a thermogram;
// EncodeStreamedImage writes the byte layout documented in ImageStream.md.
#include "platform/framework/CString.h"
#include "platform/norvaly/CThermo.h"

#include <cstdint>
#include <vector>

namespace tessaro {

// What the pixels of a streamed frame are.
enum e_StreamedImagePixelType : int
{
    StreamedImagePixelsNone = 0,
    StreamedImagePixelsFloat = 1, // the frame's values as shown (°C or signal), 4 bytes
    StreamedImagePixelsWord = 2,  // the raw counts, 2 bytes
};

struct SIValue
{
    CString name;
    int kind = 1;
    CString text;
    double number = 0;

    friend bool operator==(const SIValue&, const SIValue&) = default;
};

struct SISubGroup
{
    CString name;
    std::vector<SIValue> values;

    friend bool operator==(const SISubGroup&, const SISubGroup&) = default;
};

struct SIGroup
{
    CString name;
    std::vector<SISubGroup> subGroups;

    friend bool operator==(const SIGroup&, const SIGroup&) = default;
};

struct StreamedImage
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int64_t timeMs = 0; // UTC milliseconds since 1970
    std::uint8_t alarm = 0;
    int pixelType = StreamedImagePixelsNone;
    std::vector<SIGroup> groups;
    // Row-major; only the vector of the pixel type is filled.
    std::vector<float> floatPixels;
    std::vector<std::uint16_t> wordPixels;
};

// The frame's size and time (its UTC time; now when it has none), the alarm flag, the groups and
// the pixels of the type: floats are the frame's shown values (NaN where a pixel has no value),
// words its raw counts (the shown values rounded into 0..65535 when it has no counts).
// An unknown pixel type sends no pixels.
StreamedImage CreateStreamedImage(const CThermo& frame, int pixelType, int alarm,
                                  std::vector<SIGroup> groups);

// The frame in its wire layout; withPixels false leaves the pixels out (pixel type 0).
std::vector<std::uint8_t> EncodeStreamedImage(const StreamedImage& image, bool withPixels);

} // namespace tessaro
