/*
 * Writes and reads backslash-escaped text: with ";" as special, a;b becomes a\;b, and the walk
 * hands that semicolon out with escaped set.
 */
#include "platform/zentaro/EscapedText.h"

namespace tessaro {

void AppendEscaped(std::string& out, std::string_view text, std::string_view special)
{
    for (const char c : text) {
        if (c == '\\' || special.find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
}

bool ForEachUnescaped(const std::string& text, const std::function<bool(char c, bool escaped)>& step)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool escaped = text[i] == '\\';
        // A backslash at the very end has nothing to escape.
        if (escaped && ++i >= text.size())
            return false;
        if (!step(text[i], escaped))
            return false;
    }
    return true;
}

} // namespace tessaro
