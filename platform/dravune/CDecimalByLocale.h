#pragma once
// Decimal separators of numbers shown to and typed by the user.
//
// CDecimalByLocale is a scope on the calling thread: while it lives, the C library's number
// formatting on this thread (printf, CString::Format) uses the user's locale decimal separator
// when constructed with true, and "." when constructed with false. The previous setting of the
// thread comes back when the scope ends. Other threads are not affected (POSIX uselocale).
//
// StringToDouble reads a number typed by the user: blanks around it are allowed, the decimal
// separator may be "." or the separator of the calling thread's current numeric locale; anything
// else (thousands separators, units, several numbers, infinities, NaN) fails.
#include "platform/framework/CString.h"

#include <locale.h>

namespace tessaro {

class CDecimalByLocale
{
public:
    explicit CDecimalByLocale(bool useLocaleSeparator);
    ~CDecimalByLocale();

    CDecimalByLocale(const CDecimalByLocale&) = delete;
    CDecimalByLocale& operator=(const CDecimalByLocale&) = delete;

private:
    locale_t m_scopeLocale = locale_t(0);
    locale_t m_previousLocale = locale_t(0);
};

// The decimal separator the calling thread formats numbers with right now.
char GetCurrentDecimalSeparator();

// True and the value when the whole text is one finite number; false (value untouched) otherwise.
bool StringToDouble(const CString& text, double& value);

} // namespace tessaro
