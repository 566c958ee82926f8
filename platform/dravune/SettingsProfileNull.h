#pragma once
// SettingsProfileNull: the profile that stores nothing: every read gives the caller's default and
// every write is dropped (answering false). It stands where no profile is open yet.
#include "platform/dravune/SettingsProfile.h"

namespace tessaro {

class SettingsProfileNull final : public SettingsProfile
{
public:
    std::optional<SettingsProfileValue> FindValue(const Path&, const CString&) const override
    {
        return std::nullopt;
    }
    bool StoreValue(const Path&, const CString&, const std::optional<SettingsProfileValue>&) override
    {
        return false;
    }
};

} // namespace tessaro
