/*
 * Decodes both versions of the emissivity map from a byte array in memory. Each reader moves a
 * cursor forward through the stream, so fields must be read in file order. The header is compared
 * with the target image first, then the region and the count are checked, and only then is the
 * output sized and filled. Every refusal inside the two readers goes through one helper that
 * resets the content, so no partly filled map reaches the caller.
 */
#include "filters/EmisMapReader.h"

#include "platform/norvaly/TempUnitConv.h"

#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tessaro {

namespace {

constexpr qsizetype kMaxTagLength = 64;

// Keeps a reference to the bytes, so the array must outlive the cursor. A failed fixed-size read
// leaves both the position and the output value unchanged.
class Cursor
{
public:
    explicit Cursor(const QByteArray& bytes) : m_bytes(bytes) {}

    // Compares with the bytes that remain instead of adding size to the position, so a huge size
    // cannot overflow the sum.
    bool Has(qint64 size) const { return size >= 0 && size <= m_bytes.size() - m_pos; }
    bool Int32(std::int32_t& value)
    {
        if (!Has(4))
            return false;
        value = qFromLittleEndian<std::int32_t>(m_bytes.constData() + m_pos);
        m_pos += 4;
        return true;
    }
    bool UInt16(std::uint16_t& value)
    {
        if (!Has(2))
            return false;
        value = qFromLittleEndian<std::uint16_t>(m_bytes.constData() + m_pos);
        m_pos += 2;
        return true;
    }
    bool Double(double& value)
    {
        if (!Has(8))
            return false;
        // The bits are converted as an integer first, so the double comes out right on hosts of
        // either byte order.
        const std::uint64_t bits = qFromLittleEndian<std::uint64_t>(m_bytes.constData() + m_pos);
        std::memcpy(&value, &bits, sizeof value);
        m_pos += 8;
        return true;
    }
    bool Bytes(qint64 size, QByteArray& out)
    {
        if (!Has(size))
            return false;
        out = m_bytes.mid(m_pos, qsizetype(size));
        m_pos += qsizetype(size);
        return true;
    }
    bool Tag(QByteArray& text) { return ReadArchiveString(m_bytes, m_pos, text, kMaxTagLength); }

private:
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
};

// Decodes a length that widens in steps: one byte, then 16 bits after 0xFF, then 32 bits after
// 0xFFFF. The bytes FF 2C 01 give 300. The word 0xFFFE is no length but a marker for 16-bit text;
// length is then not set, and the caller must call again for it.
bool ReadLength(const QByteArray& bytes, qsizetype& pos, quint32& length, bool& unicodeMarker)
{
    unicodeMarker = false;
    if (pos + 1 > bytes.size())
        return false;
    const quint8 byte = quint8(bytes[pos++]);
    if (byte != 0xFF) {
        length = byte;
        return true;
    }
    if (pos + 2 > bytes.size())
        return false;
    const quint16 word = qFromLittleEndian<quint16>(bytes.constData() + pos);
    pos += 2;
    if (word == 0xFFFE) {
        unicodeMarker = true;
        return true;
    }
    if (word != 0xFFFF) {
        length = word;
        return true;
    }
    if (pos + 4 > bytes.size())
        return false;
    length = qFromLittleEndian<quint32>(bytes.constData() + pos);
    pos += 4;
    return true;
}

// Region: -1 none; otherwise L bytes present in the file.
bool ReadRegion(Cursor& in, EmisMapContent& content)
{
    std::int32_t length = 0;
    if (!in.Int32(length))
        return false;
    if (length == -1)
        return true;
    // The sign is tested before the bytes are taken. A length of 0 is accepted and gives a region
    // that is present but empty.
    if (length < 0 || !in.Bytes(length, content.region))
        return false;
    content.hasRegion = true;
    return true;
}

// Accepts from 0 up to width x height values and makes sure that their bytes are present, so the
// callers can read that many without testing each read. The product is formed in 64 bits because
// 50000 x 50000 does not fit in 32.
bool ReadCount(Cursor& in, const EmisMapTarget& target, qint64 valueSize, int& count)
{
    std::int32_t n = 0;
    if (!in.Int32(n) || n < 0 || qint64(n) > qint64(target.width) * target.height)
        return false;
    if (!in.Has(qint64(n) * valueSize))
        return false;
    count = n;
    return true;
}

bool Fail(EmisMapContent& content)
{
    content = EmisMapContent();
    return false;
}

} // namespace

