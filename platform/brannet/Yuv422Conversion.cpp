#include "platform/brannet/Yuv422Conversion.h"

#include <algorithm>

namespace tessaro {

namespace {

// BT.601 weights in 16-bit fixed point, full range. The weights of each sample add up to
// exactly 1 << 16 (luma) or 0 (colour differences), so that grey stays grey and black and white
// keep 0 and 255.
constexpr std::int32_t kYR = 19595; // 0.299
constexpr std::int32_t kYG = 38470; // 0.587
constexpr std::int32_t kYB = 7471;  // 0.114
constexpr std::int32_t kUR = 11059; // 0.168736
constexpr std::int32_t kUG = 21709; // 0.331264
constexpr std::int32_t kUB = 32768; // 0.5
constexpr std::int32_t kVR = 32768; // 0.5
constexpr std::int32_t kVG = 27439; // 0.418688
constexpr std::int32_t kVB = 5329;  // 0.081312

// The colour differences are computed from the sum of two pixels, one bit more than a pixel:
// hence a shift of 17, the zero point 128 and the rounding half at that scale.
constexpr std::int32_t kChromaShift = 17;
constexpr std::int32_t kChromaBias = (128 << kChromaShift) + (1 << (kChromaShift - 1));

inline std::int32_t Red(std::uint32_t pixel)
{
    return std::int32_t((pixel >> 16) & 0xFF);
}
inline std::int32_t Green(std::uint32_t pixel)
{
    return std::int32_t((pixel >> 8) & 0xFF);
}
inline std::int32_t Blue(std::uint32_t pixel)
{
    return std::int32_t(pixel & 0xFF);
}

// The colour differences of a pair of pixels, from the sums of their channels. Pure blue or red
// reaches 255.5 before rounding: cut at 255.
inline void ColourDifferences(std::int32_t r, std::int32_t g, std::int32_t b, std::uint8_t& u,
                              std::uint8_t& v)
{
    u = std::uint8_t(std::min((kUB * b - kUR * r - kUG * g + kChromaBias) >> kChromaShift, 255));
    v = std::uint8_t(std::min((kVR * r - kVG * g - kVB * b + kChromaBias) >> kChromaShift, 255));
}

// Compiled twice, for the x86-64 baseline and for AVX2 (twice as many pixels per instruction),
// the loader picking the one the processor runs.
#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#define CALVETRO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define CALVETRO_VECTOR_CLONES
#endif

inline std::uint8_t Luma(std::uint32_t pixel)
{
    return std::uint8_t((kYR * Red(pixel) + kYG * Green(pixel) + kYB * Blue(pixel) + (1 << 15)) >> 16);
}

// One row, in one pass over the pixels: a plain loop over pairs of 32-bit words with no branches
// inside, which the compiler vectorises.
CALVETRO_VECTOR_CLONES void ConvertRow(const std::uint32_t* __restrict source, int width,
                                       std::uint8_t* __restrict y, std::uint8_t* __restrict u,
                                       std::uint8_t* __restrict v)
{
    const int pairs = width / 2;
    for (int i = 0; i < pairs; ++i) {
        const std::uint32_t a = source[2 * i];
        const std::uint32_t b = source[2 * i + 1];
        y[2 * i] = Luma(a);
        y[2 * i + 1] = Luma(b);
        ColourDifferences(Red(a) + Red(b), Green(a) + Green(b), Blue(a) + Blue(b), u[i], v[i]);
    }
    if (width % 2 != 0) {
        const std::uint32_t last = source[width - 1];
        y[width - 1] = Luma(last);
        ColourDifferences(2 * Red(last), 2 * Green(last), 2 * Blue(last), u[pairs], v[pairs]);
    }
}

CALVETRO_VECTOR_CLONES bool RowIsOpaque(const std::uint32_t* row, int width)
{
    std::uint32_t all = 0xFF000000u;
    for (int x = 0; x < width; ++x)
        all &= row[x];
    return (all & 0xFF000000u) == 0xFF000000u;
}

} // namespace

void ConvertToYuv422(const QImage& picture, int width, int height, const Yuv422Planes& planes)
{
    const QImage::Format format = picture.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied) {
        ConvertToYuv422(picture.convertToFormat(QImage::Format_RGB32), width, height, planes);
        return;
    }
    const bool premultiplied = format == QImage::Format_ARGB32_Premultiplied;
    for (int row = 0; row < height; ++row) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(row));
        QImage unpremultiplied;
        if (premultiplied && !RowIsOpaque(source, width)) {
            // Rare in a frame (pictures are drawn on an opaque background): Qt's own conversion,
            // so that the colour is exactly what Format_RGB32 would hold.
            unpremultiplied =
                QImage(reinterpret_cast<const uchar*>(source), width, 1, picture.bytesPerLine(), format)
                    .convertToFormat(QImage::Format_RGB32);
            source = reinterpret_cast<const std::uint32_t*>(unpremultiplied.constBits());
        }
        ConvertRow(source, width, planes.y + std::ptrdiff_t(row) * planes.yStride,
                   planes.u + std::ptrdiff_t(row) * planes.uStride,
                   planes.v + std::ptrdiff_t(row) * planes.vStride);
    }
}

} // namespace tessaro
