/*
 * Converts measurement ids to and from text, on two levels. One source is a probe name, a blank
 * and a measurement word; a list joins such sources with ";" and escapes them. MeasurementWord and
 * ParseMeasurementWord are the two directions of the last word and must agree, since the parser
 * checks a number against the writer. List reading and FromMeasurementValues both rest on
 * ParseThermoProbeMeasurementSource, but the first fails as a whole where the second skips an
 * entry.
 */
#include "platform/zentaro/ThermoProbeMeasurementId.h"

#include "platform/zentaro/EscapedText.h"
#include "platform/zentaro/ThermoProbeTypes.h"

#include <algorithm>
#include <string>

namespace tessaro {

namespace {

// The measurement word of a source: the code's internal name, or its decimal number for a code
// that has no internal name, so that every code has exactly one word.
CString MeasurementWord(int code)
{
    const CString name = InternalName(static_cast<e_ThermoProbeMeasurement>(code));
    return name.IsEmpty() ? CString(std::to_string(code)) : name;
}

bool ParseMeasurementWord(const CString& word, int& code)
{
    e_ThermoProbeMeasurement measurement{};
    if (FromInternalName(word, measurement)) {
        if (!IsThermoProbeMeasurementCode(measurement))
            return false;
        code = measurement;
        return true;
    }
    const std::string& text = word.str();
    // At most two digits get through, so stoi can neither throw on foreign text nor overflow.
    if (text.empty() || text.size() > 2 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int number = std::stoi(text);
    // Only the spelling MeasurementWord would write is taken: "07" reads as 7, whose word is never
    // "07", and the number of a named code fails because its word is the name.
    if (!IsThermoProbeMeasurementCode(number) || MeasurementWord(number) != word)
        return false;
    code = number;
    return true;
}

} // namespace

bool ThermoProbeMeasurementId::IsValid() const
{
    // Trims a copy, because Trim changes the string it is called on.
    return !CString(probeName).Trim().IsEmpty() && IsThermoProbeMeasurementCode(code);
}

CString MakeThermoProbeMeasurementSource(const CString& probeName, int code)
{
    CString name(probeName);
    name.Trim();
    if (name.IsEmpty() || !IsThermoProbeMeasurementCode(code))
        return CString();
    return name + ' ' + MeasurementWord(code);
}

bool ParseThermoProbeMeasurementSource(const CString& source, CString& probeName, int& code)
{
    CString text(source);
    text.Trim();
    // The later of the last blank and last tab: "All Areas max" splits at 9 into "All Areas" and
    // "max". With neither present both searches give -1.
    const int split = std::max(text.ReverseFind(' '), text.ReverseFind('\t'));
    if (split < 0)
        return false;
    CString name = text.Left(split);
    name.Trim();
    int measurement = 0;
    if (name.IsEmpty() || !ParseMeasurementWord(text.Mid(split + 1), measurement))
        return false;
    probeName = name;
    code = measurement;
    return true;
}

CString ToString(const std::vector<ThermoProbeMeasurementId>& ids)
{
    std::string out;
    bool first = true;
    for (const ThermoProbeMeasurementId& id : ids) {
        const CString source = MakeThermoProbeMeasurementSource(id.probeName, id.code);
        if (source.IsEmpty())
            continue;
        if (!first)
            out += ';';
        first = false;
        AppendEscaped(out, source.str(), ";");
    }
    return CString(std::move(out));
}

bool FromString(const CString& text, std::vector<ThermoProbeMeasurementId>& ids)
{
    const std::string& input = text.str();
    if (input.size() > std::size_t(MaxThermoProbeMeasurementListText))
        return false;
    std::vector<ThermoProbeMeasurementId> result;
    // Without this case the closing finish() would reject the empty text as an empty entry.
    if (input.empty()) {
        ids = std::move(result);
        return true;
    }
    std::string entry;
    // Turns the collected characters into one id and clears them for the next entry.
    auto finish = [&]() {
        ThermoProbeMeasurementId id;
        if (!ParseThermoProbeMeasurementSource(CString(entry), id.probeName, id.code))
            return false;
        result.push_back(std::move(id));
        entry.clear();
        return true;
    };
    const bool read = ForEachUnescaped(input, [&](char c, bool escaped) {
        // An escaped ";" belongs to the entry and falls through to be appended.
        if (!escaped && c == ';')
            return finish();
        entry += c;
        return true;
    });
    if (!read)
        return false;
    // The last entry has no ";" after it, so it is finished here; a text ending in ";" therefore
    // fails on an empty entry.
    if (!finish())
        return false;
    ids = std::move(result);
    return true;
}

std::vector<ThermoProbeMeasurementId>
FromMeasurementValues(const std::vector<NorvalyMeasurementValue>& values)
{
    std::vector<ThermoProbeMeasurementId> ids;
    for (const NorvalyMeasurementValue& value : values) {
        ThermoProbeMeasurementId id;
        if (ParseThermoProbeMeasurementSource(value.source, id.probeName, id.code))
            ids.push_back(std::move(id));
    }
    return ids;
}

} // namespace tessaro
