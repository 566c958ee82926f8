/*
 * Encodes each record as a type byte, a 16-bit key length, the key, a 32-bit payload size and the
 * payload, with numbers in little-endian order. Records collect in m_data behind a magic and
 * version header, and Close hands the whole buffer to AtomicFile in one call. A block starts as a
 * record of size 0, and DoEndBlock fills in the real size once the content is known. The
 * constructors, Open and Reset all go through StartData, so a reused stream begins again with a
 * fresh header.
 */
#include "platform/dravune/COStreamBinary.h"

#include "platform/dravune/AtomicFile.h"
#include "platform/dravune/StreamBinaryFormat.h"
#include "platform/framework/Exceptions.h"

#include <QtEndian>
#include <QtGlobal>

#include <bit>

namespace tessaro {

namespace {

// T alone fixes the width of the field, so callers cast to the exact type: a std::uint16_t of 258
// becomes the two bytes 02 01.
template <class T>
void AppendLittleEndian(QByteArray& data, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    data.append(bytes, sizeof(T));
}

} // namespace

COStreamBinary::COStreamBinary()
{
    StartData();
}

COStreamBinary::COStreamBinary(const QString& path)
{
    Open(path);
}

COStreamBinary::~COStreamBinary()
{
    // Close can throw and a destructor must not, so an unsaved file is only reported here.
    if (m_toFile && !m_closed)
        qWarning("Binary stream for %s destroyed without Close(): the file was not written",
                 qPrintable(GetPath()));
}

void COStreamBinary::Open(const QString& path)
{
    SetPath(path);
    m_toFile = true;
    StartData();
}

void COStreamBinary::Reset()
{
    SetPath(QString());
    m_toFile = false;
    StartData();
}

void COStreamBinary::StartData()
{
    ResetWriteState();
    m_closed = false;
    m_openBlocks.clear();
    m_data.clear();
    m_data.append(StreamBinaryFormat::kMagic, sizeof(StreamBinaryFormat::kMagic));
    AppendLittleEndian(m_data, StreamBinaryFormat::kVersion);
}

void COStreamBinary::Close()
{
    if (!IsComplete())
        throw CCustomException("Stream misuse: closed with an open block or a key without value");
    if (m_toFile && !m_closed)
        AtomicFile::WriteAll(GetPath(), m_data, AtomicFile::Folder::MustExist);
    // Set only after WriteAll has returned: a Close that threw can be repeated, while a repeated
    // successful Close does not write again.
    m_closed = true;
}

void COStreamBinary::AppendHeader(StreamValueType type, const CString& key, std::size_t payloadSize)
{
    // Both limits are checked before the first append, so a refused key or value leaves m_data
    // unchanged.
    if (static_cast<std::size_t>(key.GetLength()) > StreamBinaryFormat::kMaxKeyLength)
        throw CCustomException::Formatted("Stream key too long (%d bytes)", key.GetLength());
    if (payloadSize > StreamBinaryFormat::kMaxPayloadSize)
        throw CCustomException::Formatted("Stream value of '%s' too large (%zu bytes)", key.GetString(),
                                          payloadSize);
    m_data.append(static_cast<char>(type));
    AppendLittleEndian(m_data, static_cast<std::uint16_t>(key.GetLength()));
    m_data.append(key.GetString(), key.GetLength());
    // The size must stay the last field of the header, because DoBeginBlock finds it by counting
    // back from the end of m_data.
    AppendLittleEndian(m_data, static_cast<std::uint32_t>(payloadSize));
}

void COStreamBinary::DoWriteInt(const CString& key, std::int32_t value)
{
    AppendHeader(StreamValueType::Int, key, sizeof(value));
    AppendLittleEndian(m_data, value);
}

void COStreamBinary::DoWriteDbl(const CString& key, double value)
{
    AppendHeader(StreamValueType::Double, key, sizeof(value));
    AppendLittleEndian(m_data, std::bit_cast<std::uint64_t>(value));
}

void COStreamBinary::DoWriteBool(const CString& key, bool value)
{
    AppendHeader(StreamValueType::Bool, key, 1);
    m_data.append(value ? '\1' : '\0');
}

void COStreamBinary::DoWriteStr(const CString& key, const CString& value)
{
    AppendHeader(StreamValueType::String, key, value.str().size());
    m_data.append(value.str().data(), static_cast<qsizetype>(value.str().size()));
}

void COStreamBinary::DoWriteBin(const CString& key, const void* data, std::size_t length)
{
    AppendHeader(StreamValueType::Binary, key, length);
    m_data.append(static_cast<const char*>(data), static_cast<qsizetype>(length));
}

void COStreamBinary::DoWriteTyped(const CString& key, std::int32_t tag, const void* data, std::size_t length)
{
    // Compared by subtraction because sizeof(tag) + length could wrap around: with a 64-bit
    // size_t, a length of 2^64 - 2 plus 4 gives 2, which would pass the check in AppendHeader.
    if (length > StreamBinaryFormat::kMaxPayloadSize - sizeof(tag))
        throw CCustomException::Formatted("Stream value of '%s' too large (%zu bytes)", key.GetString(),
                                          length);
    // The tag counts as payload: 10 data bytes give a size of 14.
    AppendHeader(StreamValueType::Typed, key, sizeof(tag) + length);
    AppendLittleEndian(m_data, tag);
    m_data.append(static_cast<const char*>(data), static_cast<qsizetype>(length));
}

void COStreamBinary::DoBeginBlock(const CString& key)
{
    AppendHeader(StreamValueType::Block, key, 0);
    // Kept as an offset, not a pointer, since later appends may move the buffer.
    m_openBlocks.push_back(m_data.size() - static_cast<qsizetype>(sizeof(std::uint32_t)));
}

void COStreamBinary::DoEndBlock()
{
    // Needs an open block, as back() on an empty vector is undefined. The last entry is the
    // innermost block.
    const qsizetype sizeField = m_openBlocks.back();
    m_openBlocks.pop_back();
    // Counts everything behind the size field, nested records with their headers included: a field
    // at offset 20 and an end at 54 give 54 - 20 - 4 = 30.
    const qsizetype payloadSize = m_data.size() - sizeField - static_cast<qsizetype>(sizeof(std::uint32_t));
    if (static_cast<std::size_t>(payloadSize) > StreamBinaryFormat::kMaxPayloadSize)
        throw CCustomException::Formatted("Stream block too large (%lld bytes)",
                                          static_cast<long long>(payloadSize));
    qToLittleEndian(static_cast<std::uint32_t>(payloadSize), m_data.data() + sizeField);
}

} // namespace tessaro
