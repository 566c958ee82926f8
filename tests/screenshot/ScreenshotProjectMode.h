#pragma once
// A process-control mode for the automation screenshots: its shared sections are those of a
// project given as text, its DAQ pool is the one the project's "DAQ" section makes, and it has no
// clock and no message pump of its own.
#include "automation/ProcessControlMode.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/dravune/SettingsProfileSection.h"
#include "platform/zentaro/DAQDevicePool.h"

#include <cstdint>

namespace tessaro::screenshot {

inline ProcessControlMode::Environment ProjectModeEnvironment(const CRefcountPtr<SettingsProfile>& project)
{
    ProcessControlMode::Environment env;
    env.sharedSection = [project](const CString& name) {
        return CRefcountPtr<SettingsProfile>(new SettingsProfileSection(project, name));
    };
    env.createDAQPool = CreateDAQDevicePool;
    env.tickMs = [] { return std::int64_t(0); };
    env.pumpMessages = [](int) {};
    return env;
}

inline CRefcountPtr<SettingsProfile> ProjectFromText(const char* text)
{
    return CRefcountPtr<SettingsProfile>(
        new SettingsProfileFile(QStringLiteral("project.pproj"), QByteArray(text)));
}

} // namespace tessaro::screenshot
