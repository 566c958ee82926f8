/*
 * Switches to a named project and brings up its image acquisition and then automation mode, with a
 * matching stop. RunProjectAutoStart first refuses bad names and overlapping starts, then takes
 * its guards, loads the project if the name differs and runs the two start steps, throwing when
 * one fails. The running flag and the list of pending sentries are shared by all calls.
 * Separately, a project sink rereads the start setting whenever project settings are loaded or
 * reverted.
 */
#include "automation/RealtimeAutoStart.h"

#include "acquisition/CameraLinkConnection.h"
#include "acquisition/CameraLinkStatusDialog.h"
#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/ImageOpeningWaitBox.h"
#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlModeHolders.h"
#include "automation/ProcessControlModules.h"
#include "automation/ProjectLoadingSuspender.h"
#include "automation/StartAutomationMode.h"
#include "document/CCollection.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocFileOps.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/PTZDevice.h"

#include <QApplication>
#include <QTimer>

#include <memory>
#include <vector>

namespace tessaro {

namespace {

bool startRunning = false; // a RunProjectAutoStart is under way

// Marks a start as running for its lifetime.
class RunningStart
{
public:
    // The flag is no counter: the end of a second instance would clear it for the first. The test
    // in RunProjectAutoStart keeps it to one at a time.
    RunningStart() { startRunning = true; }
    ~RunningStart() { startRunning = false; }
    RunningStart(const RunningStart&) = delete;
    RunningStart& operator=(const RunningStart&) = delete;
};

// The relay sentries whose delayed release is still pending.
std::vector<std::weak_ptr<ProcessControlModeTolvexSentry>>& PendingSentries()
{
    // Weak references, so the list does not prolong a sentry's life while
    // FinishPendingTolvexSentries can still reach one whose timer has not fired.
    static std::vector<std::weak_ptr<ProcessControlModeTolvexSentry>> sentries;
    return sentries;
}

// The sentry ends when the timer's call drops the last reference to it.
void ReleaseLater(std::shared_ptr<ProcessControlModeTolvexSentry> sentry, int delayMs)
{
    // Entries of ended sentries are swept at each new release, so the list does not grow with the
    // number of starts.
    std::erase_if(PendingSentries(), [](const auto& pending) { return pending.expired(); });
    PendingSentries().push_back(sentry);
    // The copy in the lambda keeps the sentry alive until the timer fires, and mutable lets the
    // call reset that copy.
    QTimer::singleShot(delayMs, QCoreApplication::instance(), [sentry]() mutable { sentry.reset(); });
}

bool SameProjectName(const CString& a, const CString& b)
{
    // Case is ignored, so "Line1" and "LINE1" count as the same project and cause no reload.
    return a.CompareNoCase(b.GetString()) == 0;
}

RealtimeSupply* CurrentSupply()
{
    const ThermoDoc* document = GetThermoDocInstance();
    return document ? GetRealtimeSupply(*document) : nullptr;
}

// Loads the project's analysis collection into the current document, if any.
void LoadProjectCollection(const Project& project)
{
    ThermoDoc* document = GetThermoDocInstance();
    if (!document)
        return;
    CCollection& collection = document->GetCollection();
    if (collection.LoadFile(CString(project.GetCollectionFilePath()))) {
        // Cleared here and on the failure path, so neither the load nor the reset leaves the
        // document marked as changed.
        document->SetModifiedFlag(false);
        return;
    }
    // Copied before Reset changes the collection that holds it.
    const CString error = collection.GetLastError();
    collection.Reset();
    document->SetModifiedFlag(false);
    throw CCustomException(TranslateText("TA002353", "Loading analysis collection failed.") + " " + error);
}

} // namespace

// ---- The setting --------------------------------------------------------------------------------

RealtimeAutoStart& RealtimeAutoStart::Instance()
{
    static RealtimeAutoStart instance(Project::Instance());
    return instance;
}

RealtimeAutoStart::RealtimeAutoStart(Project& project) : m_project(project)
{
    m_project.AddSink(*this);
    ReadSettings();
}

RealtimeAutoStart::~RealtimeAutoStart()
{
    m_project.RemoveSink(*this);
}

void RealtimeAutoStart::OnProjectSettingsLoaded(Project&)
{
    ReadSettings();
}

void RealtimeAutoStart::OnProjectSettingsReverted(Project&)
{
    ReadSettings();
}

void RealtimeAutoStart::ReadSettings()
{
    const CRefcountPtr<SettingsProfile> section = m_project.GetSharedSection(SectionName);
    // A missing section or key reads as off.
    m_startProcessControlMode = section && section->GetInt(StartProcessControlModeKey, 0) != 0;
}

// ---- The automatic start ------------------------------------------------------------------------

void RunProjectAutoStart(const CString& name)
{
    ProgressDialogWaitBox waitBox(QApplication::activeWindow());
    RunProjectAutoStart(
        name, ProjectAutoStartContext{Project::Instance(), ProcessControlMode::Instance(), waitBox});
}

void RunProjectAutoStart(const CString& name, const ProjectAutoStartContext& context)
{
    Project& project = context.project;
    ProcessControlMode& mode = context.mode;
    // A name from outside makes a path: it is checked before anything stops.
    Project::RequireValidName(name);
    // The sequence pumps events, so a second request can arrive on this thread while the first is
    // still on the stack; it is refused, not queued.
    if (startRunning || IsLiveLinkChanging())
        throw CCustomException(TranslateText("CV0113", "Another automatic start is in progress."));
    const bool sameProject = SameProjectName(name, project.GetName());
    // All three must hold to skip the work. With the same name but automation off, the load below
    // is skipped and only the two start steps run.
    if (sameProject && CurrentSupply() && mode.IsAutomationModeRunning())
        return;

    // These locals end in reverse order, also on a throw: the project-loading hold goes first, the
    // running flag last, so no new start is accepted until the other guards are gone.
    const RunningStart running;
    // Automation work posted while the sequence pumps events runs after it.
    const ProcessControlMode::BusyGuard busy(mode);
    const CWaitCursor waitCursor;
    DAQDevicePoolHolder daqPool(mode);
    PTZDeviceHolder ptzDevice(mode);
    auto sentry = std::make_shared<ProcessControlModeTolvexSentry>(mode);
    ProjectLoadingSuspender suspender(mode.GetModules().GetProjectLoadingMonitor());

    if (!sameProject) {
        // Stopping automation keeps the shared devices open for the next project of the master.
        mode.GetDAQDevicePool(daqPool.Ref());
        mode.GetPTZDevice(ptzDevice.Ref());
        mode.StopAutomationMode();
        // Read before Load replaces the project's data, to be compared with the new project's
        // master afterwards.
        const CString master = project.GetMasterProjectName(true);
        try {
            CString masterError;
            project.Load(name, &masterError);
            // Load can report a master problem without throwing. Throwing it here sends both kinds
            // of failure through the one handler, which detaches acquisition and closes the
            // document.
            if (!masterError.IsEmpty())
                throw CCustomException(masterError);
        } catch (const std::exception& error) {
            DetachLiveAcquisition(true);
            throw CCustomException(CString(error.what()));
        }
        if (!SameProjectName(master, project.GetMasterProjectName(true))) {
            // The camera and the shared devices now come from another master.
            suspender.Resume();
            // Released by hand because the holders would otherwise last until the function
            // returns, past the start steps that follow.
            daqPool.Release();
            ptzDevice.Release();
            DetachLiveAcquisition(true);
        } else {
            // With the same master the live document stays open and only its analysis collection
            // is replaced; a failed load throws and skips the start steps.
            LoadProjectCollection(project);
        }
    }

    if (!StartImageAcquisitionStep(true, project, context.waitBox))
        throw CCustomException(TranslateText("TA002350", "Image acquisition did not start."));
    if (!StartAutomationStep(mode))
        throw CCustomException(TranslateText("TA002351", "Automation mode did not start."));
    // Reached only when both steps succeeded. On an earlier throw the local reference is the last
    // one and the sentry ends without the delay.
    ReleaseLater(std::move(sentry), context.sentryReleaseDelayMs);
}

void StopAutomationAndAcquisition()
{
    StopAutomationAndAcquisition(ProcessControlMode::Instance());
}

void StopAutomationAndAcquisition(ProcessControlMode& mode)
{
    const CWaitCursor waitCursor;
    // Automation stops before its image source is detached. The document itself stays open.
    mode.StopAutomationMode();
    DetachLiveAcquisition(false);
}

void DetachLiveAcquisition(bool closeDocument)
{
    ThermoDoc* document = GetThermoDocInstance();
    if (!document)
        return;
    const CWaitCursor waitCursor;
    SetRealtimeSupply(*document, nullptr);
    if (closeDocument)
        ThermoDocFileOps(*document).ForceClose();
}

bool StartImageAcquisitionStep(bool retry, const Project& project, ImageOpeningWaitBox& waitBox)
{
    RealtimeSupply* supply = CurrentSupply();
    // After a change of master there is no live document left, so the start goes this way; retry
    // matters only here. An existing supply is reloaded and restarted below.
    if (!supply)
        return ImageAcquisitionAutoStart(project, retry, waitBox);
    try {
        if (const ImageRecomposerPtr& recomposer = supply->GetImageRecomposer())
            recomposer->ApplyPendingLayout();
        CameraLinkStatusDialog::ReloadCameraLinkSettings(*supply, project);
        StartImageAcquisitionForAutomation();
    } catch (const CException& error) {
        // Logged and turned into false, so RunProjectAutoStart raises the same message for both
        // ways of starting.
        LogImageAcquisitionAutoStartFailure(error.GetErrorMessage());
        return false;
    }
    return true;
}

bool StartAutomationStep(ProcessControlMode& mode)
{
    // A mode that already runs is left alone and counts as success.
    return mode.IsAutomationModeRunning() || StartAutomationMode(mode);
}

void FinishPendingTolvexSentries()
{
    for (const std::weak_ptr<ProcessControlModeTolvexSentry>& pending : PendingSentries()) {
        // A sentry that has already ended gives null and is skipped. The timers of the others
        // still hold their references and drop them later, after the list is cleared.
        if (const std::shared_ptr<ProcessControlModeTolvexSentry> sentry = pending.lock())
            sentry->Finish();
    }
    PendingSentries().clear();
}

} // namespace tessaro
