#pragma once
// What the alarm-output tests share: a process-control mode whose DAQ section is given as text
// (empty: no DAQ section) and which makes simulated DAQ pools, and an alarm-output controller over
// it.
#include "automation/ProcessControlMode.h"
#include "devices/AlarmActuatorController.h"
#include "platform/dravune/SettingsProfileFile.h"

#include <functional>
#include <memory>
#include <utility>

namespace tessaro::test {

inline std::unique_ptr<ProcessControlMode> MakeDAQMode(const char* daqSection = "")
{
    CRefcountPtr<SettingsProfile> section;
    if (*daqSection)
        section = new SettingsProfileFile(QStringLiteral("daq.pproj"), QByteArray(daqSection));
    ProcessControlMode::Environment env;
    env.sharedSection = [section](const CString&) { return section; };
    env.createDAQPool = CreateDAQDevicePool;
    env.tickMs = [] { return std::int64_t(0); };
    env.pumpMessages = [](int) {};
    return std::make_unique<ProcessControlMode>(env);
}

// `log` and `ticks` may be null (no log, the monotonic clock), `liveDocument` empty (no live
// document); the mode outlives the controller.
inline std::unique_ptr<AlarmActuatorController>
MakeAlarmController(ProcessControlMode& mode, SystemLog* log = nullptr, const TickSource* ticks = nullptr,
                    std::function<ThermoDoc*()> liveDocument = {})
{
    AlarmActuatorController::Services services;
    services.mode = [&mode]() -> ProcessControlMode& { return mode; };
    services.liveDocument =
        liveDocument ? std::move(liveDocument) : [] { return static_cast<ThermoDoc*>(nullptr); };
    services.log = log;
    services.ticks = ticks;
    return std::make_unique<AlarmActuatorController>(services);
}

} // namespace tessaro::test
