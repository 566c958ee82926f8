/*
 * Converts text between Windows-1252 and UTF-8 one character at a time and offers a few thin
 * helpers for translation, number tests and silent mode. Both directions share one 32-entry table,
 * read by index for decoding and searched by value for encoding, so a change to an entry affects
 * both.
 */
#include "app/SharedHelpers.h"

#include "platform/dravune/CTranslatorCSV.h"
#include "platform/dravune/PEMessageBox.h"

#include <QList>
#include <QString>

#include <bit>
#include <cmath>

namespace tessaro {

namespace {

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves undefined map to the C1
// control of the same number, as the platform converters did, so they survive a round trip.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Outside 0x80..0x9F the byte equals its code point: 0xE9 gives U+00E9, while 0x80 is looked up
// and gives U+20AC.
char32_t DecodeWindows1252(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kWindows1252High[byte - 0x80];
    return byte;
}

char EncodeWindows1252(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<char>(static_cast<unsigned char>(codePoint));
    // The index is the byte's offset from 0x80: U+0178 is found at 31 and gives 0x9F. C1 controls
    // that are not in the table, such as U+0080, end as '?'.
    for (int i = 0; i < 32; ++i) {
        if (kWindows1252High[i] == codePoint)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

CString TranslateText(const char* key, const char* defaultText)
{
    return CTranslatorCSV::Instance().Translate(key, defaultText);
}

CString AnsiToUtf8(const CString& ansiText)
{
    QString text;
    text.reserve(ansiText.GetLength());
    for (const char ch : ansiText.str()) {
        const char32_t codePoint = DecodeWindows1252(static_cast<unsigned char>(ch));
        text += QString::fromUcs4(&codePoint, 1);
    }
    return CString(text);
}

CString Utf8ToAnsi(const CString& utf8Text)
{
    const QString text = QString::fromUtf8(utf8Text.str().data(), utf8Text.GetLength());
    std::string ansi;
    ansi.reserve(text.size());
    // Going through UCS-4 joins surrogate pairs, so a character beyond U+FFFF becomes one '?' and
    // not two.
    for (const char32_t codePoint : text.toUcs4())
        ansi += EncodeWindows1252(codePoint);
    return CString(std::move(ansi));
}

bool IsNearlyZero(double value)
{
    return std::fabs(value) <= 1e-5;
}

int CountBits(std::uint32_t value)
{
    return std::popcount(value);
}

PESilentOff::~PESilentOff()
{
    PESilent(1, 0);
}

} // namespace tessaro
