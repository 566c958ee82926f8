#pragma once
// ProcessControlFrameAutomation: what the main frame, the image frame, the diagram windows and
// the camera commands ask of automation, answered by the process-control mode: automation counts
// as active while it acquires live frames, closing the program saves the current project and stops
// automation mode.
//
// InstallProcessControlServices registers it and the answer to the condition-state probes
// (GetConditionStates), makes live supplies compose (the image composition's recomposer), lets the subtraction filters
// find the subtrahends image subtraction attached to a frame, hands the
// application's start-up the automatic-start settings
// (RealtimeAutoStart) and its shut-down the destruction of the mode (which unregisters both first,
// so nothing asks a mode that is gone, and ends the relay sentries still pending).
#include "app/MainFrameAutomation.h"

namespace tessaro {

class ProcessControlFrameAutomation final : public MainFrameAutomation
{
public:
    bool IsAutomationModeActive() const override;
    bool SaveCurrentProject() override;
    void StopAutomationMode() override;
};

// Call once at start-up, before the application object starts.
void InstallProcessControlServices();

} // namespace tessaro
