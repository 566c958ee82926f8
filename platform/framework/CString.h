/*
 * Wraps a std::string so that it mixes freely with C strings: it converts implicitly from and to
 * const char*, and null pointers count as empty text. Short accessors and operators are defined
 * inline, the rest in the source file. Conversion to and from QString goes through UTF-8, and the
 * hash at the end lets the type serve as a key in unordered containers.
 */
#pragma once
// CString: the program's string type. UTF-8 text with the MFC-like operations the code base
// uses. Positions and lengths count bytes (as MFC's 8-bit build counted chars).
#include <QString>

#include <compare>
#include <cstdarg>
#include <string>
#include <string_view>

namespace tessaro {

class CString
{
public:
    CString() = default;
    CString(const char* text) : m_text(text ? text : "") {}
    // Takes exactly length bytes, zero bytes included, so text must hold at least that many. A
    // negative length gives an empty string.
    CString(const char* text, int length)
        : m_text(text ? std::string(text, std::max(0, length)) : std::string())
    {}
    // Repeats the character, so ('-', 3) gives "---"; zero or a negative count gives an empty
    // string.
    CString(char ch, int repeat = 1) : m_text(std::max(0, repeat), ch) {}
    CString(std::string text) : m_text(std::move(text)) {}
    CString(std::string_view text) : m_text(text) {}
    // Explicit, unlike the other constructors, so the conversion to UTF-8 is visible at the call.
    explicit CString(const QString& text) : m_text(text.toStdString()) {}

    // Access
    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    const char* GetString() const { return m_text.c_str(); }
    // The pointer refers to this object's own buffer: it is invalid once the string is modified or
    // destroyed, so do not keep one taken from a temporary.
    operator const char*() const { return m_text.c_str(); }
    char GetAt(int index) const;
    void SetAt(int index, char ch);
    // Returns a copy of the byte, so an element cannot be assigned through it; use SetAt.
    char operator[](int index) const { return GetAt(index); }
    const std::string& str() const { return m_text; }
    QString toQString() const { return QString::fromStdString(m_text); }
    static CString fromQString(const QString& text) { return CString(text); }

    // Formatting (printf-style; no length limit)
    void Format(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    // Reads args to the end, so the caller must not reuse the list afterwards and still has to
    // call va_end.
    void FormatV(const char* format, va_list args);
    void AppendFormat(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    // Searching: positions are byte offsets, -1 when not found
    int Find(const char* sub, int start = 0) const;
    int Find(char ch, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* chars) const;

    // Extraction
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const char* chars) const;
    CString SpanExcluding(const char* chars) const;
    // Returns the next token after *start and advances it; -1 when no token is left.
    CString Tokenize(const char* delimiters, int& start) const;

    // Modification (each returns *this where MFC does)
    CString& Trim();
    CString& Trim(char ch);
    CString& Trim(const char* chars);
    CString& TrimLeft();
    CString& TrimLeft(const char* chars);
    CString& TrimRight();
    CString& TrimRight(const char* chars);
    int Replace(const char* oldText, const char* newText);
    int Replace(char oldCh, char newCh);
    int Remove(char ch);
    int Insert(int index, const char* text);
    int Insert(int index, char ch);
    int Delete(int index, int count = 1);
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    void Truncate(int length);

    // Comparison
    int Compare(const char* other) const;
    int CompareNoCase(const char* other) const;

    CString& operator+=(const CString& other)
    {
        m_text += other.m_text;
        return *this;
    }
    CString& operator+=(const char* other)
    {
        if (other)
            m_text += other;
        return *this;
    }
    CString& operator+=(char ch)
    {
        m_text += ch;
        return *this;
    }

    friend CString operator+(const CString& a, const CString& b)
    {
        return CString(a.m_text + b.m_text);
    }
    friend CString operator+(const CString& a, const char* b)
    {
        return CString(a.m_text + (b ? b : ""));
    }
    friend CString operator+(const char* a, const CString& b)
    {
        return CString((a ? a : "") + b.m_text);
    }
    // An exact match for char is needed: the conversion to const char* would otherwise bring
    // built-in pointer arithmetic into the choice.
    friend CString operator+(const CString& a, char b)
    {
        return CString(a.m_text + b);
    }
    friend bool operator==(const CString& a, const CString& b)
    {
        return a.m_text == b.m_text;
    }
    // Compares text, not addresses. Without this overload, comparing with a literal would be
    // ambiguous between converting the literal to CString and converting the CString to a pointer.
    friend bool operator==(const CString& a, const char* b)
    {
        return a.m_text == (b ? b : "");
    }
    // Orders by unsigned byte value, case-sensitively. The relational operators are derived from
    // it, but equality is not, which is why operator== is written out above.
    friend std::strong_ordering operator<=>(const CString& a, const CString& b)
    {
        return a.m_text <=> b.m_text;
    }

private:
    // May contain zero bytes; code that reads it through a plain char pointer sees only the part
    // before the first one.
    std::string m_text;
};

// Formats like printf (CString::Format) and returns the result; it has no length limit.
CString FormatString(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

} // namespace tessaro

// Hashes the same bytes that operator== compares, so equal strings have equal hashes. The two must
// stay in step: a case-insensitive equality, for example, would need a matching hash.
template <>
struct std::hash<tessaro::CString>
{
    size_t operator()(const tessaro::CString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};
