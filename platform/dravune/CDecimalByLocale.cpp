#include "platform/dravune/CDecimalByLocale.h"

#include <langinfo.h>

#include <charconv>
#include <cmath>
#include <string>

namespace tessaro {

CDecimalByLocale::CDecimalByLocale(bool useLocaleSeparator)
{
    // The numeric category from the environment ("") or the portable "C" one, the other
    // categories as the thread has them now.
    locale_t base = duplocale(uselocale(locale_t(0)));
    if (base == locale_t(0))
        return;
    locale_t scope = newlocale(LC_NUMERIC_MASK, useLocaleSeparator ? "" : "C", base);
    if (scope == locale_t(0)) {
        freelocale(base);
        return;
    }
    m_scopeLocale = scope;
    m_previousLocale = uselocale(m_scopeLocale);
}

CDecimalByLocale::~CDecimalByLocale()
{
    if (m_scopeLocale == locale_t(0))
        return;
    uselocale(m_previousLocale);
    freelocale(m_scopeLocale);
}

char GetCurrentDecimalSeparator()
{
    const char* radix = nl_langinfo(RADIXCHAR);
    return radix && radix[0] && !radix[1] ? radix[0] : '.';
}

bool StringToDouble(const CString& text, double& value)
{
    std::string number = text.str();
    const auto first = number.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return false;
    const auto last = number.find_last_not_of(" \t\r\n");
    number = number.substr(first, last - first + 1);

    const char separator = GetCurrentDecimalSeparator();
    if (separator != '.') {
        if (number.find('.') != std::string::npos && number.find(separator) != std::string::npos)
            return false; // "1.234,5": a thousands separator is not accepted
        for (char& c : number)
            if (c == separator)
                c = '.';
    }
    // from_chars takes no leading '+' and reads "inf" and "nan": only digits, one '.', an
    // exponent and signs in their places get through.
    std::size_t start = 0;
    if (number[0] == '+') {
        start = 1;
        if (number.size() > 1 && number[1] == '-')
            return false;
    }
    for (std::size_t i = start; i < number.size(); ++i) {
        const char c = number[i];
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return false;
    }
    double parsed = 0.0;
    const char* begin = number.data() + start;
    const char* end = number.data() + number.size();
    const auto [next, error] = std::from_chars(begin, end, parsed, std::chars_format::general);
    if (error != std::errc() || next != end || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

} // namespace tessaro
