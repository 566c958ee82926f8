#pragma once
// SettingsProfile: a reference-counted store of settings, read and written by key with a default.
// A profile is a tree of named sections, each holding keyed values; the kinds are those of the
// keyed-value stream (integer, double, boolean, text, binary, typed). The implementations are a
// profile file (SettingsProfileFile), a named section over another profile
// (SettingsProfileSection) and the null profile (SettingsProfileNull).
//
// Reads: a missing value, or one stored as another kind, reads as the caller's default (an
// integer also reads as a double, and an integer as a boolean, non-zero being true). Writes answer
// false when the profile stores nothing (the null profile).
//
// Threads: a profile is not locked; it is used by one thread at a time (the user-interface
// thread for the project's profiles). References may be taken and dropped on any thread.
#include "platform/dravune/IStream.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessaro {

// One stored value.
struct SettingsProfileValue
{
    StreamValueType type = StreamValueType::None;
    std::int32_t number = 0; // Int, Bool (0 or 1), the tag of Typed
    double real = 0;         // Double
    std::string bytes;       // String (UTF-8), Binary and Typed

    static SettingsProfileValue Int(std::int32_t value);
    static SettingsProfileValue Double(double value);
    static SettingsProfileValue Bool(bool value);
    static SettingsProfileValue String(const CString& value);

    // Same kind and content; doubles compare by their bits.
    bool operator==(const SettingsProfileValue& other) const;
};

class SettingsProfile : public IRefCounterT<>
{
public:
    // Names of nested sections from this profile downwards; empty: this profile's own level.
    using Path = std::vector<CString>;

    int GetInt(const CString& key, int defaultValue) const;
    double GetDouble(const CString& key, double defaultValue) const;
    bool GetBool(const CString& key, bool defaultValue) const;
    CString GetString(const CString& key, const CString& defaultValue = CString()) const;
    bool HasValue(const CString& key) const;

    bool SetInt(const CString& key, int value);
    bool SetDouble(const CString& key, double value);
    bool SetBool(const CString& key, bool value);
    bool SetString(const CString& key, const CString& value);
    // Removes the value; false when there was none or the profile stores nothing.
    bool DeleteValue(const CString& key);

    // The primitives every profile implements, addressed by a path of sections below it.
    virtual std::optional<SettingsProfileValue> FindValue(const Path& path, const CString& key) const = 0;
    // Stores the value (nothing: removes it). False when nothing was stored or removed.
    virtual bool StoreValue(const Path& path, const CString& key,
                            const std::optional<SettingsProfileValue>& value) = 0;

protected:
    SettingsProfile() = default;
    ~SettingsProfile() override = default;
};

} // namespace tessaro
