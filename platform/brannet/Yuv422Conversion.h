#pragma once
// The colour conversion of video frames: 32-bit RGB pictures into the planes a Motion JPEG frame
// is coded from, full-range ("JPEG" range) YUV 4:2:2 with the BT.601 weights. A luma sample for
// every pixel, and the two colour-difference samples once per pair of pixels of a row, from the
// pair's mean; the last pixel of a row of odd width pairs with itself. 0..255 stay 0..255.
//
// Pictures of QImage::Format_RGB32, Format_ARGB32 and Format_ARGB32_Premultiplied are read as
// they are, a row at a time; their colour is what converting them to Format_RGB32 gives (alpha
// dropped; premultiplied pixels that are not opaque are unpremultiplied first). Other formats are
// converted to Format_RGB32 first.
#include <QImage>

#include <cstdint>

namespace tessaro {

// Where the three planes of a frame are: `height` rows each, of `width` luma samples and of
// (width + 1) / 2 samples of each colour difference.
struct Yuv422Planes
{
    std::uint8_t* y;
    std::uint8_t* u;
    std::uint8_t* v;
    int yStride;
    int uStride;
    int vStride;
};

// Fills the planes from the picture's top left width x height pixels; the picture must be at
// least that large.
void ConvertToYuv422(const QImage& picture, int width, int height, const Yuv422Planes& planes);

} // namespace tessaro
