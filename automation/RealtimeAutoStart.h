#pragma once
// RealtimeAutoStart: the project's automatic-start setting (shared section "AutoStart", key
// "StartProcessControlMode", an integer read as a boolean, default 0), read when the object is
// made and again whenever the project's settings are loaded or reverted. The application consults
// it at start-up; one object for the program (Instance), made on first use.
//
// The automatic start of a loaded project goes with it:
//   RunProjectAutoStart          switches to the named project and brings the installation up:
//                                live acquisition from the project's camera, then automation mode;
//   StopAutomationAndAcquisition takes it down again;
//   DetachLiveAcquisition        drops the live supply of the current document (and closes it);
//   StartImageAcquisitionStep    restarts the document's live supply, or connects the project's
//                                camera unattended;
//   StartAutomationStep          starts automation mode unless it runs.
//
// During a switch the process-control mode keeps its shared DAQ pool and pan-tilt device (as long
// as the master project stays the same) and its relay instances' stream sources: the restarted
// streamers register them again, and what they did not register by SentryReleaseDelayMs after the
// start is unregistered then. While a start runs (the camera's wait box pumps events), another
// start and the camera's Connect and Disconnect are refused.
//
// User-interface thread only.
#include "app/ProjectEventSink.h"
#include "platform/framework/CString.h"

namespace tessaro {

class ImageOpeningWaitBox;
class ProcessControlMode;
class Project;

class RealtimeAutoStart final : public ProjectEventSink
{
public:
    static constexpr const char* SectionName = "AutoStart";
    static constexpr const char* StartProcessControlModeKey = "StartProcessControlMode";
    // How long the relay instances' stream sources survive a started switch unregistered.
    static constexpr int SentryReleaseDelayMs = 4000;

    // The program's object over the current project.
    static RealtimeAutoStart& Instance();

    // Follows the project from now on (it must outlive the object).
    explicit RealtimeAutoStart(Project& project);
    ~RealtimeAutoStart() override;
    RealtimeAutoStart(const RealtimeAutoStart&) = delete;
    RealtimeAutoStart& operator=(const RealtimeAutoStart&) = delete;

    // Whether automation mode starts after acquisition when the program starts a project.
    bool IsStartProcessControlMode() const { return m_startProcessControlMode; }

    void OnProjectSettingsLoaded(Project& project) override;
    void OnProjectSettingsReverted(Project& project) override;

private:
    void ReadSettings();

    Project& m_project;
    bool m_startProcessControlMode = false;
};

// What an automatic start works on: the program's (current project, process-control mode, a wait
// box over the active window) unless given.
struct ProjectAutoStartContext
{
    Project& project;
    ProcessControlMode& mode;
    // The wait box of the unattended camera connection.
    ImageOpeningWaitBox& waitBox;
    int sentryReleaseDelayMs = RealtimeAutoStart::SentryReleaseDelayMs;
};

// Throws CCustomException when the name cannot name a project (nothing has stopped then), when
// another start runs, when the project does not load (then no live acquisition and no document
// remain), when its analysis collection does not load (the collection is left empty), or when
// image acquisition or automation mode does not start. For the current project with running live
// acquisition and automation mode it does nothing.
void RunProjectAutoStart(const CString& name);
void RunProjectAutoStart(const CString& name, const ProjectAutoStartContext& context);

// Stops automation mode, then drops the live supply of the current document.
void StopAutomationAndAcquisition();
void StopAutomationAndAcquisition(ProcessControlMode& mode);

// When a current document exists: drops its live supply and, with closeDocument, closes it
// without any save prompt.
void DetachLiveAcquisition(bool closeDocument);

// With a live supply on the current document: applies the recomposer's pending layout and the
// project's camera-link settings, starts the supply when stopped and resumes its live picture
// when held. Without one: connects the project's camera unattended (with retry, until the wait
// box is cancelled). True when live acquisition runs.
bool StartImageAcquisitionStep(bool retry, const Project& project, ImageOpeningWaitBox& waitBox);

// True when automation mode runs, else StartAutomationMode.
bool StartAutomationStep(ProcessControlMode& mode);

// Ends every relay sentry still waiting for its delayed release (the program's shut-down, before
// the process-control mode goes).
void FinishPendingTolvexSentries();

} // namespace tessaro
