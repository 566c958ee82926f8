/*
 * Cuts a string into runs of plain text and parsed "{{...}}" placeholders. SplitPlaceholders finds
 * each brace pair and hands its inside to ParseInner, which reads a kind, a name where the kind
 * needs one, and key=value attributes through ApplyAttribute. Parsing is all or nothing: one bad
 * word makes the whole brace pair ordinary text, so template mistakes stay visible and raise no
 * error. Nothing is kept between calls.
 */
#include "platform/quillet/ReportPlaceholder.h"

#include <charconv>
#include <optional>
#include <sstream>

namespace tessaro {

namespace {

constexpr int MaxPixels = 20000;
constexpr int MaxIndex = 1 << 30;

// Accepts a whole decimal number from 0 to limit inclusive. Empty text, a leading "+", trailing
// characters as in "12px" and values overflowing int all give nullopt.
std::optional<int> ParseInt(const std::string& text, int limit)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || last != end || value < 0 || value > limit)
        return std::nullopt;
    return value;
}

// Explicit ASCII ranges keep the answer independent of the locale; bytes of non-ASCII UTF-8
// letters are refused.
bool IsNameChar(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' ||
           ch == '-' || ch == '.';
}

bool IsName(const std::string& text)
{
    if (text.empty() || text.size() > 64)
        return false;
    for (const char ch : text) {
        if (!IsNameChar(ch))
            return false;
    }
    return true;
}

// On failure the placeholder may already hold a fallback value, so the caller must discard it, as
// ParseInner does. A repeated key overwrites the earlier one.
bool ApplyAttribute(ReportPlaceholder& placeholder, const std::string& key, const std::string& value)
{
    if (key == "image") {
        const auto image = ParseInt(value, MaxReportImageIndex);
        placeholder.image = image.value_or(0);
        // Naming an image, even image=0, ends the all-images state.
        placeholder.allImages = false;
        return image.has_value();
    }
    if (key == "sub" || key == "index") {
        const auto number = ParseInt(value, MaxIndex);
        (key == "sub" ? placeholder.sub : placeholder.index) = number.value_or(0);
        return number.has_value();
    }
    if (key == "options") {
        const auto options = ParseInt(value, 0xFFFF);
        placeholder.options = options.value_or(-1);
        return options.has_value();
    }
    if (key == "size") {
        // "640x480" splits at the first x into 640 and 480; in "640x480x2" the second part "480x2"
        // fails to parse, so the size is refused.
        const auto cross = value.find('x');
        if (cross == std::string::npos)
            return false;
        const auto width = ParseInt(value.substr(0, cross), MaxPixels);
        const auto height = ParseInt(value.substr(cross + 1), MaxPixels);
        if (!width || !height || *width == 0 || *height == 0)
            return false;
        placeholder.width = *width;
        placeholder.height = *height;
        return true;
    }
    return false;
}

// The placeholder written between the braces, or none.
std::optional<ReportPlaceholder> ParseInner(const std::string& inner)
{
    std::istringstream words(inner);
    std::string head;
    if (!(words >> head))
        return std::nullopt;
    ReportPlaceholder placeholder;
    // For "field:A image=2" the head is "field:A", giving kind "field" and name "A". Without a
    // colon, substr takes the whole head as the kind.
    const auto colon = head.find(':');
    const std::string kind = head.substr(0, colon);
    const std::string name = colon == std::string::npos ? std::string() : head.substr(colon + 1);
    bool named = false;
    if (kind == "FRAME")
        placeholder.kind = ReportPlaceholder::FrameBegin;
    else if (kind == "/FRAME")
        placeholder.kind = ReportPlaceholder::FrameEnd;
    else if (kind == "clipart")
        placeholder.kind = ReportPlaceholder::Clipart, named = true;
    else if (kind == "field")
        placeholder.kind = ReportPlaceholder::Field, named = true;
    else if (kind == "caption")
        placeholder.kind = ReportPlaceholder::Caption, named = true;
    else if (kind == "frameid")
        placeholder.kind = ReportPlaceholder::FrameId;
    else if (kind == "notations")
        placeholder.kind = ReportPlaceholder::Notations;
    else
        return std::nullopt;
    // Named kinds need a valid name, so "{{field}}" fails; the others refuse even a bare colon, as
    // in "{{frameid:}}".
    if (named ? !IsName(name) : colon != std::string::npos)
        return std::nullopt;
    placeholder.name = name;
    std::string attribute;
    // Words are split at whitespace, so "image = 2" fails: its first word has no equals sign.
    while (words >> attribute) {
        const auto equals = attribute.find('=');
        if (equals == std::string::npos ||
            !ApplyAttribute(placeholder, attribute.substr(0, equals), attribute.substr(equals + 1)))
            return std::nullopt;
    }
    const bool takesAttributes =
        placeholder.kind != ReportPlaceholder::FrameBegin && placeholder.kind != ReportPlaceholder::FrameEnd;
    // The loop above would accept "{{FRAME image=1}}"; this check turns it down.
    if (!takesAttributes && inner.find('=') != std::string::npos)
        return std::nullopt;
    return placeholder;
}

// Merges neighbouring text, so two text segments never stand side by side and none is empty.
void AppendText(std::vector<ReportTextSegment>& segments, const std::string& text)
{
    if (text.empty())
        return;
    if (!segments.empty() && !segments.back().isPlaceholder)
        segments.back().text += text;
    else
        segments.push_back({false, text, {}});
}

} // namespace

// Joining the text of the segments in order gives back the input, since placeholders keep their
// source with the braces.
std::vector<ReportTextSegment> SplitPlaceholders(const std::string& text)
{
    std::vector<ReportTextSegment> segments;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t open = text.find("{{", position);
        if (open == std::string::npos)
            break;
        const std::size_t close = text.find("}}", open + 2);
        if (close == std::string::npos)
            break;
        // The innermost "{{" before the close belongs to it: "{{ {{field:A}}" keeps "{{ " as text.
        const std::size_t start = text.rfind("{{", close);
        AppendText(segments, text.substr(position, start - position));
        const std::string source = text.substr(start, close + 2 - start);
        if (const auto placeholder = ParseInner(text.substr(start + 2, close - start - 2)))
            segments.push_back({true, source, *placeholder});
        else
            AppendText(segments, source);
        position = close + 2;
    }
    // Also takes in an unclosed "{{", because the breaks above leave position before it.
    AppendText(segments, text.substr(std::min(position, text.size())));
    return segments;
}

// Braces alone are not enough: "{{other}}" has an unknown kind and yields false.
bool HasPlaceholder(const std::string& text)
{
    if (text.find("{{") == std::string::npos)
        return false;
    for (const ReportTextSegment& segment : SplitPlaceholders(text)) {
        if (segment.isPlaceholder)
            return true;
    }
    return false;
}

} // namespace tessaro
