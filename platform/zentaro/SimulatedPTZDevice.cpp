/*
 * Turns a settings section into checked settings for a simulated pan-tilt head and carries out the
 * head's moves. Reading stops at the first bad value by throwing. The device keeps its settings
 * constant and stores only the preset it stands at; readiness, move time, injected errors and the
 * record of moves go through the control. A move clears the current preset, runs in the control
 * and sets the preset again only when no error came back.
 */
#include "platform/zentaro/SimulatedPTZDevice.h"

#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/EscapedText.h"

#include <cmath>
#include <optional>
#include <string>

namespace tessaro {

namespace {

// Gives a value as text for the error messages; bytes that are no text are named, not printed.
CString DescribeValue(const SettingsProfileValue& value)
{
    CString text;
    switch (value.type) {
    case StreamValueType::Int:
        text.Format("%d", int(value.number));
        return text;
    case StreamValueType::Double:
        text.Format("%g", value.real);
        return text;
    case StreamValueType::Bool:
        return value.number ? "true" : "false";
    case StreamValueType::String:
        return CString(value.bytes);
    default:
        return "(binary data)";
    }
}

[[noreturn]] void ThrowBadSetting(const char* key, const SettingsProfileValue& value, const char* rule)
{
    throw CCustomException::Formatted("The pan-tilt setting \"%s\" has the value \"%s\": %s", key,
                                      DescribeValue(value).GetString(), rule);
}

// A missing key gives nullopt and a value of another type throws, so callers can tell an absent
// text from an empty one.
std::optional<CString> ReadText(const SettingsProfile& section, const char* key)
{
    const std::optional<SettingsProfileValue> value = section.FindValue({}, key);
    if (!value)
        return std::nullopt;
    if (value->type != StreamValueType::String)
        ThrowBadSetting(key, *value, "it must be a text.");
    return CString(value->bytes);
}

// A preset name as the head keeps it: not empty, printable, of bounded length.
bool IsGoodPresetName(const CString& name)
{
    if (name.IsEmpty() || name.GetLength() > SimulatedPTZSettings::MaxPresetNameLength)
        return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        // Without the cast, bytes from 0x80 on would be negative where char is signed and would
        // count as control characters.
        if (static_cast<unsigned char>(name.GetAt(i)) < 0x20)
            return false;
    }
    return true;
}

// Splits the text at semicolons that are not escaped: "Home;Door\;Left" gives the two names "Home"
// and "Door;Left". A missing or empty text means a head without presets.
std::vector<CString> ReadPresets(const SettingsProfile& section)
{
    static constexpr const char* key = "Presets";
    const std::optional<CString> text = ReadText(section, key);
    std::vector<CString> presets;
    if (!text || text->IsEmpty())
        return presets;
    const SettingsProfileValue value = SettingsProfileValue::String(*text);
    std::string name;
    std::vector<std::string> names;
    if (!ForEachUnescaped(text->GetString(), [&](char c, bool escaped) {
            if (c == ';' && !escaped) {
                names.push_back(name);
                name.clear();
            } else {
                name += c;
            }
            return true;
        }))
        ThrowBadSetting(key, value, "it ends in a lone backslash.");
    // The last name has no semicolon behind it and is added here. "A;B;" therefore gives an empty
    // third name, which the check below refuses.
    names.push_back(name);
    if (names.size() > std::size_t(SimulatedPTZSettings::MaxPresets))
        ThrowBadSetting(key, value, "a head has at most 100 presets.");
    for (const std::string& each : names) {
        const CString preset(each);
        if (!IsGoodPresetName(preset))
            ThrowBadSetting(key, value,
                            "every preset name has 1 to 64 characters and no control characters.");
        // Compared without case because MoveToPreset looks names up that way; "Home" and "HOME"
        // could not be told apart there.
        for (const CString& earlier : presets) {
            if (earlier.CompareNoCase(preset.GetString()) == 0)
                ThrowBadSetting(key, value, "a preset name appears twice.");
        }
        presets.push_back(preset);
    }
    return presets;
}

} // namespace

