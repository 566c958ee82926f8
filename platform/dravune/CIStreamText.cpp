/*
 * Reads a text keyed-value stream by cutting whitespace-separated tokens and quoted texts out of
 * one buffer with a single forward position, m_pos. Opening consumes the magic and version tokens;
 * ReadRecordStart then takes a key and a kind letter, and the matching DoRead method parses the
 * value that follows. The text carries no sizes, so a value can be passed only by parsing it, and
 * DoSkipValue goes through the same readers. Block depth comes from the base class and decides
 * whether a brace or the end of input is allowed.
 */
#include "platform/dravune/CIStreamText.h"

#include "platform/dravune/StreamFile.h"
#include "platform/dravune/StreamTextFormat.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tessaro {

namespace {

bool IsSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

int HexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

} // namespace

CIStreamText::CIStreamText(const QString& path)
{
    Open(path);
}

CIStreamText::~CIStreamText() = default;

void CIStreamText::Open(const QString& path)
{
    const QByteArray data = ReadStreamFile(path);
    OpenFromData(data, path);
}

void CIStreamText::OpenFromString(const CString& text, const QString& sourceName)
{
    OpenFromData(QByteArray::fromStdString(text.str()), sourceName);
}

void CIStreamText::OpenFromData(const QByteArray& data, const QString& sourceName)
{
    ResetReadState();
    SetPath(sourceName);
    m_data = data;
    m_pos = 0;
    SkipSpace();
    const std::string_view magic = ReadToken("stream header");
    if (magic != StreamTextFormat::kMagic)
        Fail("not a text stream");
    const std::string_view versionToken = ReadToken("stream version");
    const std::int32_t version = ParseInt(versionToken);
    if (version <= 0)
        Fail(FormatString("invalid text stream version %d", version));
    if (version > StreamTextFormat::kVersion)
        Fail(FormatString(
            "written by a newer version of the program (stream version %d; this program reads up to %d)",
            version, StreamTextFormat::kVersion));
}

CString CIStreamText::DescribePosition() const
{
    // The line is counted afresh from the start of the data, so no reader has to keep a counter;
    // with two line feeds before m_pos the result is 3.
    const qsizetype end = std::min(m_pos, m_data.size());
    int line = 1;
    for (qsizetype i = 0; i < end; ++i)
        line += m_data.at(i) == '\n' ? 1 : 0;
    return FormatString("line %d", line);
}

void CIStreamText::SkipSpace()
{
    while (!AtEnd() && IsSpace(m_data.at(m_pos)))
        ++m_pos;
}

std::string_view CIStreamText::ReadToken(const char* what)
{
    SkipSpace();
    if (AtEnd())
        Fail(FormatString("unexpected end of input, %s expected", what));
    const qsizetype start = m_pos;
    // Since blanks were skipped and the end was ruled out, the token has at least one character,
    // and callers may use front() on it. m_pos is left on the separator, not behind it.
    while (!AtEnd() && !IsSpace(m_data.at(m_pos)))
        ++m_pos;
    // The view points into m_data and holds only while that buffer stays unchanged.
    return std::string_view(m_data.constData() + start, static_cast<std::size_t>(m_pos - start));
}

std::string CIStreamText::ReadQuoted()
{
    SkipSpace();
    if (AtEnd() || m_data.at(m_pos) != '"')
        Fail("quoted text expected");
    ++m_pos;
    std::string text;
    while (true) {
        if (AtEnd())
            Fail("unterminated text");
        const char ch = m_data.at(m_pos++);
        if (ch == '"')
            break;
        if (ch != '\\') {
            text += ch;
            continue;
        }
        if (AtEnd())
            Fail("unterminated text");
        const char escaped = m_data.at(m_pos++);
        switch (escaped) {
        case '\\':
        case '"':
            text += escaped;
            break;
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        case 't':
            text += '\t';
            break;
        case 'x': {
            // Exactly two digits are needed, so "\x41" gives 4 * 16 + 1 = 65, the letter A, and a
            // digit after it is ordinary text.
            if (m_data.size() - m_pos < 2)
                Fail("unterminated text");
            const int high = HexValue(m_data.at(m_pos));
            const int low = HexValue(m_data.at(m_pos + 1));
            if (high < 0 || low < 0)
                Fail("invalid \\x escape in text");
            text += static_cast<char>(high * 16 + low);
            m_pos += 2;
            break;
        }
        default:
            Fail(FormatString("invalid escape \\%c in text", escaped));
        }
    }
    // A text ends its token: the next byte must be a separator.
    if (!AtEnd() && !IsSpace(m_data.at(m_pos)))
        Fail("missing space after text");
    return text;
}

bool CIStreamText::ReadRecordStart(CString& key, StreamValueType& type, bool& closingBrace)
{
    // There are three outcomes: true with a key and kind, false with closingBrace set, and false
    // without it at the end of the input. Callers judge the last two by their nesting.
    closingBrace = false;
    SkipSpace();
    if (AtEnd())
        return false;
    const char first = m_data.at(m_pos);
    if (first == '}') {
        const std::string_view token = ReadToken("closing brace");
        // The brace has to stand alone, so "}}" is one token and fails; two closing braces need a
        // blank between them.
        if (token.size() != 1)
            Fail("invalid token after closing brace");
        closingBrace = true;
        return false;
    }
    if (first == '"') {
        key = CString(ReadQuoted());
    } else {
        const std::string_view token = ReadToken("key");
        if (!StreamTextFormat::IsBareKey(token))
            Fail("invalid key");
        key = CString(token);
    }
    // For a block this token is its opening brace, so the position is already inside the block
    // when the header has been read.
    const std::string_view kind = ReadToken("value kind");
    if (kind.size() != 1)
        Fail(FormatString("invalid value kind after key '%s'", key.GetString()));
    switch (kind.front()) {
    case 'i':
        type = StreamValueType::Int;
        break;
    case 'd':
        type = StreamValueType::Double;
        break;
    case 'b':
        type = StreamValueType::Bool;
        break;
    case 's':
        type = StreamValueType::String;
        break;
    case 'x':
        type = StreamValueType::Binary;
        break;
    case 't':
        type = StreamValueType::Typed;
        break;
    case '{':
        type = StreamValueType::Block;
        break;
    default:
        Fail(FormatString("invalid value kind after key '%s'", key.GetString()));
    }
    return true;
}

