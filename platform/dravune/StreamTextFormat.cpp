/*
 * Builds the tokens of the text stream by appending to a string the caller owns, so a writer can
 * assemble a record without temporaries. No state is kept between calls.
 */
#include "platform/dravune/StreamTextFormat.h"

#include <QString>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace tessaro::StreamTextFormat {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Decodes and encodes again: invalid bytes become replacement characters, so the result differs
// from the input. fromRawData only borrows the text, which outlives this call.
bool IsValidUtf8(std::string_view text)
{
    const QByteArray bytes = QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size()));
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

void AppendHexByte(std::string& out, unsigned char byte)
{
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

} // namespace

bool IsBareKey(std::string_view key)
{
    if (key.empty())
        return false;
    for (const char ch : key) {
        // Bytes from 0x80 up are refused whether char is signed (they are negative, so below the
        // space) or unsigned (above 0x7F).
        if (ch <= ' ' || ch >= 0x7F || ch == '"' || ch == '{' || ch == '}')
            return false;
    }
    return true;
}

void AppendQuoted(std::string& out, std::string_view text)
{
    bool highBytes = false;
    for (const char ch : text)
        highBytes = highBytes || static_cast<unsigned char>(ch) >= 0x80;
    // Decided once for the whole text: a single invalid sequence makes every high byte an escape.
    const bool rawHighBytes = highBytes && IsValidUtf8(text);
    out += '"';
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        switch (ch) {
        case '\\':
            out += "\\\\";
            continue;
        case '"':
            out += "\\\"";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\t':
            out += "\\t";
            continue;
        default:
            break;
        }
        if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && !rawHighBytes)) {
            out += "\\x";
            AppendHexByte(out, byte);
        } else {
            out += ch;
        }
    }
    out += '"';
}

void AppendHex(std::string& out, const void* data, std::size_t length)
{
    out += '#';
    const std::size_t start = out.size();
    // Sized once for two digits per byte, then filled in place; byte 0x0A gives "0a".
    out.resize(start + 2 * length);
    char* target = out.data() + start;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < length; ++i) {
        *target++ = kHexDigits[bytes[i] >> 4];
        *target++ = kHexDigits[bytes[i] & 0x0F];
    }
}

void AppendDouble(std::string& out, double value)
{
    if (std::isnan(value)) {
        out += "nan:";
        const auto bits = std::bit_cast<std::uint64_t>(value);
        // Sixteen digits, highest four bits first, keep the NaN's sign and payload.
        for (int shift = 60; shift >= 0; shift -= 4)
            out += kHexDigits[(bits >> shift) & 0x0F];
        return;
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    // to_chars writes no terminator, so result.ptr marks the end.
    out.append(buffer, result.ptr);
}

} // namespace tessaro::StreamTextFormat
