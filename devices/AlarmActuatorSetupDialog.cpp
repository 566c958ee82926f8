/*
 * Adapts the general output-rule page to alarm and signal outputs. The constructor hands the base
 * an empty AlarmActuatorSet and the page's texts, Start passes the page's set to the controller,
 * and the registration function supplies the factory through which a setup dialog makes its page.
 */
#include "devices/AlarmActuatorSetupDialog.h"

#include "app/SharedHelpers.h"
#include "automation/ProcessControlSetupDialog.h"
#include "devices/AlarmActuatorController.h"
#include "devices/DeviceAutomationModules.h"
#include "platform/zentaro/DAQDevicePool.h"

namespace tessaro {

AlarmActuatorSetupDialog::AlarmActuatorSetupDialog(ProcessControlSetupDialog& dialog,
                                                   AlarmActuatorController& controller,
                                                   Environment environment)
    : ActuatorSetupDialog(dialog, DAQDevicePool::PortDigital, ActuatorSetPtr(new AlarmActuatorSet),
                          std::move(environment)),
      m_controller(controller)
{
    setObjectName(QStringLiteral("AlarmActuatorSetupDialog"));
    Initialise("TA001969_Add an alarm or signal:", "TA001968A_Update alarms when this condition is met:",
               "TA001970_Alarm / Signal");
}

CString AlarmActuatorSetupDialog::GetTitle(bool) const
{
    return TranslateText("TA001870", "Alarms and Signals");
}

void AlarmActuatorSetupDialog::Start(ProcessControlSession&)
{
    // The cast relies on the constructor, which gave the base an AlarmActuatorSet. An exception
    // from the controller, such as the one for already running, is not caught here and reaches the
    // caller.
    if (!GetSet()->IsEmpty())
        m_controller.Start(false, AlarmActuatorSetPtr(static_cast<AlarmActuatorSet*>(GetSet().Get())));
}

void RegisterAlarmActuatorSetupPage()
{
    ProcessControlSetupDialog::PageMaker maker;
    maker.startPosition = ProcessControlSetupDialog::StartAlarms;
    // Runs for each dialog that makes its pages, so the program's controller is fetched then and
    // not at registration. The pages made this way share that one controller.
    maker.make = [](ProcessControlSetupDialog& dialog) -> ProcessControlSetupPage* {
        return new AlarmActuatorSetupDialog(dialog, GetProgramAlarmActuatorController());
    };
    ProcessControlSetupDialog::AddPageMaker(ProcessControlSetupDialog::ListAlarms, std::move(maker));
}

} // namespace tessaro
