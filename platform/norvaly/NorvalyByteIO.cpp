/*
 * Writes values in little-endian order to the end of a caller's byte array and reads them back
 * from a block the reader does not own. Each read goes through Bytes, which holds the one bounds
 * check and moves the position. Chunks are written with a placeholder length that EndChunk fills
 * in once the content is known.
 */
#include "platform/norvaly/NorvalyByteIO.h"

#include "platform/framework/Exceptions.h"

#include <QString>
#include <QtEndian>

#include <bit>
#include <cstring>

namespace tessaro {

void NorvalyByteWriter::U16(std::uint16_t value)
{
    const std::uint16_t le = qToLittleEndian(value);
    m_out.append(reinterpret_cast<const char*>(&le), sizeof le);
}

void NorvalyByteWriter::U32(std::uint32_t value)
{
    const std::uint32_t le = qToLittleEndian(value);
    m_out.append(reinterpret_cast<const char*>(&le), sizeof le);
}

void NorvalyByteWriter::U64(std::uint64_t value)
{
    const std::uint64_t le = qToLittleEndian(value);
    m_out.append(reinterpret_cast<const char*>(&le), sizeof le);
}

// Stores the bit pattern, so special values such as the no-value marker survive the round trip.
void NorvalyByteWriter::F64(double value)
{
    U64(std::bit_cast<std::uint64_t>(value));
}

void NorvalyByteWriter::Text(const QString& text)
{
    // The length counts UTF-8 bytes, not characters: a single "é" is written with length 2.
    const QByteArray utf8 = text.toUtf8();
    U32(std::uint32_t(utf8.size()));
    m_out.append(utf8);
}

qsizetype NorvalyByteWriter::BeginChunk(const char tag[4])
{
    m_out.append(tag, 4);
    // The position is that of the length field, just after the tag. It is an offset rather than a
    // pointer, so it stays right when the array reallocates, and chunks can nest.
    const qsizetype position = m_out.size();
    U32(0);
    return position;
}

void NorvalyByteWriter::EndChunk(qsizetype position)
{
    // The length leaves out the tag and the field itself: with position 4 and 20 bytes written it
    // is 20 - 4 - 4 = 12.
    const auto length = std::uint32_t(m_out.size() - position - 4);
    const std::uint32_t le = qToLittleEndian(length);
    std::memcpy(m_out.data() + position, &le, sizeof le);
}

void NorvalyByteReader::Fail(const char* message) const
{
    throw CFormatException(
        FormatString("%s: %s (at byte %lld)", m_what, message, static_cast<long long>(m_position)));
}

void NorvalyByteReader::Check(bool condition, const char* message) const
{
    if (!condition)
        Fail(message);
}

const char* NorvalyByteReader::Bytes(qsizetype length)
{
    // Compares with the remaining bytes instead of adding to the position, as the sum could
    // overflow for a huge length. A failed read leaves the position where it was.
    if (length < 0 || length > m_length - m_position)
        Fail("truncated: the data ends too early");
    const char* start = m_data + m_position;
    m_position += length;
    return start;
}

std::uint8_t NorvalyByteReader::U8()
{
    return std::uint8_t(*Bytes(1));
}

std::uint16_t NorvalyByteReader::U16()
{
    return qFromLittleEndian<std::uint16_t>(Bytes(2));
}

std::uint32_t NorvalyByteReader::U32()
{
    return qFromLittleEndian<std::uint32_t>(Bytes(4));
}

std::uint64_t NorvalyByteReader::U64()
{
    return qFromLittleEndian<std::uint64_t>(Bytes(8));
}

double NorvalyByteReader::F64()
{
    return std::bit_cast<double>(U64());
}

QString NorvalyByteReader::Text(qsizetype maxBytes)
{
    const std::uint32_t length = U32();
    // Checked before the bytes are taken, so an absurd length is reported as such and not as
    // truncation.
    Check(qsizetype(length) <= maxBytes, "text too long");
    const char* bytes = Bytes(qsizetype(length));
    return QString::fromUtf8(bytes, qsizetype(length));
}

} // namespace tessaro
