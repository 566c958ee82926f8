#pragma once
// SystemHealthSettings: the project's system-health settings, in the current project's section
// "Health": the digital output port that shows whether the system is healthy ("SysHealthDO",
// empty: none), whether the DAQ watchdog is armed ("EnableDAQWatchdog") and its timeout in
// seconds ("DAQWatchdogTimeoutS", 1 to 1000). Read by the automatic start of the health monitor
// and by the "General" page, written by that page.
//
// A stored timeout outside 1 to 1000 s is clamped into the range and reported once through
// SettingsProblemLog; a missing key keeps its default.
#include "platform/framework/CString.h"

namespace tessaro {

class SettingsProfile;

struct SystemHealthSettings
{
    static constexpr const char* SectionName = "Health";
    static constexpr const char* HealthOutputKey = "SysHealthDO";
    static constexpr const char* EnableWatchdogKey = "EnableDAQWatchdog";
    static constexpr const char* WatchdogTimeoutKey = "DAQWatchdogTimeoutS";
    static constexpr double MinWatchdogTimeoutS = 1.0;
    static constexpr double MaxWatchdogTimeoutS = 1000.0;

    CString SysHealthDO;
    bool EnableDAQWatchdog = false;
    double DAQWatchdogTimeoutS = 1.0;

    void Read(const SettingsProfile& section);
    // False when the section did not store every value.
    bool Write(SettingsProfile& section) const;
    // The timeout the monitor arms the watchdog with: 0 (none) while the watchdog is not enabled.
    double GetWatchdogTimeout() const { return EnableDAQWatchdog ? DAQWatchdogTimeoutS : 0.0; }
};

} // namespace tessaro
