/*
 * Walks the records of a binary keyed-value stream held whole in memory. Opening checks magic and
 * version and puts m_pos behind the header; DoReadHeader then decodes one record header and notes
 * where its payload lies in m_valueStart and m_valueSize. One read, skip or enter call has to
 * follow, because m_pos stays at the payload until that call moves it. Entered blocks are a stack
 * of end offsets, and CurrentEnd gives the limit that the next header is checked against.
 */
#include "platform/dravune/CIStreamBinary.h"

#include "platform/dravune/StreamBinaryFormat.h"
#include "platform/dravune/StreamFile.h"

#include <QtEndian>

#include <bit>
#include <cstring>

namespace tessaro {

namespace {

template <class T>
T ReadLittleEndian(const char* bytes)
{
    // Records follow each other without padding, so a number may start at an odd address; this Qt
    // function reads from unaligned bytes and swaps them on a big-endian machine.
    return qFromLittleEndian<T>(bytes);
}

} // namespace

CIStreamBinary::CIStreamBinary(const QString& path)
{
    Open(path);
}

CIStreamBinary::~CIStreamBinary() = default;

void CIStreamBinary::Open(const QString& path)
{
    const QByteArray data = ReadStreamFile(path);
    OpenFromData(data, path);
}

void CIStreamBinary::OpenFromData(const QByteArray& data, const QString& sourceName)
{
    ResetReadState();
    SetPath(sourceName);
    m_data = data;
    m_pos = 0;
    m_blockEnds.clear();
    m_valueStart = 0;
    m_valueSize = 0;
    if (static_cast<std::size_t>(m_data.size()) < StreamBinaryFormat::kHeaderSize ||
        std::memcmp(m_data.constData(), StreamBinaryFormat::kMagic, sizeof(StreamBinaryFormat::kMagic)) != 0)
        Fail("not a binary stream");
    const auto version = ReadLittleEndian<std::uint32_t>(m_data.constData() + 4);
    if (version == 0)
        Fail("invalid binary stream version 0");
    if (version > StreamBinaryFormat::kVersion)
        Fail(FormatString(
            "written by a newer version of the program (stream version %u; this program reads up to %u)",
            version, StreamBinaryFormat::kVersion));
    m_pos = static_cast<qsizetype>(StreamBinaryFormat::kHeaderSize);
}

qsizetype CIStreamBinary::CurrentEnd() const
{
    return m_blockEnds.empty() ? m_data.size() : m_blockEnds.back();
}

CString CIStreamBinary::DescribePosition() const
{
    return FormatString("at byte %lld", static_cast<long long>(m_pos));
}

bool CIStreamBinary::DoReadHeader(CString& key, StreamValueType& type)
{
    const qsizetype end = CurrentEnd();
    // The end of a block is also the start of the next record of its parent, so popping the limit
    // is enough to go on there. Blocks that end at the same byte are left one call at a time. At
    // the top level the position stays, and further calls return false again.
    if (m_pos == end) {
        if (!m_blockEnds.empty())
            m_blockEnds.pop_back();
        return false;
    }
    const char* bytes = m_data.constData();
    qsizetype remaining = end - m_pos;
    if (remaining < 3)
        Fail("truncated record");
    const auto kind = static_cast<std::uint8_t>(bytes[m_pos]);
    const auto keyLength = static_cast<qsizetype>(ReadLittleEndian<std::uint16_t>(bytes + m_pos + 1));
    m_pos += 3;
    remaining -= 3;
    // The 4 counts the payload size after the key. A record with the key "abc" and an integer
    // takes 1 + 2 + 3 + 4 + 4 = 14 bytes.
    if (keyLength + 4 > remaining)
        Fail("truncated record");
    key = CString(std::string(bytes + m_pos, static_cast<std::size_t>(keyLength)));
    m_pos += keyLength;
    const auto payloadSize = static_cast<qsizetype>(ReadLittleEndian<std::uint32_t>(bytes + m_pos));
    m_pos += 4;
    remaining -= keyLength + 4;
    if (payloadSize > remaining)
        Fail(FormatString("value of '%s' runs past the end of its block", key.GetString()));
    m_valueStart = m_pos;
    m_valueSize = payloadSize;
    switch (static_cast<StreamValueType>(kind)) {
    case StreamValueType::Int:
    case StreamValueType::Double:
    case StreamValueType::Bool:
    case StreamValueType::String:
    case StreamValueType::Binary:
    case StreamValueType::Typed:
    case StreamValueType::Block:
        type = static_cast<StreamValueType>(kind);
        break;
    default:
        // A kind of a newer writer: it can be skipped by its size.
        type = StreamValueType::Unknown;
        break;
    }
    return true;
}

void CIStreamBinary::ExpectPayloadSize(qsizetype size, const char* what) const
{
    if (m_valueSize != size)
        Fail(FormatString("%s of %lld bytes", what, static_cast<long long>(m_valueSize)));
}

void CIStreamBinary::EndValue()
{
    m_pos = m_valueStart + m_valueSize;
}

std::int32_t CIStreamBinary::DoReadInt()
{
    ExpectPayloadSize(4, "integer");
    const auto value = ReadLittleEndian<std::int32_t>(m_data.constData() + m_valueStart);
    EndValue();
    return value;
}

double CIStreamBinary::DoReadDbl()
{
    ExpectPayloadSize(8, "number");
    const auto bits = ReadLittleEndian<std::uint64_t>(m_data.constData() + m_valueStart);
    EndValue();
    return std::bit_cast<double>(bits);
}

bool CIStreamBinary::DoReadBool()
{
    ExpectPayloadSize(1, "boolean");
    const char value = m_data.at(m_valueStart);
    if (value != 0 && value != 1)
        Fail(FormatString("invalid boolean %d", static_cast<int>(static_cast<unsigned char>(value))));
    EndValue();
    return value == 1;
}

CString CIStreamBinary::DoReadStr()
{
    CString value(std::string(m_data.constData() + m_valueStart, static_cast<std::size_t>(m_valueSize)));
    EndValue();
    return value;
}

QByteArray CIStreamBinary::DoReadBin()
{
    QByteArray value = m_data.mid(m_valueStart, m_valueSize);
    EndValue();
    return value;
}

QByteArray CIStreamBinary::DoReadTyped(std::int32_t& tag)
{
    if (m_valueSize < 4)
        Fail("typed value without its tag");
    // The payload size includes the tag: a size of 10 is 4 bytes of tag and 6 of value, and a size
    // of 4 gives an empty value.
    tag = ReadLittleEndian<std::int32_t>(m_data.constData() + m_valueStart);
    QByteArray value = m_data.mid(m_valueStart + 4, m_valueSize - 4);
    EndValue();
    return value;
}

void CIStreamBinary::DoSkipValue(StreamValueType)
{
    // The size covers a whole block with its inner records, so blocks and unknown kinds are passed
    // in one step, without looking inside and without touching m_blockEnds.
    EndValue();
}

void CIStreamBinary::DoEnterBlock()
{
    // DoReadHeader has checked that this end does not pass the enclosing one, so an inner limit
    // never lies beyond an outer one.
    m_blockEnds.push_back(m_valueStart + m_valueSize);
    m_pos = m_valueStart;
}

} // namespace tessaro
