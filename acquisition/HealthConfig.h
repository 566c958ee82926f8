#pragma once
// HealthConfig: the per-instance settings section "Health" (AppConfig), read in one place for the
// live supply's camera watch (RealtimeSupplyHealth), the process-control mode's device waits and
// the system-health monitor. Every key is a period in milliseconds under one rule: a value below
// MinPeriodMs is raised to it, and a text that is no whole number reads as the key's default; each
// replaced value is reported once through SettingsProblemLog.
//
// Any thread (AppConfig locks itself).

namespace tessaro {

struct HealthConfig
{
    static constexpr const char* Section = "Health";
    static constexpr int MinPeriodMs = 10;

    static constexpr const char* CheckPeriodKey = "CheckPeriodMs";
    static constexpr const char* NoFramesTimeoutKey = "NoFramesTimeoutMs";
    static constexpr const char* CameraReconnectPeriodKey = "CameraReconnectPeriodMs";
    static constexpr const char* AfterCameraReconnectSettlePeriodKey = "AfterCameraReconnectSettlePeriodMs";
    static constexpr const char* DAQReconnectPeriodKey = "DAQReconnectPeriodMs";
    static constexpr const char* PTZReconnectPeriodKey = "PTZReconnectPeriodMs";
    static constexpr const char* DAQWatchdogStartDelayKey = "DAQWatchdogStartDelayMs";

    // Shared by the camera watch and the health monitor.
    int checkPeriodMs = 1000;
    // The camera watch.
    int noFramesTimeoutMs = 2000;
    int cameraReconnectPeriodMs = 10000;
    int afterCameraReconnectSettlePeriodMs = 5000;
    // The device waits and the health monitor's recovery attempts.
    int daqReconnectPeriodMs = 5000;
    int ptzReconnectPeriodMs = 5000;
    // Time after the health monitor's start before the DAQ watchdog is armed.
    int daqWatchdogStartDelayMs = 3000;

    // Every key, each under the rule above.
    static HealthConfig Read();
    // One key under the rule above.
    static int ReadPeriod(const char* key, int defaultValue);
};

} // namespace tessaro
