/*
 * Reads the periods of one settings section key by key, each falling back to a default its caller
 * passes in. Read starts from a struct holding the built-in defaults and lets ReadPeriod replace
 * the fields in turn. A missing key is passed over silently, while an unusable or too small value
 * is reported with the number used instead.
 */
#include "acquisition/HealthConfig.h"

#include "platform/dravune/AppConfig.h"
#include "platform/dravune/SettingsProblemLog.h"

#include <utility>

namespace tessaro {

int HealthConfig::ReadPeriod(const char* key, int defaultValue)
{
    if (!AppConfig::HasValue(Section, key))
        return defaultValue;
    const QString text = AppConfig::GetString(Section, key, CString()).toQString().trimmed();
    bool ok = false;
    // A number too large for an int fails here as well and takes the default.
    const int value = text.toInt(&ok);
    if (!ok) {
        SettingsProblemLog::Report(Section, key, text,
                                   QStringLiteral("is not a whole number of milliseconds"),
                                   QString::number(defaultValue));
        return defaultValue;
    }
    // Zero and negative values land here too: "-5" is reported and becomes 10.
    if (value < MinPeriodMs) {
        SettingsProblemLog::Report(Section, key, text,
                                   QStringLiteral("is below the shortest period of %1 ms").arg(MinPeriodMs),
                                   QString::number(MinPeriodMs));
        return MinPeriodMs;
    }
    return value;
}

HealthConfig HealthConfig::Read()
{
    HealthConfig config;
    // Each pointer leads to a field still holding its default, which is both the argument passed
    // and the place overwritten.
    for (auto [key, value] :
         {std::pair{CheckPeriodKey, &config.checkPeriodMs},
          std::pair{NoFramesTimeoutKey, &config.noFramesTimeoutMs},
          std::pair{CameraReconnectPeriodKey, &config.cameraReconnectPeriodMs},
          std::pair{AfterCameraReconnectSettlePeriodKey, &config.afterCameraReconnectSettlePeriodMs},
          std::pair{DAQReconnectPeriodKey, &config.daqReconnectPeriodMs},
          std::pair{PTZReconnectPeriodKey, &config.ptzReconnectPeriodMs},
          std::pair{DAQWatchdogStartDelayKey, &config.daqWatchdogStartDelayMs}})
        *value = ReadPeriod(key, *value);
    return config;
}

} // namespace tessaro
