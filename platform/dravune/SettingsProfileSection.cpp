/*
 * Forwards reads and writes to another profile after putting its own section path in front of the
 * requested one. The name is split once, in the constructor; the profile below can be exchanged
 * later without touching that path.
 */
#include "platform/dravune/SettingsProfileSection.h"

#include "platform/framework/Exceptions.h"

#include <utility>

namespace tessaro {

SettingsProfileSection::SettingsProfileSection(CRefcountPtr<SettingsProfile> profile, const CString& name)
    : m_name(name)
{
    ReplaceProfile(std::move(profile));
    for (int start = 0; start < name.GetLength();) {
        const CString part = name.Tokenize("\\", start);
        if (!part.IsEmpty())
            m_path.push_back(part);
        // A negative start marks the end of the name. It would still pass the loop condition, so
        // it has to be caught here.
        if (start < 0)
            break;
    }
}

SettingsProfileSection::~SettingsProfileSection() = default;

void SettingsProfileSection::ReplaceProfile(CRefcountPtr<SettingsProfile> profile)
{
    // Checked before the assignment, so a refused call keeps the old profile, and FindValue and
    // StoreValue can use m_profile without a test.
    if (!profile)
        throw CCustomException("A settings section needs a profile.");
    m_profile = std::move(profile);
}

SettingsProfile::Path SettingsProfileSection::Below(const Path& path) const
{
    // For the section "Conditions\Set", the path "X" becomes Conditions, Set, X. If the profile
    // below is itself a section, it adds its own names in front in turn.
    Path below = m_path;
    below.insert(below.end(), path.begin(), path.end());
    return below;
}

std::optional<SettingsProfileValue> SettingsProfileSection::FindValue(const Path& path,
                                                                      const CString& key) const
{
    return m_profile->FindValue(Below(path), key);
}

bool SettingsProfileSection::StoreValue(const Path& path, const CString& key,
                                        const std::optional<SettingsProfileValue>& value)
{
    return m_profile->StoreValue(Below(path), key, value);
}

} // namespace tessaro
