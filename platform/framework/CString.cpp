/*
 * Implements the string operations on a single std::string of bytes. Positions outside the text
 * are clamped or answered with a neutral result instead of throwing, and null text arguments are
 * mostly treated as empty. Many methods rest on a few others: Left and Right go through Mid, the
 * formatting calls through FormatV, and Trim through its one-sided forms.
 */
#include "platform/framework/CString.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tessaro {

namespace {

// The cast matters: bytes above 127 can be negative as char, and isspace is undefined for negative
// values other than EOF.
bool IsSpace(char ch)
{
    return std::isspace(static_cast<unsigned char>(ch)) != 0;
}

int ClampIndex(int index, int length)
{
    return std::clamp(index, 0, length);
}

} // namespace

// Any index outside the text, the position just past the end included, yields a zero byte.
char CString::GetAt(int index) const
{
    if (index < 0 || index >= GetLength())
        return '\0';
    return m_text[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char ch)
{
    if (index >= 0 && index < GetLength())
        m_text[static_cast<size_t>(index)] = ch;
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

// Formats in two passes: the first only measures, the second fills a buffer of exactly that size
// plus the terminator. A null format or a formatting error leaves the string empty.
void CString::FormatV(const char* format, va_list args)
{
    if (!format) {
        m_text.clear();
        return;
    }
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
    // second pass.
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0) {
        m_text.clear();
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    // m_text is replaced only after formatting has finished, so an argument may point into this
    // string's own text.
    m_text.assign(buffer.data(), static_cast<size_t>(needed));
}

void CString::AppendFormat(const char* format, ...)
{
    CString tail;
    va_list args;
    va_start(args, format);
    tail.FormatV(format, args);
    va_end(args);
    m_text += tail.m_text;
}

int CString::Find(const char* sub, int start) const
{
    // A start equal to the length is allowed; from there only an empty sub can be found.
    if (!sub || start < 0 || start > GetLength())
        return -1;
    const auto pos = m_text.find(sub, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(char ch, int start) const
{
    if (start < 0 || start > GetLength())
        return -1;
    const auto pos = m_text.find(ch, static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const
{
    const auto pos = m_text.rfind(ch);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const char* chars) const
{
    if (!chars)
        return -1;
    const auto pos = m_text.find_first_of(chars);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    // first is clamped before count, which keeps the upper limit for count from going negative and
    // substr from throwing. On "abcdef", Mid(4, 10) becomes first 4, count 2 and gives "ef".
    first = ClampIndex(first, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return Mid(GetLength() - count, count);
}

CString CString::SpanIncluding(const char* chars) const
{
    // With null chars no byte belongs to the set, so the result is empty; SpanExcluding with null
    // returns the whole text.
    const auto pos = m_text.find_first_not_of(chars ? chars : "");
    return Left(pos == std::string::npos ? GetLength() : static_cast<int>(pos));
}

CString CString::SpanExcluding(const char* chars) const
{
    const auto pos = m_text.find_first_of(chars ? chars : "");
    return Left(pos == std::string::npos ? GetLength() : static_cast<int>(pos));
}

// Runs of delimiters count as one, so no empty token is returned. On "a,,b" with "," the first
// call gives "a" and start 2, the second "b" and start 4, and the third an empty string and start
// -1. Callers should stop on -1, which comes one call after the last token.
CString CString::Tokenize(const char* delimiters, int& start) const
{
    if (start < 0 || start >= GetLength() || !delimiters) {
        start = -1;
        return CString();
    }
    const auto begin = m_text.find_first_not_of(delimiters, static_cast<size_t>(start));
    if (begin == std::string::npos) {
        start = -1;
        return CString();
    }
    auto end = m_text.find_first_of(delimiters, begin);
    if (end == std::string::npos)
        end = m_text.size();
    // Steps over the delimiter that ended the token, but not beyond the end of the text.
    start = static_cast<int>(std::min(end + 1, m_text.size()));
    return CString(m_text.substr(begin, end - begin));
}

CString& CString::Trim()
{
    return TrimRight().TrimLeft();
}

CString& CString::Trim(char ch)
{
    const char chars[2] = {ch, '\0'};
    return Trim(chars);
}

CString& CString::Trim(const char* chars)
{
    // Cutting the tail first leaves fewer bytes for TrimLeft to move.
    return TrimRight(chars).TrimLeft(chars);
}

CString& CString::TrimLeft()
{
    const auto it = std::find_if(m_text.begin(), m_text.end(), [](char c) { return !IsSpace(c); });
    m_text.erase(m_text.begin(), it);
    return *this;
}

CString& CString::TrimLeft(const char* chars)
{
    const auto pos = m_text.find_first_not_of(chars ? chars : "");
    // npos means that every byte is in the set, so the whole text goes. Null chars match nothing
    // and leave the text alone.
    m_text.erase(0, pos == std::string::npos ? m_text.size() : pos);
    return *this;
}

CString& CString::TrimRight()
{
    while (!m_text.empty() && IsSpace(m_text.back()))
        m_text.pop_back();
    return *this;
}

CString& CString::TrimRight(const char* chars)
{
    const auto pos = m_text.find_last_not_of(chars ? chars : "");
    // npos becomes 0 and clears the text; otherwise erasing starts just after the last byte to
    // keep.
    m_text.erase(pos == std::string::npos ? 0 : pos + 1);
    return *this;
}

int CString::Replace(const char* oldText, const char* newText)
{
    // An empty search text would match at every position, so it is refused.
    if (!oldText || !*oldText)
        return 0;
    // Both arguments are copied first because they may point into m_text, which the loop changes.
    const std::string from(oldText);
    const std::string to(newText ? newText : "");
    int count = 0;
    size_t pos = 0;
    while ((pos = m_text.find(from, pos)) != std::string::npos) {
        m_text.replace(pos, from.size(), to);
        // Continues after the inserted text, so replacing "a" with "aa" terminates and
        // replacements are not searched again.
        pos += to.size();
        ++count;
    }
    return count;
}

int CString::Replace(char oldCh, char newCh)
{
    int count = 0;
    for (char& c : m_text) {
        if (c == oldCh) {
            c = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Remove(char ch)
{
    const auto before = m_text.size();
    std::erase(m_text, ch);
    return static_cast<int>(before - m_text.size());
}

// Returns the new length. An index out of range inserts at the nearer end, and null text inserts
// nothing.
int CString::Insert(int index, const char* text)
{
    index = ClampIndex(index, GetLength());
    if (text)
        m_text.insert(static_cast<size_t>(index), text);
    return GetLength();
}

int CString::Insert(int index, char ch)
{
    index = ClampIndex(index, GetLength());
    m_text.insert(m_text.begin() + index, ch);
    return GetLength();
}

// Deletes only what exists from index on; an index at or past the end removes nothing. Returns the
// new length.
int CString::Delete(int index, int count)
{
    index = ClampIndex(index, GetLength());
    count = std::clamp(count, 0, GetLength() - index);
    m_text.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

// Converts byte by byte by the rules of the current C locale; the unsigned char parameter keeps
// high bytes in the range toupper accepts.
CString& CString::MakeUpper()
{
    std::transform(m_text.begin(), m_text.end(), m_text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return *this;
}

CString& CString::MakeLower()
{
    std::transform(m_text.begin(), m_text.end(), m_text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_text.begin(), m_text.end());
    return *this;
}

// Only ever shortens: a negative length, or one not below the current length, is ignored.
void CString::Truncate(int length)
{
    if (length >= 0 && length < GetLength())
        m_text.resize(static_cast<size_t>(length));
}

// Reduces the result to -1, 0 or 1, as std::string::compare promises only the sign.
int CString::Compare(const char* other) const
{
    const int r = m_text.compare(other ? other : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* other) const
{
    const std::string_view b(other ? other : "");
    const size_t n = std::min(m_text.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(m_text[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // The common part is equal here, so the shorter text sorts first: "ab" against "ABC" gives -1.
    if (m_text.size() == b.size())
        return 0;
    return m_text.size() < b.size() ? -1 : 1;
}

CString FormatString(const char* format, ...)
{
    CString result;
    va_list args;
    va_start(args, format);
    result.FormatV(format, args);
    va_end(args);
    return result;
}

} // namespace tessaro
