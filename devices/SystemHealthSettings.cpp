/*
 * Reads the health settings from a project section, forcing the timeout into its range, and writes
 * them back unchanged.
 */
#include "devices/SystemHealthSettings.h"

#include "platform/dravune/SettingsProblemLog.h"
#include "platform/dravune/SettingsProfile.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

void SystemHealthSettings::Read(const SettingsProfile& section)
{
    // Fresh defaults, so that a second Read does not keep old values for missing keys.
    const SystemHealthSettings defaults;
    SysHealthDO = section.GetString(HealthOutputKey, defaults.SysHealthDO);
    EnableDAQWatchdog = section.GetBool(EnableWatchdogKey, defaults.EnableDAQWatchdog);
    const double stored = section.GetDouble(WatchdogTimeoutKey, defaults.DAQWatchdogTimeoutS);
    // std::clamp would pass a NaN through, so it is replaced first. A stored 0.2 becomes 1, 5000
    // becomes 1000, and 30 stays and is not reported.
    DAQWatchdogTimeoutS = std::isnan(stored) ? defaults.DAQWatchdogTimeoutS
                                             : std::clamp(stored, MinWatchdogTimeoutS, MaxWatchdogTimeoutS);
    if (DAQWatchdogTimeoutS != stored) // a NaN too
        SettingsProblemLog::Report(SectionName, WatchdogTimeoutKey, QString::number(stored),
                                   QStringLiteral("is out of the range %1 to %2 seconds")
                                       .arg(MinWatchdogTimeoutS)
                                       .arg(MaxWatchdogTimeoutS),
                                   QString::number(DAQWatchdogTimeoutS));
}

bool SystemHealthSettings::Write(SettingsProfile& section) const
{
    bool stored = section.SetString(HealthOutputKey, SysHealthDO);
    // The call stands left of && so that a failed value does not keep the later ones from being
    // stored.
    stored = section.SetBool(EnableWatchdogKey, EnableDAQWatchdog) && stored;
    return section.SetDouble(WatchdogTimeoutKey, DAQWatchdogTimeoutS) && stored;
}

} // namespace tessaro
