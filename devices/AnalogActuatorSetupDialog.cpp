/*
 * Puts the measurement outputs page into the automation setup dialog and ties it to the controller
 * that runs the outputs. The constructor hands the base page a new AnalogActuatorSet, which
 * CanStart and Start get back through GetSet. CanStart has to come before Start, because it is
 * there that the outputs' measurements join the session.
 */
#include "devices/AnalogActuatorSetupDialog.h"

#include "app/SharedHelpers.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "devices/AnalogActuatorController.h"
#include "devices/DeviceAutomationModules.h"
#include "platform/zentaro/ActionMeasurementSet.h"
#include "platform/zentaro/DAQDevicePool.h"

namespace tessaro {

AnalogActuatorSetupDialog::AnalogActuatorSetupDialog(ProcessControlSetupDialog& dialog,
                                                     AnalogActuatorController& controller,
                                                     Environment environment)
    : ActuatorSetupDialog(dialog, DAQDevicePool::PortAnalog, ActuatorSetPtr(new AnalogActuatorSet),
                          std::move(environment)),
      m_controller(controller)
{
    setObjectName(QStringLiteral("AnalogActuatorSetupDialog"));
    Initialise("TA001979_Add a measurement output:", "TA001968_Update outputs when this condition is met:");
}

CString AnalogActuatorSetupDialog::GetTitle(bool) const
{
    return TranslateText("TA001259", "Measurement Outputs");
}

bool AnalogActuatorSetupDialog::CanStart(ProcessControlSession& session)
{
    // The cast relies on the constructor having given the base page an AnalogActuatorSet. An empty
    // set or a session without a measurement set adds nothing, and the start is still allowed.
    const auto* set = static_cast<const AnalogActuatorSet*>(GetSet().Get());
    if (!set->IsEmpty() && session.GetMeasurementSet())
        set->AddMeasurements(*session.GetMeasurementSet());
    return true;
}

void AnalogActuatorSetupDialog::Start(ProcessControlSession& session)
{
    // With an empty set the controller is left alone, so no run begins.
    if (!GetSet()->IsEmpty())
        m_controller.Start(false, session,
                           AnalogActuatorSetPtr(static_cast<AnalogActuatorSet*>(GetSet().Get())));
}

void RegisterAnalogActuatorSetupPage()
{
    ProcessControlSetupDialog::PageMaker maker;
    maker.startPosition = ProcessControlSetupDialog::StartMeasurementOutputs;
    // The controller is looked up only when a page is made, not at registration.
    maker.make = [](ProcessControlSetupDialog& dialog) -> ProcessControlSetupPage* {
        return new AnalogActuatorSetupDialog(dialog, GetProgramAnalogActuatorController());
    };
    ProcessControlSetupDialog::AddPageMaker(ProcessControlSetupDialog::ListMeasurementOutputs,
                                            std::move(maker));
}

} // namespace tessaro
