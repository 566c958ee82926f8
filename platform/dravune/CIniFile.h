#pragma once
// CIniFile: an INI text read into sections of keys and values (CIniReaderString reads it from a
// string). Syntax: "[Section]" lines, "Key = Value" lines, ";" or "#" comment lines, blank lines;
// CR LF or LF line ends. Names and values are trimmed; section and key names compare without
// regard to ASCII case; the last of two equal keys in a section wins. Keys before the first
// section line belong to the global section (name ""), which exists only when it holds a key.
//
// A line that is none of these (no "=", an empty key, a section line without "]") or a text
// longer than MaxTextLength is refused with CCustomException, naming the line.
#include "platform/framework/CString.h"

#include <map>
#include <string>

namespace tessaro {

class CIniFile
{
public:
    static constexpr int MaxTextLength = 1 << 20;

    bool HasSection(const CString& section) const;
    bool HasKey(const CString& section, const CString& key) const;
    // The value, or the default when the key is missing.
    CString GetString(const CString& section, const CString& key, const CString& defaultValue = {}) const;
    // The value as a decimal integer (surrounding blanks allowed); the default when the key is
    // missing or its value is no integer in the range of int.
    int GetInt(const CString& section, const CString& key, int defaultValue) const;

    // Replaces the content with the text's. Throws CCustomException (see above).
    void ReadFromString(const CString& text);

private:
    struct NoCase
    {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using Section = std::map<std::string, CString, NoCase>;
    const CString* Find(const CString& section, const CString& key) const;

    std::map<std::string, Section, NoCase> m_sections;
};

// Reads an INI text from a string into a CIniFile.
class CIniReaderString
{
public:
    explicit CIniReaderString(CString text) : m_text(std::move(text)) {}
    // Throws CCustomException for a broken text (see CIniFile).
    void Read(CIniFile& file) const { file.ReadFromString(m_text); }

private:
    CString m_text;
};

} // namespace tessaro
