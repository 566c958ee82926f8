#pragma once
// Small text and value helpers used everywhere.
//
// The "ANSI code page" of this program is Windows-1252 (Western European), on every system:
// legacy 8-bit texts (old settings, collection files and CSV tables written on Windows systems)
// are in it. AnsiToUtf8 and Utf8ToAnsi convert between it and the program's
// UTF-8 strings. Characters that Windows-1252 cannot hold become "?"; invalid UTF-8 input is read
// as U+FFFD first.
#include "platform/framework/CString.h"

#include <cstdint>

namespace tessaro {

// The text of the key in the current language, else the default text.
CString TranslateText(const char* key, const char* defaultText);

// FormatString (platform/framework/CString.h, included here) formats like printf.

// Converts Windows-1252 text to UTF-8.
CString AnsiToUtf8(const CString& ansiText);
// Converts UTF-8 text to Windows-1252.
CString Utf8ToAnsi(const CString& utf8Text);

// True when the absolute value is at most 1e-5 (inclusive); false for NaN.
bool IsNearlyZero(double value);

// The number of bits set.
int CountBits(std::uint32_t value);

// Ends the core library's silent mode when the scope is left, also by an exception. Work done
// unattended switches silent mode on (PESilent(1, 1)) and holds one of these for its scope.
class PESilentOff
{
public:
    PESilentOff() = default;
    ~PESilentOff();
    PESilentOff(const PESilentOff&) = delete;
    PESilentOff& operator=(const PESilentOff&) = delete;
};

} // namespace tessaro
