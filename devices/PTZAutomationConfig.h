#pragma once
// PTZAutomationConfig: the project's pan-tilt patrol settings, the object "Config" of the project
// section "PTZAutomation": the condition under which the patrol runs ("patrol_mode_condition",
// default the constant-false condition) and how long each preset is held
// ("preset_dwell_time", seconds, 1 to 86400, default 10). Both keys are always written, the
// condition first.
//
// The stored record is outside input. Reading takes the keys in any order and skips unknown
// ones; a value of the wrong kind, a condition name longer than MaxFunctionNameLength or a hold
// time outside its range reads as its default, and a record that is not one well-formed object
// reads as the defaults. ReadPTZAutomationConfig reports each such problem once per program run
// (SettingsProblemLog) and goes on with the defaults.
#include "platform/dravune/IPersistent.h"
#include "platform/framework/CString.h"

#include <QString>

#include <vector>

namespace tessaro {

class SettingsProfile;

class PTZAutomationConfig final : public IPersistent
{
public:
    static constexpr const char* PersistId = "PTZAutomationConfig";
    static constexpr const char* SectionName = "PTZAutomation";
    static constexpr const char* ProfileKey = "Config";
    static constexpr const char* ConditionKey = "patrol_mode_condition";
    static constexpr const char* DwellTimeKey = "preset_dwell_time";
    static constexpr int DefaultDwellTime = 10;
    static constexpr int MinDwellTime = 1;
    static constexpr int MaxDwellTime = 86400;

    // A value read as its default: the key, the stored value as text and why.
    struct Problem
    {
        CString key;
        QString stored;
        QString reason;
        QString used; // the value read instead
    };

    PTZAutomationConfig();

    CString patrolModeCondition;
    int presetDwellTime = DefaultDwellTime;

    // The condition is set and is not the constant-false condition.
    bool IsPatrolEnabled() const;
    // The values of the last Load that were read as their defaults.
    const std::vector<Problem>& GetProblems() const { return m_problems; }

    CString GetPersistID() const override { return PersistId; }

    friend bool operator==(const PTZAutomationConfig& a, const PTZAutomationConfig& b)
    {
        return a.patrolModeCondition == b.patrolModeCondition && a.presetDwellTime == b.presetDwellTime;
    }

protected:
    void SaveImpl(IOStream& out) const override;
    void BeforeLoadImpl(IIStream& in) override;
    bool LoadImpl(IIStream& in, const CString& key) override;

private:
    std::vector<Problem> m_problems;
};

// The configuration stored in the section (the defaults when there is none); problems are
// reported once (see above).
PTZAutomationConfig ReadPTZAutomationConfig(const SettingsProfile& section);
// Stores the configuration as "Config" in the section. Throws CCustomException when the section
// does not store it.
void WritePTZAutomationConfig(SettingsProfile& section, const PTZAutomationConfig& config);

} // namespace tessaro
