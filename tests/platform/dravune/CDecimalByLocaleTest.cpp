/*
 * Checks scopes that choose the decimal separator for number formatting and parsing, either a
 * fixed point or the one of the user's locale. A scope acts from its construction to its
 * destruction, on the calling thread alone, and scopes nest. The locale test changes LC_ALL before
 * it opens a scope and puts the variable back at the end.
 */
#include "platform/dravune/CDecimalByLocale.h"

#include <gtest/gtest.h>

#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <thread>

using namespace tessaro;

namespace {

// A locale with a comma as decimal separator, when one is installed.
const char* CommaLocale()
{
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8@comma"}) {
        // A locale that is not installed gives a null handle and the next name is tried; the
        // separator is read before the handle is freed, because the text belongs to the locale.
        if (locale_t probe = newlocale(LC_NUMERIC_MASK, name, locale_t(0))) {
            const bool comma = nl_langinfo_l(RADIXCHAR, probe)[0] == ',';
            freelocale(probe);
            if (comma)
                return name;
        }
    }
    return nullptr;
}

} // namespace

TEST(StringToDoubleTest, AcceptsOneNumberAndRejectsEverythingElse)
{
    CDecimalByLocale portable(false);
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"1.5", true, 1.5}, {"  -12.25 ", true, -12.25}, {"+3", true, 3.0},   {"1e3", true, 1000.0},
        {".5", true, 0.5},  {"7.", true, 7.0},           {"", false, 0},      {"   ", false, 0},
        {"abc", false, 0},  {"1.5 C", false, 0},         {"1,5", false, 0},   {"1.2.3", false, 0},
        {"inf", false, 0},  {"nan", false, 0},           {"1e999", false, 0}, {"+-1", false, 0},
        {"0x10", false, 0}, {"1 2", false, 0},
    };
    for (const Case& c : cases) {
        // The start value -99 shows that a refused text leaves the caller's variable untouched;
        // "1e999", too large for a double, is refused and does not become infinity.
        double value = -99.0;
        EXPECT_EQ(StringToDouble(c.text, value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.ok ? c.value : -99.0) << c.text;
    }
}

TEST(CDecimalByLocaleTest, PortableScopeFormatsWithAPointAndReadsBack)
{
    CDecimalByLocale portable(false);
    EXPECT_EQ(GetCurrentDecimalSeparator(), '.');
    const CString text = FormatString("%.2f", 2.5);
    EXPECT_EQ(text, CString("2.50"));
    double value = 0;
    EXPECT_TRUE(StringToDouble(text, value));
    EXPECT_DOUBLE_EQ(value, 2.5);
}

TEST(CDecimalByLocaleTest, LocaleScopeUsesTheUsersSeparatorOnThisThreadOnly)
{
    const char* comma = CommaLocale();
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    const char* saved = std::getenv("LC_ALL");
    // The text is copied because setenv may invalidate the pointer that getenv returned.
    const std::string savedValue = saved ? saved : "";
    // Taken before any scope opens, this is what a thread with the global locale prints.
    const CString globalText = FormatString("%.1f", 0.5);
    setenv("LC_ALL", comma, 1);
    {
        CDecimalByLocale user(true);
        EXPECT_EQ(GetCurrentDecimalSeparator(), ',');
        const CString text = FormatString("%.2f", 2.5);
        EXPECT_EQ(text, CString("2,50"));
        double value = 0;
        EXPECT_TRUE(StringToDouble(text, value));
        EXPECT_DOUBLE_EQ(value, 2.5);
        EXPECT_TRUE(StringToDouble("2.5", value)) << "a point is always accepted";
        // A point is accepted as the decimal separator, not as a mark between thousands.
        EXPECT_FALSE(StringToDouble("1.234,5", value));

        char other[32] = {};
        // The thread starts with the global locale, and join makes its text complete before it is
        // compared.
        std::thread([&] { std::snprintf(other, sizeof other, "%.1f", 0.5); }).join();
        EXPECT_EQ(CString(other), globalText) << "another thread keeps the global setting";
        {
            CDecimalByLocale portable(false);
            EXPECT_EQ(FormatString("%.1f", 0.5), CString("0.5"));
        }
        // Closing the inner scope must bring back the comma of the outer one, not the global
        // setting.
        EXPECT_EQ(FormatString("%.1f", 0.5), CString("0,5")) << "the outer scope comes back";
    }
    if (saved)
        setenv("LC_ALL", savedValue.c_str(), 1);
    else
        unsetenv("LC_ALL");
}
