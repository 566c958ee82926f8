/*
 * Exercises the string class and the exception type through their public calls, from formatting,
 * extraction and searching to tokenizing and comparison. Each test builds its own objects, so no
 * state is shared and the order of the tests does not matter.
 */
#include "platform/framework/CString.h"
#include "platform/framework/Exceptions.h"

#include <gtest/gtest.h>

using tessaro::CString;

TEST(CString, FormatHasNoLengthLimit)
{
    CString s;
    const std::string longText(5000, 'x');
    s.Format("%s build %s", longText.c_str(), "7.6.25");
    // The 13 is " build " with both its spaces (7) plus "7.6.25" (6).
    EXPECT_EQ(s.GetLength(), 5000 + 13);
    EXPECT_EQ(s.Right(6), "7.6.25");
}

TEST(CString, ExtractionClampsOutOfRangeArguments)
{
    const CString s("abcdef");
    EXPECT_EQ(s.Mid(2, 2), "cd");
    EXPECT_EQ(s.Mid(4, 100), "ef");
    EXPECT_EQ(s.Mid(10), "");
    EXPECT_EQ(s.Left(-3), "");
    EXPECT_EQ(s.Right(100), "abcdef");
    // Index 6 is one past the last character and answers the terminator.
    EXPECT_EQ(s.GetAt(6), '\0');
}

TEST(CString, SearchReplaceAndTrim)
{
    CString s("  a;b;;c  ");
    s.Trim();
    EXPECT_EQ(s, "a;b;;c");
    EXPECT_EQ(s.Find(';'), 1);
    EXPECT_EQ(s.Find(";;"), 3);
    EXPECT_EQ(s.ReverseFind(';'), 4);
    EXPECT_EQ(s.Find("x"), -1);
    EXPECT_EQ(s.Replace(";", "--"), 3);
    EXPECT_EQ(s, "a--b----c");
    EXPECT_EQ(s.Replace("", "z"), 0);
}

TEST(CString, TokenizeSkipsEmptyTokensAndEnds)
{
    const CString s("a,,b,c");
    int pos = 0;
    std::vector<std::string> tokens;
    // The end is told by pos, not by an empty token: fetching "c" still leaves pos other than -1,
    // and the call after it sets -1.
    for (CString t = s.Tokenize(",", pos); pos != -1; t = s.Tokenize(",", pos))
        tokens.push_back(t.str());
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(CString, CompareNoCaseOrdersLikeMfc)
{
    EXPECT_EQ(CString("Install").CompareNoCase("INSTALL"), 0);
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    EXPECT_GT(CString("abcd").CompareNoCase("ABC"), 0);
}

TEST(Exceptions, CustomExceptionFormatsItsMessage)
{
    try {
        throw tessaro::CCustomException::Formatted("Cannot open %s (%d)", "a.irt", 5);
    } catch (const tessaro::CException& e) {
        EXPECT_STREQ(e.what(), "Cannot open a.irt (5)");
        EXPECT_EQ(e.GetErrorMessage(), "Cannot open a.irt (5)");
    }
}
