/*
 * Turns a parameter map into one escaped text and back, and reads single parameters as numbers.
 * Writing and reading agree on the unescaped "=" and ";" as the only separators. Reading collects
 * entries in a map of its own and hands it over only when the whole text was accepted.
 */
#include "platform/zentaro/ThermoSourceParameters.h"

#include "platform/zentaro/EscapedText.h"

#include <QString>

#include <cmath>

namespace tessaro {

namespace {

// The characters that end a name or a value.
constexpr std::string_view Special = "=;";

} // namespace

CString WriteToString(const ThermoSourceParameters& parameters)
{
    std::string out;
    for (const auto& [name, value] : parameters) {
        // The separator goes in front of later entries, so no ";" ends the text; ReadFromString
        // would refuse one there.
        if (!out.empty())
            out += ';';
        AppendEscaped(out, name.GetString(), Special);
        out += '=';
        AppendEscaped(out, value.GetString(), Special);
    }
    return CString(out.c_str());
}

bool ReadFromString(const CString& text, ThermoSourceParameters& parameters)
{
    parameters.clear();
    const std::string input(text.GetString());
    if (input.size() > std::size_t(MaxParameterTextLength))
        return false;
    if (input.empty())
        return true;
    ThermoSourceParameters result;
    std::string name;
    std::string value;
    bool inValue = false;
    // Closes one entry and resets the state for the next. "Loop=" is accepted with an empty value;
    // "Loop" never sets inValue and fails.
    auto finish = [&]() {
        if (!inValue || name.empty() || result.count(CString(name.c_str())))
            return false;
        result.emplace(CString(name.c_str()), CString(value.c_str()));
        name.clear();
        value.clear();
        inValue = false;
        return true;
    };
    const bool read = ForEachUnescaped(input, [&](char c, bool escaped) {
        if (!escaped && c == '=') {
            if (inValue)
                return false; // a second unescaped "=" in one entry
            inValue = true;
            return true;
        }
        if (!escaped && c == ';')
            return finish();
        (inValue ? value : name) += c;
        return true;
    });
    if (!read)
        return false;
    // The last entry has no ";" behind it and is closed here.
    if (!finish())
        return false;
    parameters = std::move(result);
    return true;
}

bool GetParameterNumber(const ThermoSourceParameters& parameters, const char* name, double& value)
{
    const auto found = parameters.find(CString(name));
    if (found == parameters.end())
        return false;
    bool ok = false;
    const double number = QString::fromUtf8(found->second.GetString()).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

} // namespace tessaro