bool ReadArchiveString(const QByteArray& bytes, qsizetype& pos, QByteArray& text, qsizetype maxLength)
{
    quint32 length = 0;
    bool unicode = false;
    if (!ReadLength(bytes, pos, length, unicode))
        return false;
    if (unicode) {
        bool again = false;
        // The real length follows the marker; a second marker in its place is refused.
        if (!ReadLength(bytes, pos, length, again) || again || length > quint32(maxLength))
            return false;
        // Each character takes two bytes, so a length of 10 needs 20 bytes.
        if (qint64(length) * 2 > bytes.size() - pos)
            return false;
        const QString wide =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + pos), qsizetype(length));
        pos += qsizetype(length) * 2;
        // Converted to single bytes so that a tag compares equal whichever way it was stored.
        text = wide.toLatin1();
        return true;
    }
    if (length > quint32(maxLength) || qint64(length) > bytes.size() - pos)
        return false;
    text = bytes.mid(pos, qsizetype(length));
    pos += qsizetype(length);
    return true;
}

bool ReadEmisMapVersion2(const QByteArray& bytes, const EmisMapTarget& target, EmisMapContent& content)
{
    content = EmisMapContent();
    Cursor in(bytes);
    QByteArray tag;
    std::int32_t type = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (!in.Tag(tag) || !in.Int32(type) || !in.Int32(width) || !in.Int32(height))
        return Fail(content);
    if (tag != "EMIS_MAP_2" || type != target.imageType || width != target.width || height != target.height ||
        width <= 0 || height <= 0)
        return Fail(content);
    if (!ReadRegion(in, content) || !ReadCount(in, target, 2, content.count))
        return Fail(content);
    content.emissivity.resize(std::size_t(content.count));
    for (double& value : content.emissivity) {
        std::uint16_t raw = 0;
        in.UInt16(raw);
        // A raw 950 gives 0.95 and a raw 0 is lifted to 0.01. The inner max keeps the upper bound
        // from falling below the lower one, which std::clamp requires.
        value = std::clamp(raw / 1000.0, 0.01, std::max(0.01, target.emissivityMax));
    }
    std::int32_t backgroundCount = 0;
    if (!in.Int32(backgroundCount))
        return Fail(content);
    if (backgroundCount == 0)
        return true;
    // Background values pair with emissivities by index, so a count other than 0 must equal the
    // first one.
    if (backgroundCount != content.count || !in.Has(qint64(backgroundCount) * 2))
        return Fail(content);
    content.background.resize(std::size_t(backgroundCount));
    for (double& value : content.background) {
        std::uint16_t raw = 0;
        in.UInt16(raw);
        // A raw 2931 means 293.1 K before conversion.
        value = TempUnitConv::KelvinToInternal(raw / 10.0);
    }
    return true;
}

bool ReadEmisMapVersion1(const QByteArray& bytes, const EmisMapTarget& target, EmisMapContent& content)
{
    content = EmisMapContent();
    Cursor in(bytes);
    QByteArray tag;
    std::int32_t type = 0;
    // This version stores no width or height, so only the image type and the upper limit on the
    // count tie the file to the image.
    if (!in.Tag(tag) || !in.Int32(type) || tag != "EMIS_MAP" || type != target.imageType ||
        target.width <= 0 || target.height <= 0)
        return Fail(content);
    if (!ReadRegion(in, content) || !ReadCount(in, target, 8, content.count))
        return Fail(content);
    content.emissivity.resize(std::size_t(content.count));
    for (double& value : content.emissivity) {
        in.Double(value);
        // Unlike version 2, which clamps, one value out of range refuses the whole file.
        if (!(value > 0.0) || !(value <= target.emissivityMax))
            return Fail(content); // also refuses NaN
    }
    return true;
}

} // namespace tessaro
