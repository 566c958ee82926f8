#include "platform/zentaro/ThermoSourceParameters.h"

#include <QString>

#include <cmath>

namespace tessaro {

namespace {

void AppendEscaped(std::string& out, const CString& text)
{
    for (const char c : std::string(text.GetString())) {
        if (c == '\\' || c == '=' || c == ';')
            out += '\\';
        out += c;
    }
}

} // namespace

CString WriteToString(const ThermoSourceParameters& parameters)
{
    std::string out;
    for (const auto& [name, value] : parameters) {
        if (!out.empty())
            out += ';';
        AppendEscaped(out, name);
        out += '=';
        AppendEscaped(out, value);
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
    auto finish = [&]() {
        if (!inValue || name.empty() || result.count(CString(name.c_str())))
            return false;
        result.emplace(CString(name.c_str()), CString(value.c_str()));
        name.clear();
        value.clear();
        inValue = false;
        return true;
    };
    for (std::size_t i = 0; i < input.size(); ++i) {
        char c = input[i];
        if (c == '\\') {
            if (++i >= input.size())
                return false;
            c = input[i];
        } else if (c == '=' && !inValue) {
            inValue = true;
            continue;
        } else if (c == ';') {
            if (!finish())
                return false;
            continue;
        } else if (c == '=') {
            return false; // a second unescaped "=" in one entry
        }
        (inValue ? value : name) += c;
    }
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
