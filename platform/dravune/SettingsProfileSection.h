#pragma once
// SettingsProfileSection: a named section of another profile. Its reads and writes go to that
// section of the profile below it; a name holding "\" names nested sections ("Conditions\Set"),
// and the empty name stands for the profile's own level. Sections made over a section (sub-
// sections) reach through it, so when ReplaceProfile puts another profile under a section, every
// section made over it follows the new profile at once.
#include "platform/dravune/SettingsProfile.h"

namespace tessaro {

class SettingsProfileSection : public SettingsProfile
{
public:
    // The section name of profile (not null).
    SettingsProfileSection(CRefcountPtr<SettingsProfile> profile, const CString& name);
    ~SettingsProfileSection() override;

    const CString& GetName() const { return m_name; }
    const CRefcountPtr<SettingsProfile>& GetProfile() const { return m_profile; }
    // Puts another profile (not null) under this section.
    void ReplaceProfile(CRefcountPtr<SettingsProfile> profile);

    std::optional<SettingsProfileValue> FindValue(const Path& path, const CString& key) const override;
    bool StoreValue(const Path& path, const CString& key,
                    const std::optional<SettingsProfileValue>& value) override;

private:
    // This section's path below the profile, followed by path.
    Path Below(const Path& path) const;

    CRefcountPtr<SettingsProfile> m_profile;
    CString m_name;
    Path m_path; // the name split at "\", empty parts left out
};

} // namespace tessaro
