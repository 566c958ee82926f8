#pragma once
// The roads to and the commands on the live link of the current document, shared by the
// application's camera commands (through LiveAcquisitionService) and the Image Acquisition pane:
//   Connect      the setup dialog (CameraLinkSetupDialog) with the current project;
//   Disconnect   drops the document's live supply (wait cursor);
//   Start/Stop   stops a running supply, else starts it (a failure is shown);
//   Hold/Resume  holds or resumes the live picture;
//   Controls     the source's own camera controls window (with a master project the user is told
//                first that the changes will not be remembered);
//   Change       the adjust dialog (CameraLinkAdjustDialog); the command and the pane's button both
//                run CameraLinkStatusDialog::ChangeAcquisitionParameters, which refreshes the panes.
// While automation mode acquires, Start/Stop, Change and Disconnect are not offered, and the
// controls only when the source allows them then (property 7). User-interface thread only.
#include "app/LiveAcquisitionService.h"
#include "platform/framework/CString.h"

class QWidget;

namespace tessaro {

class ImageOpeningWaitBox;
class Project;
class RealtimeSupply;
class ThermoDoc;

// Runs the setup dialog modally; true when a live supply was made.
bool ShowCameraLinkSetupDialog(QWidget* parent);

// The unattended connection of the project's camera (the automatic start of a project): with the
// wait box shown, makes a source of the configured driver, connects it with the stored
// parameters and makes the live supply. With retry a refused connection is tried again every
// "CameraReconnectPeriodMs" (core settings, section "Health", default 5000) until the user cancels
// the wait box. Every failure is logged as an error and answers false; nothing throws.
bool ImageAcquisitionAutoStart(const Project& project, bool retry, ImageOpeningWaitBox& waitBox);
// The same with the current project and the program's wait box over the active window.
bool ImageAcquisitionAutoStart(bool retry);
// Writes "Image acquisition auto-start failed." with the reason to the event log as an error.
void LogImageAcquisitionAutoStartFailure(const CString& reason);
// A live supply is being made, or ImageAcquisitionAutoStart runs (its wait box pumps events):
// Connect, Disconnect and another automatic start are refused meanwhile.
bool IsLiveLinkChanging();

// Whether automation mode acquires through the live supply now.
bool IsAutomationModeAcquiring();
// The states of the supply's commands (the supply may be null).
LiveAcquisitionService::SupplyCommandState GetSupplyCommandState(const RealtimeSupply* supply,
                                                                 bool automationAcquiring);
void DisconnectSupply(ThermoDoc& document);
void StartOrStopSupply(RealtimeSupply& supply);
void ToggleLiveDisplay(RealtimeSupply& supply);
void ShowCameraControls(RealtimeSupply& supply, const Project& project, QWidget* parent);
// Runs the adjust dialog alone; true when the user accepted it.
bool ChangeAcquisitionParameters(RealtimeSupply& supply, Project& project, QWidget* parent);

} // namespace tessaro
