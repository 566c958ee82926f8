/*
 * Checks and splits recipient lists by plain scanning over string views, without copying until the
 * result is built. Both list functions run through ForEachEntry, so they cut and trim a text in
 * the same way; each address is then judged by IsValid, which splits it at the '@' and hands the
 * halves to the local-part and domain checks.
 */
#include "platform/vossik/EmailAddresses.h"

#include <string_view>

namespace tessaro {

namespace {

constexpr std::size_t MaxAddress = 254;
constexpr std::size_t MaxLocal = 64;
constexpr std::size_t MaxLabel = 63;

bool IsAlnum(char c)
{
    // Compares with ASCII ranges rather than the locale's letters, so bytes of UTF-8 characters
    // are refused.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsAtomChar(char c)
{
    return IsAlnum(c) || std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

bool IsValidLocalPart(std::string_view local)
{
    if (local.empty() || local.size() > MaxLocal || local.front() == '.' || local.back() == '.')
        return false;
    char previous = 0;
    for (const char c : local) {
        // A dot is refused only after another dot ("a..b"); dots at the ends were ruled out above.
        if (c == '.' ? previous == '.' : !IsAtomChar(c))
            return false;
        previous = c;
    }
    return true;
}

bool IsValidDomain(std::string_view domain)
{
    if (domain.empty())
        return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = domain.find('.', start);
        const std::string_view label =
            domain.substr(start, dot == std::string_view::npos ? dot : dot - start);
        // An empty label covers a leading, a double and a trailing dot: "a." leaves "" after its
        // dot. A single label such as "localhost" passes.
        if (label.empty() || label.size() > MaxLabel || label.front() == '-' || label.back() == '-')
            return false;
        for (const char c : label)
            if (!IsAlnum(c) && c != '-')
                return false;
        if (dot == std::string_view::npos)
            return true;
        start = dot + 1;
    }
}

std::string_view Trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsValid(std::string_view address)
{
    if (address.size() > MaxAddress)
        return false;
    // With two '@' the last one splits, and the first then fails as a character of the local part.
    const std::size_t at = address.rfind('@');
    if (at == std::string_view::npos)
        return false;
    return IsValidLocalPart(address.substr(0, at)) && IsValidDomain(address.substr(at + 1));
}

// Calls `entry` with each trimmed entry between separators (empty ones included).
template <class Entry>
void ForEachEntry(std::string_view text, Entry&& entry)
{
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find_first_of(",;", start);
        // An empty text gives one empty entry, and "a;" gives "a" and "".
        entry(Trimmed(text.substr(start, end == std::string_view::npos ? end : end - start)));
        if (end == std::string_view::npos)
            return;
        start = end + 1;
    }
}

} // namespace

bool IsValidEmailAddress(const CString& text)
{
    // Not trimmed here, so a blank around a single address makes it invalid.
    return IsValid(text.str());
}

bool IsValidEmailAddresses(const CString& text)
{
    // Blank entries are tolerated only at the end ("a@b.c;"), as lists are often typed that way.
    bool valid = true;
    int count = 0;
    bool blankSeen = false;
    ForEachEntry(text.str(), [&](std::string_view entry) {
        if (entry.empty()) {
            blankSeen = true;
            return;
        }
        if (blankSeen || !IsValid(entry))
            valid = false;
        ++count;
    });
    // Blank entries do not count, so an empty list is not valid.
    return valid && count > 0;
}

std::vector<CString> SplitEmailAddresses(const CString& text)
{
    std::vector<CString> addresses;
    ForEachEntry(text.str(), [&](std::string_view entry) {
        // The entry is a view into `text`, so it is copied. Duplicates and the order are kept.
        if (!entry.empty())
            addresses.emplace_back(std::string(entry));
    });
    return addresses;
}

} // namespace tessaro