SimulatedPTZSettings SimulatedPTZSettings::Read(const SettingsProfile& section)
{
    SimulatedPTZSettings settings;
    settings.presets = ReadPresets(section);

    if (const std::optional<SettingsProfileValue> value = section.FindValue({}, "MoveTime")) {
        if (value->type == StreamValueType::Int)
            settings.moveTime = value->number;
        else if (value->type == StreamValueType::Double)
            settings.moveTime = value->real;
        else
            ThrowBadSetting("MoveTime", *value, "it must be a number of seconds.");
        // Written as a negated range so that NaN, which fails both comparisons, is refused as
        // well.
        if (!(settings.moveTime >= 0.0 && settings.moveTime <= MaxMoveTime))
            ThrowBadSetting("MoveTime", *value, "a move takes 0 to 60 seconds.");
    }

    if (const std::optional<SettingsProfileValue> value = section.FindValue({}, "Ready")) {
        if (value->type != StreamValueType::Bool && value->type != StreamValueType::Int)
            ThrowBadSetting("Ready", *value, "it must be true or false.");
        // An integer is accepted in place of a boolean: 0 means not ready, other numbers mean
        // ready.
        settings.ready = value->number != 0;
    }

    // Needs the presets read above, since a name that is not among them is an error. An empty text
    // is allowed and makes no preset fail.
    if (const std::optional<CString> failPreset = ReadText(section, "FailPreset")) {
        bool known = failPreset->IsEmpty();
        for (const CString& preset : settings.presets)
            known = known || preset.CompareNoCase(failPreset->GetString()) == 0;
        if (!known)
            ThrowBadSetting("FailPreset", SettingsProfileValue::String(*failPreset),
                            "it must be one of the presets.");
        settings.failPreset = *failPreset;
    }
    return settings;
}

SimulatedPTZDevice::SimulatedPTZDevice(SimulatedPTZSettings settings)
    : m_settings(std::move(settings)), m_control(std::make_unique<SimulatedPTZControl>())
{
    m_control->SetReady(m_settings.ready);
}

bool SimulatedPTZDevice::IsReady() const
{
    return m_control->IsReady();
}

void SimulatedPTZDevice::MoveToPreset(const CString& name)
{
    // This check and the search for the name come before m_current is cleared, so a refused call
    // leaves the head at the preset it had.
    if (!m_control->IsReady())
        throw CCustomException("The pan-tilt head is not ready.");
    const CString* preset = nullptr;
    for (const CString& each : m_settings.presets) {
        if (each.CompareNoCase(name.GetString()) == 0)
            preset = &each;
    }
    if (!preset)
        throw CCustomException::Formatted("The pan-tilt head has no preset \"%s\".", name.GetString());
    {
        // Locked only for the assignment. Holding the mutex through RunMove would block
        // GetCurrentPreset for the whole move, and without end at a closed gate.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_current = CString();
    }
    const bool failing =
        !m_settings.failPreset.IsEmpty() && m_settings.failPreset.CompareNoCase(preset->GetString()) == 0;
    // The preset's error is only handed in; the control may replace it with an injected one, and
    // the text it returns decides the outcome.
    const CString error = m_control->RunMove(*preset, m_settings.moveTime,
                                             failing ? CString("The pan-tilt head did not reach preset \"") +
                                                           *preset + CString("\".")
                                                     : CString());
    if (!error.IsEmpty())
        throw CCustomException(error);
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Stores the spelling from the settings, not the caller's: a move to "home" on a head that
    // knows "Home" reports "Home".
    m_current = *preset;
}

CString SimulatedPTZDevice::GetCurrentPreset() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_current;
}

void SimulatedPTZDevice::Reconnect()
{
    {
        // Cleared before the attempt, so a reconnect that throws also leaves the head at no
        // preset.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_current = CString();
    }
    m_control->RunReconnect();
}

} // namespace tessaro
