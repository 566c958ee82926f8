#pragma once
// AlarmActuatorSetupDialog: the "Alarms and Signals" page of the automation setup dialog: the
// output-rule page (ActuatorSetupDialog) over the project's alarm and signal outputs (section
// "DAQActuators", digital ports). Start runs the alarm-output controller with the page's set (not
// waiting for the DAQ device) when the set is not empty.
//
// RegisterAlarmActuatorSetupPage makes the page part of every setup dialog (list place 2, start
// place 6). User-interface thread only.
#include "devices/ActuatorSetupDialog.h"

namespace tessaro {

class AlarmActuatorController;

class AlarmActuatorSetupDialog final : public ActuatorSetupDialog
{
public:
    // `controller` outlives the page.
    AlarmActuatorSetupDialog(ProcessControlSetupDialog& dialog, AlarmActuatorController& controller,
                             Environment environment = ProgramEnvironment());

    CString GetTitle(bool forList) const override;
    void Start(ProcessControlSession& session) override;

private:
    AlarmActuatorController& m_controller;
};

void RegisterAlarmActuatorSetupPage();

} // namespace tessaro
