/*
 * Reads text made of sections and 'key = value' lines into a map of sections and answers lookups
 * from it. ReadFromString fills a local map and moves it into m_sections only when the whole text
 * has been read, so an error leaves the earlier content in place. The getters go through Find and
 * fall back to the caller's default instead of failing.
 */
#include "platform/dravune/CIniFile.h"

#include "platform/framework/Exceptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

namespace tessaro {

namespace {

std::string_view TrimView(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

bool CIniFile::NoCase::operator()(const std::string& a, const std::string& b) const
{
    // Sections whose names differ only in case are the same entry. The casts are needed because
    // std::tolower is undefined for negative char values, which bytes above 127 can be.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

const CString* CIniFile::Find(const CString& section, const CString& key) const
{
    const auto s = m_sections.find(section.str());
    if (s == m_sections.end())
        return nullptr;
    const auto k = s->second.find(key.str());
    return k == s->second.end() ? nullptr : &k->second;
}

bool CIniFile::HasSection(const CString& section) const
{
    return m_sections.count(section.str()) != 0;
}

bool CIniFile::HasKey(const CString& section, const CString& key) const
{
    return Find(section, key) != nullptr;
}

CString CIniFile::GetString(const CString& section, const CString& key, const CString& defaultValue) const
{
    const CString* value = Find(section, key);
    return value ? *value : defaultValue;
}

int CIniFile::GetInt(const CString& section, const CString& key, int defaultValue) const
{
    const CString* value = Find(section, key);
    if (!value)
        return defaultValue;
    std::string_view text = TrimView(value->str());
    // from_chars does not take a plus sign, so it is removed here; "+5" reads as 5, while "12x",
    // an empty value and a number too large for int give the default.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int result = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return defaultValue;
    return result;
}

void CIniFile::ReadFromString(const CString& text)
{
    if (text.GetLength() > MaxTextLength)
        throw CCustomException::Formatted("The text is longer than %d bytes.", MaxTextLength);
    std::map<std::string, Section, NoCase> sections;
    std::string current; // the global section
    std::string_view rest = text.str();
    int lineNumber = 0;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        ++lineNumber;
        line = TrimView(line);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // This test also refuses a lone "[", so the line has at least two characters below and
            // size() - 2 cannot wrap round.
            if (line.back() != ']')
                throw CCustomException::Formatted("Line %d: a section name must end with ']'.", lineNumber);
            current = std::string(TrimView(line.substr(1, line.size() - 2)));
            if (current.empty())
                throw CCustomException::Formatted("Line %d: the section name is empty.", lineNumber);
            continue;
        }
        // Only the first '=' splits the line: "a = b=c" gives the key a and the value b=c.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            throw CCustomException::Formatted("Line %d: a line must be 'key = value'.", lineNumber);
        const std::string_view key = TrimView(line.substr(0, equals));
        if (key.empty())
            throw CCustomException::Formatted("Line %d: the key is empty.", lineNumber);
        // A repeated key takes the last value, and a repeated section header continues the earlier
        // section. A section enters the map with its first key, so a header alone leaves no entry.
        sections[current][std::string(key)] = CString(TrimView(line.substr(equals + 1)));
    }
    m_sections = std::move(sections);
}

} // namespace tessaro
