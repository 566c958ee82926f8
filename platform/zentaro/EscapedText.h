#pragma once
// The escaping of the ";"-separated lists of the real-time library (source parameters,
// measurement lists): a backslash makes the next character a plain one.
#include <functional>
#include <string>
#include <string_view>

namespace tessaro {

// Appends `text` to `out` with a backslash before every backslash and every character of
// `special`.
void AppendEscaped(std::string& out, std::string_view text, std::string_view special);

// Calls `step` for each character of `text` in order, with whether a backslash escaped it (the
// backslash itself is not handed out). False when `step` answers false, which stops the walk,
// or when the text ends in a lone backslash.
bool ForEachUnescaped(const std::string& text, const std::function<bool(char c, bool escaped)>& step);

} // namespace tessaro
