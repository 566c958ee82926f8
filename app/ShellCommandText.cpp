/*
 * Writes a shell request as text and reads it back with a small left-to-right scanner. The two
 * functions must agree on the quoting: the builder doubles quotes inside arguments, and the
 * scanner's Quoted undoes that. The command name is written unquoted, and the parser accepts only
 * letters, digits and underscores in it.
 */
#include "app/ShellCommandText.h"

#include <cctype>

namespace tessaro {

CString BuildShellCommandText(const CString& command, const std::vector<CString>& arguments)
{
    CString text("[");
    text += command;
    text += '(';
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0)
            text += ',';
        CString quoted = arguments[i];
        quoted.Replace("\"", "\"\"");
        text += '"';
        text += quoted;
        text += '"';
    }
    text += ")]";
    return text;
}

namespace {

// Holds a reference to the text, so the string must outlive the scanner. Blanks are skipped before
// a token even when the match then fails; apart from that, a failed Take leaves the position
// alone.
class Scanner
{
public:
    explicit Scanner(const std::string& text) : m_text(text) {}
    void SkipBlanks()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
            ++m_pos;
    }
    bool Take(char ch)
    {
        SkipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == ch) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool Peek(char ch)
    {
        SkipBlanks();
        return m_pos < m_text.size() && m_text[m_pos] == ch;
    }
    bool Name(std::string& name)
    {
        SkipBlanks();
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_'))
            ++m_pos;
        name = m_text.substr(start, m_pos - start);
        return !name.empty();
    }
    bool Quoted(std::string& value)
    {
        if (!Take('"'))
            return false;
        value.clear();
        while (m_pos < m_text.size()) {
            const char ch = m_text[m_pos++];
            if (ch != '"') {
                value += ch;
                continue;
            }
            // Two quotes in a row stand for one, a single quote ends the value: "a""b" reads as
            // a"b.
            if (m_pos < m_text.size() && m_text[m_pos] == '"') {
                value += '"';
                ++m_pos;
                continue;
            }
            return true;
        }
        return false; // no closing quote
    }
    bool AtEnd()
    {
        SkipBlanks();
        return m_pos == m_text.size();
    }

private:
    const std::string& m_text;
    std::size_t m_pos = 0;
};

} // namespace

bool ParseShellCommandText(const CString& text, CString& command, std::vector<CString>& arguments)
{
    // The outputs are cleared before the text is read, so the command must not be the same object
    // as the text.
    command.Empty();
    arguments.clear();
    Scanner scan(text.str());
    std::string name;
    if (!scan.Take('[') || !scan.Name(name) || !scan.Take('('))
        return false;
    std::vector<CString> values;
    // An empty list is settled here, because the loop demands a quoted value first and again after
    // a comma; ("a",) is therefore refused.
    if (!scan.Peek(')')) {
        do {
            std::string value;
            if (!scan.Quoted(value))
                return false;
            values.emplace_back(std::move(value));
        } while (scan.Take(','));
    }
    if (!scan.Take(')') || !scan.Take(']') || !scan.AtEnd())
        return false;
    command = CString(std::move(name));
    arguments = std::move(values);
    return true;
}

} // namespace tessaro
