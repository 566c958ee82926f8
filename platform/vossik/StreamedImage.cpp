/*
 * Builds a streamed frame from a thermogram and serializes it into one byte vector.
 * CreateStreamedImage copies size, time and pixels out of the frame, so the result no longer
 * depends on it. EncodeStreamedImage then writes fixed fields, nested groups and pixels in that
 * order through Writer, which appends to the output. Counts and lengths go ahead of the data they
 * describe, so a reader can walk the bytes from front to back.
 */
#include "platform/vossik/StreamedImage.h"

#include "platform/norvaly/NoValue.h"

#include <QDateTime>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace tessaro {

namespace {

// Appends values with the high byte first on any host, since it shifts instead of copying memory:
// U16(0x1234) gives 0x12, 0x34. It holds a reference, so the vector must outlive it.
class Writer
{
public:
    explicit Writer(std::vector<std::uint8_t>& out) : m_out(out) {}

    void U8(std::uint8_t value) { m_out.push_back(value); }
    void U16(std::uint16_t value)
    {
        U8(std::uint8_t(value >> 8));
        U8(std::uint8_t(value));
    }
    void U32(std::uint32_t value)
    {
        U16(std::uint16_t(value >> 16));
        U16(std::uint16_t(value));
    }
    void U64(std::uint64_t value)
    {
        U32(std::uint32_t(value >> 32));
        U32(std::uint32_t(value));
    }
    void F64(double value) { U64(std::bit_cast<std::uint64_t>(value)); }
    void Text(const CString& text)
    {
        // The size goes first because the text is written without a terminator.
        U32(std::uint32_t(text.str().size()));
        m_out.insert(m_out.end(), text.str().begin(), text.str().end());
    }

private:
    std::vector<std::uint8_t>& m_out;
};

} // namespace

StreamedImage CreateStreamedImage(const CThermo& frame, int pixelType, int alarm, std::vector<SIGroup> groups)
{
    StreamedImage image;
    image.width = std::uint32_t(std::max(0, frame.GetWidth()));
    image.height = std::uint32_t(std::max(0, frame.GetHeight()));
    const QDateTime time = frame.UTCDateTime();
    image.timeMs = time.isValid() ? time.toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
    image.alarm = std::uint8_t(alarm);
    image.groups = std::move(groups);
    // Widened before multiplying, so that the product is not cut to 32 bits.
    const std::size_t count = std::size_t(image.width) * image.height;
    if (pixelType == StreamedImagePixelsFloat) {
        image.pixelType = pixelType;
        image.floatPixels.resize(count);
        const PixelValue* result = frame.GetResultArray();
        for (int y = 0; y < frame.GetHeight(); ++y)
            for (int x = 0; x < frame.GetWidth(); ++x) {
                const std::size_t index = std::size_t(y) * image.width + x;
                // The result array is read directly when there is one; otherwise each value is
                // asked of the frame.
                const double value = result ? FromPixel(result[index]) : frame.D(x, y);
                image.floatPixels[index] =
                    IsNoValue(value) ? std::numeric_limits<float>::quiet_NaN() : float(value);
            }
    } else if (pixelType == StreamedImagePixelsWord) {
        image.pixelType = pixelType;
        if (frame.HasRawData()) {
            // Raw counts are copied as they are, so RawData must hold width times height words.
            image.wordPixels.assign(frame.RawData(), frame.RawData() + count);
        } else {
            image.wordPixels.resize(count);
            for (int y = 0; y < frame.GetHeight(); ++y)
                for (int x = 0; x < frame.GetWidth(); ++x) {
                    const double value = frame.D(x, y);
                    // NaN is sorted out first because lround has no defined result for it.
                    // Clamping precedes the narrowing, which would otherwise wrap: 70000 becomes
                    // 65535 and not 4464.
                    image.wordPixels[std::size_t(y) * image.width + x] =
                        IsNoValue(value) || std::isnan(value)
                            ? 0
                            : std::uint16_t(std::clamp(std::lround(value), 0L, 65535L));
                }
        }
    }
    return image;
}

std::vector<std::uint8_t> EncodeStreamedImage(const StreamedImage& image, bool withPixels)
{
    std::vector<std::uint8_t> out;
    // This one flag decides the type byte, the byte count and the pixel loop, so the three agree.
    const bool pixels = withPixels && image.pixelType != StreamedImagePixelsNone;
    const std::size_t pixelBytes =
        !pixels ? 0
                : (image.pixelType == StreamedImagePixelsFloat ? image.floatPixels.size() * 4
                                                               : image.wordPixels.size() * 2);
    // Only a starting capacity: the fixed fields take 32 bytes with the pixel byte count, and
    // larger groups just make the vector grow.
    out.reserve(64 + pixelBytes);
    Writer w(out);
    for (char c : {'C', 'V', 'S', 'I'})
        w.U8(std::uint8_t(c));
    w.U8(1); // layout version
    w.U8(std::uint8_t(pixels ? image.pixelType : StreamedImagePixelsNone));
    w.U8(image.alarm);
    // Fills the eighth byte, so the width starts at offset 8.
    w.U8(0);
    w.U32(image.width);
    w.U32(image.height);
    w.U64(std::uint64_t(image.timeMs));
    w.U32(std::uint32_t(image.groups.size()));
    for (const SIGroup& group : image.groups) {
        w.Text(group.name);
        w.U32(std::uint32_t(group.subGroups.size()));
        for (const SISubGroup& sub : group.subGroups) {
            w.Text(sub.name);
            w.U32(std::uint32_t(sub.values.size()));
            for (const SIValue& value : sub.values) {
                w.Text(value.name);
                w.U32(std::uint32_t(value.kind));
                w.Text(value.text);
                w.F64(value.number);
            }
        }
    }
    // Written even without pixels, as 0; a 640 x 480 float frame gives 1228800.
    w.U32(std::uint32_t(pixelBytes));
    if (pixels && image.pixelType == StreamedImagePixelsFloat)
        for (float value : image.floatPixels)
            w.U32(std::bit_cast<std::uint32_t>(value));
    else if (pixels)
        for (std::uint16_t value : image.wordPixels)
            w.U16(value);
    return out;
}

} // namespace tessaro
