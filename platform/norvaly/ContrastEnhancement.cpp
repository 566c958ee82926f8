/*
 * Keeps a contrast method and its parameter within range and translates method numbers to and from
 * text. All texts come from one table indexed by method number, so its rows must stay in the order
 * of the enum.
 */
#include "platform/norvaly/ContrastEnhancement.h"

#include <algorithm>
#include <array>

namespace tessaro {

namespace {

struct MethodTexts
{
    const char* stored;
    const char* shown;
};

// FromString matches the first text of each row, so changing one makes settings saved with the old
// text unreadable. The second text is only for display.
constexpr std::array<MethodTexts, ContrastEnhancement::MethodCount> kTexts{{
    {"None", "No contrast enhancement"},
    {"Histogram", "Histogram equalization"},
    {"Adaptive", "Adaptive equalization"},
    {"Plateau", "Plateau equalization"},
}};

bool IsMethod(int method)
{
    return method >= 0 && method < ContrastEnhancement::MethodCount;
}

} // namespace

ContrastEnhancement::ContrastEnhancement(int method, double parameter)
    : m_method(IsMethod(method) ? method : methodNone), m_parameter(std::clamp(parameter, 0.0, 1.0))
{}

CString ContrastEnhancement::ToString(int method)
{
    // An unknown number, such as 7, gives "None" rather than reading past the table.
    return CString(kTexts[static_cast<size_t>(IsMethod(method) ? method : methodNone)].stored);
}

bool ContrastEnhancement::FromString(const CString& text, double parameter, ContrastEnhancement& out)
{
    const CString trimmed = CString(text.toQString().trimmed());
    if (trimmed.IsEmpty()) {
        out = ContrastEnhancement(methodNone, parameter);
        return true;
    }
    for (int method = 0; method < MethodCount; ++method)
        if (trimmed.CompareNoCase(kTexts[static_cast<size_t>(method)].stored) == 0) {
            out = ContrastEnhancement(method, parameter);
            return true;
        }
    // The output is overwritten on failure too, so a caller that needs its old value must keep a
    // copy.
    out = ContrastEnhancement(methodNone, parameter);
    return false;
}

CString ContrastEnhancement::ToDisplayString(int method)
{
    return CString(kTexts[static_cast<size_t>(IsMethod(method) ? method : methodNone)].shown);
}

bool ContrastEnhancement::IsVisible(int method)
{
    return IsMethod(method);
}

bool ContrastEnhancement::IsWithParameter(int method)
{
    return method == methodPlateau;
}

} // namespace tessaro
