#pragma once
// AnalogActuatorSetupDialog: the "Measurement Outputs" page of the automation setup dialog: the
// output-rule page (ActuatorSetupDialog) over the project's measurement outputs (section
// "DAQAnalogActuators", analog ports). Before a start it adds the outputs' measurements to the
// session, so that the condition monitor measures them; Start runs the measurement-output
// controller with the page's set (not waiting for the DAQ device) when the set is not empty.
//
// RegisterAnalogActuatorSetupPage makes the page part of every setup dialog (list place 3, start
// place 7). User-interface thread only.
#include "devices/ActuatorSetupDialog.h"

namespace tessaro {

class AnalogActuatorController;

class AnalogActuatorSetupDialog final : public ActuatorSetupDialog
{
public:
    // `controller` outlives the page.
    AnalogActuatorSetupDialog(ProcessControlSetupDialog& dialog, AnalogActuatorController& controller,
                              Environment environment = ProgramEnvironment());

    CString GetTitle(bool forList) const override;
    bool CanStart(ProcessControlSession& session) override;
    void Start(ProcessControlSession& session) override;

private:
    AnalogActuatorController& m_controller;
};

void RegisterAnalogActuatorSetupPage();

} // namespace tessaro
