/*
 * Puts typed reads and writes on top of the two virtual primitives, FindValue and StoreValue.
 * Setters wrap the argument in a SettingsProfileValue of the matching kind; getters look the value
 * up, check its kind and fall back to the caller's default. The empty path passed here means the
 * profile's own level.
 */
#include "platform/dravune/SettingsProfile.h"

#include <bit>

namespace tessaro {

SettingsProfileValue SettingsProfileValue::Int(std::int32_t value)
{
    SettingsProfileValue stored;
    stored.type = StreamValueType::Int;
    stored.number = value;
    return stored;
}

SettingsProfileValue SettingsProfileValue::Double(double value)
{
    SettingsProfileValue stored;
    stored.type = StreamValueType::Double;
    stored.real = value;
    return stored;
}

SettingsProfileValue SettingsProfileValue::Bool(bool value)
{
    SettingsProfileValue stored;
    stored.type = StreamValueType::Bool;
    // Kept as exactly 0 or 1, so equal booleans also compare equal in operator==.
    stored.number = value ? 1 : 0;
    return stored;
}

SettingsProfileValue SettingsProfileValue::String(const CString& value)
{
    SettingsProfileValue stored;
    stored.type = StreamValueType::String;
    stored.bytes = value.str();
    return stored;
}

bool SettingsProfileValue::operator==(const SettingsProfileValue& other) const
{
    // Comparing bits makes a NaN equal to itself, so storing it again is no change, while 0.0 and
    // -0.0 count as different.
    return type == other.type && number == other.number &&
           std::bit_cast<std::uint64_t>(real) == std::bit_cast<std::uint64_t>(other.real) &&
           bytes == other.bytes;
}

int SettingsProfile::GetInt(const CString& key, int defaultValue) const
{
    const auto value = FindValue({}, key);
    // Only Int is accepted: a stored double 3.0 gives the default, since it is not narrowed.
    return value && value->type == StreamValueType::Int ? value->number : defaultValue;
}

double SettingsProfile::GetDouble(const CString& key, double defaultValue) const
{
    const auto value = FindValue({}, key);
    if (!value)
        return defaultValue;
    if (value->type == StreamValueType::Double)
        return value->real;
    // An integer widens without loss: a stored Int 3 reads as 3.0.
    return value->type == StreamValueType::Int ? double(value->number) : defaultValue;
}

bool SettingsProfile::GetBool(const CString& key, bool defaultValue) const
{
    const auto value = FindValue({}, key);
    if (!value || (value->type != StreamValueType::Bool && value->type != StreamValueType::Int))
        return defaultValue;
    // Bool and Int both keep their content in number, so a stored Int 5 reads as true.
    return value->number != 0;
}

CString SettingsProfile::GetString(const CString& key, const CString& defaultValue) const
{
    const auto value = FindValue({}, key);
    return value && value->type == StreamValueType::String ? CString(value->bytes) : defaultValue;
}

bool SettingsProfile::HasValue(const CString& key) const
{
    // Counts a value of any kind, so this can be true while a getter of another kind still answers
    // its default.
    return FindValue({}, key).has_value();
}

bool SettingsProfile::SetInt(const CString& key, int value)
{
    return StoreValue({}, key, SettingsProfileValue::Int(value));
}

bool SettingsProfile::SetDouble(const CString& key, double value)
{
    return StoreValue({}, key, SettingsProfileValue::Double(value));
}

bool SettingsProfile::SetBool(const CString& key, bool value)
{
    return StoreValue({}, key, SettingsProfileValue::Bool(value));
}

bool SettingsProfile::SetString(const CString& key, const CString& value)
{
    return StoreValue({}, key, SettingsProfileValue::String(value));
}

bool SettingsProfile::DeleteValue(const CString& key)
{
    // An empty optional is the removal request of StoreValue.
    return StoreValue({}, key, std::nullopt);
}

} // namespace tessaro