bool CIStreamText::DoReadHeader(CString& key, StreamValueType& type)
{
    bool closingBrace = false;
    if (ReadRecordStart(key, type, closingBrace))
        return true;
    if (closingBrace) {
        if (GetDepth() == 0)
            Fail("closing brace outside a block");
        return false;
    }
    if (GetDepth() > 0)
        Fail("unexpected end of input inside a block");
    return false;
}

std::int32_t CIStreamText::ParseInt(std::string_view token)
{
    std::int32_t value = 0;
    // from_chars takes a minus sign but no plus sign or leading blank, and reports values outside
    // 32 bits as an error. The pointer check refuses a rest, as in "12x".
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    if (result.ec != std::errc() || result.ptr != token.data() + token.size())
        Fail("invalid integer");
    return value;
}

QByteArray CIStreamText::ParseHex(std::string_view token)
{
    // A valid token is '#' and two digits per byte, hence an odd length: "#0aff" has 5 characters
    // and gives 5 / 2 = 2 bytes, and "#" alone is an empty value.
    if (token.empty() || token.front() != '#' || token.size() % 2 != 1)
        Fail("invalid binary value");
    // The token lies inside the input, so the allocation is bounded by the input's size.
    QByteArray bytes(static_cast<qsizetype>(token.size() / 2), Qt::Uninitialized);
    for (std::size_t i = 0; i < token.size() / 2; ++i) {
        const int high = HexValue(token[1 + 2 * i]);
        const int low = HexValue(token[2 + 2 * i]);
        if (high < 0 || low < 0)
            Fail("invalid binary value");
        bytes[static_cast<qsizetype>(i)] = static_cast<char>(high * 16 + low);
    }
    return bytes;
}

std::int32_t CIStreamText::DoReadInt()
{
    return ParseInt(ReadToken("integer"));
}

double CIStreamText::DoReadDbl()
{
    const std::string_view token = ReadToken("number");
    // A NaN is taken as its 64 bits in hex so that its payload survives; "nan:7ff8000000000000" is
    // one. The isnan test below refuses the bits of an ordinary number or an infinity in this
    // form.
    if (token.starts_with("nan:")) {
        const std::string_view digits = token.substr(4);
        std::uint64_t bits = 0;
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), bits, 16);
        const double value = std::bit_cast<double>(bits);
        if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size() ||
            !std::isnan(value))
            Fail("invalid number");
        return value;
    }
    double value = 0.0;
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    if (result.ec != std::errc() || result.ptr != token.data() + token.size())
        Fail("invalid number");
    return value;
}

bool CIStreamText::DoReadBool()
{
    const std::string_view token = ReadToken("boolean");
    if (token == "1")
        return true;
    if (token == "0")
        return false;
    Fail("invalid boolean");
}

CString CIStreamText::DoReadStr()
{
    return CString(ReadQuoted());
}

QByteArray CIStreamText::DoReadBin()
{
    return ParseHex(ReadToken("binary value"));
}

QByteArray CIStreamText::DoReadTyped(std::int32_t& tag)
{
    // Two tokens in this order: "7 #0aff" gives tag 7 and two bytes.
    tag = ParseInt(ReadToken("type tag"));
    return ParseHex(ReadToken("typed value"));
}

void CIStreamText::SkipScalar(StreamValueType type)
{
    // The results are dropped; the calls are made to move m_pos and to check the form, so a
    // malformed value fails even when skipped.
    switch (type) {
    case StreamValueType::Int:
        DoReadInt();
        break;
    case StreamValueType::Double:
        DoReadDbl();
        break;
    case StreamValueType::Bool:
        DoReadBool();
        break;
    case StreamValueType::String:
        ReadQuoted();
        break;
    case StreamValueType::Binary:
        DoReadBin();
        break;
    case StreamValueType::Typed: {
        std::int32_t tag = 0;
        DoReadTyped(tag);
        break;
    }
    default:
        Fail("value of an unknown kind");
    }
}

void CIStreamText::DoSkipValue(StreamValueType type)
{
    if (type != StreamValueType::Block) {
        SkipScalar(type);
        return;
    }
    // Skips the whole block without recursion, checking every record on the way.
    int nested = 1;
    CString key;
    while (nested > 0) {
        StreamValueType inner = StreamValueType::None;
        bool closingBrace = false;
        if (ReadRecordStart(key, inner, closingBrace)) {
            if (inner == StreamValueType::Block) {
                // Blocks open around the skipped one count too: at depth 2 with nested 1 the sum
                // is 3, and a further block is taken only if kMaxDepth is above 3.
                if (GetDepth() + nested >= kMaxDepth)
                    Fail(FormatString("blocks nested deeper than %d", kMaxDepth));
                ++nested;
            } else {
                SkipScalar(inner);
            }
        } else if (closingBrace) {
            // At 0 the skipped block's own brace has been read and m_pos stands right after it.
            --nested;
        } else {
            Fail("unexpected end of input inside a block");
        }
    }
}

// Nothing is left to do: the opening brace was read as the kind token, and the end of the block is
// found by its closing brace, not by an offset.
void CIStreamText::DoEnterBlock() {}

} // namespace tessaro
