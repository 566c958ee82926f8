#pragma once
// A process-control mode that lends the simulated pan-tilt head (presets Home, Gate and Roof,
// moving at once) through the program's device factory, with nothing pumped or waited for; and a
// condition whose state the test sets. For the pan-tilt automation tests.
#include "app/SystemLog.h"
#include "automation/ProcessControlMode.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/zentaro/ActionCondition.h"

#include <cstdint>
#include <memory>

namespace tessaro::test {

inline std::unique_ptr<ProcessControlMode> MakeSimulatedHeadMode()
{
    const CRefcountPtr<SettingsProfile> section(new SettingsProfileFile(
        QStringLiteral("ptz.pproj"),
        QByteArray(
            "calvetro-stream 1\nDriver s \"simulated\"\nPresets s \"Home;Gate;Roof\"\nMoveTime d 0\n")));
    const ProcessControlMode::Environment program = ProcessControlMode::ProgramEnvironment();
    ProcessControlMode::Environment env;
    env.sharedSection = [section](const CString&) { return section; };
    env.createPTZFactory = program.createPTZFactory;
    env.wrapPTZDevice = program.wrapPTZDevice;
    env.tickMs = [] { return std::int64_t(0); };
    env.pumpMessages = [](int) {};
    env.log = &SystemLog::Instance();
    return std::make_unique<ProcessControlMode>(env);
}

// A condition whose state the test sets.
class SwitchCondition final : public ActionCondition
{
public:
    explicit SwitchCondition(const char* name) { SetName(name); }
    CString GetTypeId() const override { return "switch"; }
    int Evaluate(const ActionConditionContext&) override { return state; }
    int state = -1;
};

} // namespace tessaro::test
