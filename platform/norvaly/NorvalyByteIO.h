#pragma once
// Little-endian byte writing and bounds-checked reading for the image library's file formats.
// The reader never reads past its block: any overrun throws CFormatException naming `what`.
#include "platform/framework/CString.h"

#include <QByteArray>

#include <cstdint>

namespace tessaro {

class NorvalyByteWriter
{
public:
    explicit NorvalyByteWriter(QByteArray& out) : m_out(out) {}
    void U8(std::uint8_t value) { m_out.append(char(value)); }
    void U16(std::uint16_t value);
    void U32(std::uint32_t value);
    void I32(std::int32_t value) { U32(std::uint32_t(value)); }
    void U64(std::uint64_t value);
    void I64(std::int64_t value) { U64(std::uint64_t(value)); }
    void F64(double value);
    void Bytes(const void* data, qsizetype length) { m_out.append(static_cast<const char*>(data), length); }
    void Text(const QString& text); // u32 byte length + UTF-8
    // Starts a chunk (4-character tag, u32 length patched by EndChunk); returns its position.
    qsizetype BeginChunk(const char tag[4]);
    void EndChunk(qsizetype position);

private:
    QByteArray& m_out;
};

class NorvalyByteReader
{
public:
    NorvalyByteReader(const char* data, qsizetype length, const char* what)
        : m_data(data), m_length(length), m_what(what)
    {}
    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::int32_t I32() { return std::int32_t(U32()); }
    std::uint64_t U64();
    std::int64_t I64() { return std::int64_t(U64()); }
    double F64();
    // Returns a pointer to the next `length` bytes and skips them.
    const char* Bytes(qsizetype length);
    // u32 byte length (at most maxBytes) + UTF-8.
    QString Text(qsizetype maxBytes = 1 << 20);
    void Skip(qsizetype length) { Bytes(length); }
    qsizetype Position() const { return m_position; }
    qsizetype Remaining() const { return m_length - m_position; }
    bool AtEnd() const { return m_position >= m_length; }
    // Throws CFormatException with the message unless `condition` holds.
    void Check(bool condition, const char* message) const;
    [[noreturn]] void Fail(const char* message) const;

private:
    const char* m_data;
    qsizetype m_length;
    qsizetype m_position = 0;
    const char* m_what;
};

} // namespace tessaro
