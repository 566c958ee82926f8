/*
 * Carries out the camera commands on the current document's live supply and makes the unattended
 * connection. LiveAcquisitionCommands is registered during static initialization; its start, hold,
 * controls and change commands look the supply up afresh, test GetSupplyCommandState and then act.
 * The automatic start loads the project's settings, connects a source, with retries if asked, and
 * hands it to RealtimeSupply::Create. Its waiting pumps events, so unattendedConnectionRunning
 * keeps a second attempt, the setup dialog and a disconnect out meanwhile.
 */
#include "acquisition/CameraLinkConnection.h"

#include "acquisition/CameraLinkAdjustDialog.h"
#include "acquisition/CameraLinkSettings.h"
#include "acquisition/CameraLinkSetupDialog.h"
#include "acquisition/CameraLinkStatusDialog.h"
#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/CalvetroApp.h"
#include "app/ImageOpeningWaitBox.h"
#include "app/MainFrameAutomation.h"
#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/AppConfig.h"
#include "platform/dravune/CTickCounter.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/RealtimeFactory.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdint>

namespace tessaro {

namespace {

// Null when there is no document or the document has no live supply. The result is fetched for
// each command and not stored.
RealtimeSupply* CurrentSupply()
{
    const ThermoDoc* document = GetThermoDocInstance();
    return document ? GetRealtimeSupply(*document) : nullptr;
}

// The live-acquisition side of the application's camera commands.
class LiveAcquisitionCommands final : public LiveAcquisitionService
{
public:
    bool HasLiveSupply() const override { return CurrentSupply() != nullptr; }
    bool IsChangeInProgress() const override { return IsLiveLinkChanging(); }
    // The tessaro:: qualifier is needed here and in the methods below: an unqualified name would
    // find the member itself.
    bool IsAutomationModeAcquiring() const override { return tessaro::IsAutomationModeAcquiring(); }
    void ShowCameraLinkSetupDialog(QWidget* parent) override { tessaro::ShowCameraLinkSetupDialog(parent); }
    void Disconnect() override
    {
        // DisconnectSupply makes the further checks, including the refusal while the link is
        // changing.
        if (ThermoDoc* document = GetThermoDocInstance())
            DisconnectSupply(*document);
    }
    SupplyCommandState GetSupplyCommandState() const override
    {
        return tessaro::GetSupplyCommandState(CurrentSupply(), tessaro::IsAutomationModeAcquiring());
    }
    void StartStop(QWidget*) override
    {
        // The state is tested again when the command runs, as it may have changed since the
        // command was offered.
        if (RealtimeSupply* supply = CurrentSupply(); supply && GetSupplyCommandState().startStopEnabled)
            StartOrStopSupply(*supply);
    }
    void HoldResume() override
    {
        if (RealtimeSupply* supply = CurrentSupply(); supply && GetSupplyCommandState().holdEnabled)
            ToggleLiveDisplay(*supply);
    }
    void ShowCameraControls(QWidget* parent) override
    {
        if (RealtimeSupply* supply = CurrentSupply(); supply && GetSupplyCommandState().controlsEnabled)
            tessaro::ShowCameraControls(*supply, Project::Instance(), parent);
    }
    void ChangeParameters(QWidget* parent) override
    {
        if (RealtimeSupply* supply = CurrentSupply(); supply && GetSupplyCommandState().changeEnabled)
            CameraLinkStatusDialog::ChangeAcquisitionParameters(*supply, Project::Instance(), parent);
    }
};

// A local static is built on first use, so the object exists by the time the initializer below
// registers it, whatever the order of static initialization.
LiveAcquisitionCommands& Commands()
{
    static LiveAcquisitionCommands commands;
    return commands;
}

// The commands are offered in every program that links live acquisition; at exit the real-time
// library disconnects every source, so no acquisition thread outlives the program's shut-down.
const bool registered = [] {
    LiveAcquisitionService::Register(&Commands());
    CalvetroApp::GetServices().freeRealtimeResources = &RealtimeFactory::FreeResources;
    return true;
}();

// Waits the reconnect period pumping events; false when the user cancelled the wait box.
bool WaitBeforeReconnect(ImageOpeningWaitBox& waitBox)
{
    const int period = AppConfig::GetInt("Health", "CameraReconnectPeriodMs", 5000);
    const CTickCounter waited;
    // A period of 0 or less returns true at once; the caller's loop still asks the wait box before
    // the next attempt.
    while (waited.GetElapsed() < period) {
        if (!waitBox.UpdateWait(0))
            return false;
        QEventLoop loop;
        // Waits in slices of at most 100 ms so that a cancel is noticed soon. With a period of
        // 5000 and 4950 elapsed, the last slice is 50 ms.
        QTimer::singleShot(int(std::min<std::int64_t>(100, period - waited.GetElapsed())), &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Raised and lowered by WaitScope alone, and read by IsLiveLinkChanging and at the start of an
// automatic connection.
bool unattendedConnectionRunning = false; // user-interface thread only

// Marks the unattended connection as running and closes the wait box when the attempt ends.
class WaitScope
{
public:
    explicit WaitScope(ImageOpeningWaitBox& box) : m_box(box)
    {
        // Raised before the wait box opens, so that events handled from then on already find the
        // link changing.
        unattendedConnectionRunning = true;
        m_box.BeginWait(TranslateText("TA001881", "Establishing connection with the camera"));
    }
    // Runs on each way out of the attempt, an exception included, so the flag cannot stay raised
    // and block later connections.
    ~WaitScope()
    {
        m_box.UpdateWait(100);
        unattendedConnectionRunning = false;
    }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    ImageOpeningWaitBox& m_box;
};

} // namespace

void LogImageAcquisitionAutoStartFailure(const CString& reason)
{
    SystemLog::Instance().Error(
        FormatString(
            TranslateText("TA001882", "Image acquisition auto-start failed. Error:\n'%s'").GetString(),
            reason.GetString()),
        CDateTime::GetUTCSystemTime());
}

// Three stages: find the driver's factory and parameters, connect a source, make the supply.
// Missing configuration ends the attempt even with retry, since only the connection stage is
// repeated.
bool ImageAcquisitionAutoStart(const Project& project, bool retry, ImageOpeningWaitBox& waitBox)
{
    // Events pumped by the wait box can lead here again while the first attempt runs; that one
    // goes on alone.
    if (unattendedConnectionRunning)
        return false;
    // Must follow the test above: a scope made by a refused call would lower the flag of the
    // running attempt when it ends.
    const WaitScope wait(waitBox);
    CameraLinkSettings settings;
    settings.Load(project);
    ThermoSourceParameters parameters;
    const ThermoImageSourceFactory* factory =
        settings.DriverId.IsEmpty() ? nullptr
                                    : RealtimeFactory::Instance().FindSourceFactory(settings.DriverId);
    // The order matters: parameters are read only once a factory is known, and an empty set counts
    // as not configured.
    if (!factory || !ReadConnectParameters(project, settings.DriverId, parameters) || parameters.empty()) {
        LogImageAcquisitionAutoStartFailure(
            TranslateText("TA002352", "Connection to a camera is not configured."));
        return false;
    }
    ThermoImageSourcePtr source;
    // Ends with a source when one connects, and without one on a cancel or after the first refusal
    // when retry is off. Each round makes a new source.
    while (waitBox.UpdateWait(0)) {
        {
            // The inner block ends the wait cursor before the reconnect pause, during which the
            // user can work the wait box.
            const CWaitCursor waitCursor;
            source = factory->CreateSource();
            // The tests below take a non-null source as connected, so a refused one has to be
            // destroyed here.
            if (source && !source->Connect(parameters, 0))
                Destroy(source);
        }
        if (source || !retry)
            break;
        LogImageAcquisitionAutoStartFailure(TranslateText("TA001883", "Could not connect to the camera."));
        if (!WaitBeforeReconnect(waitBox))
            break;
    }
    if (!source) {
        // With retry, each refusal was already logged in the loop, so only the single attempt is
        // logged here.
        if (!retry)
            LogImageAcquisitionAutoStartFailure(
                TranslateText("TA001883", "Could not connect to the camera."));
        return false;
    }
    RealtimeSupplyParameters supplyParameters;
    settings.ApplyTo(supplyParameters);
    // Ownership of the connected source passes to the supply parameters; the local pointer must
    // not be used afterwards.
    supplyParameters.source = std::move(source);
    try {
        // Only whether a supply was made counts here; the returned pointer is not kept.
        return RealtimeSupply::Create(std::move(supplyParameters)) != nullptr;
    } catch (const CException& error) {
        LogImageAcquisitionAutoStartFailure(error.GetErrorMessage());
    }
    return false;
}

bool ImageAcquisitionAutoStart(bool retry)
{
    ProgressDialogWaitBox waitBox(QApplication::activeWindow());
    return ImageAcquisitionAutoStart(Project::Instance(), retry, waitBox);
}

// Covers both ways of making a link: the automatic start, also while it pauses between attempts,
// and a supply under construction.
bool IsLiveLinkChanging()
{
    return unattendedConnectionRunning || RealtimeSupply::IsChangeInProgress();
}

bool ShowCameraLinkSetupDialog(QWidget* parent)
{
    if (IsLiveLinkChanging())
        return false;
    CameraLinkSetupDialog dialog(Project::Instance(), parent);
    return dialog.exec() == QDialog::Accepted;
}

bool IsAutomationModeAcquiring()
{
    const MainFrameAutomation* automation = MainFrameAutomation::Get();
    return automation && automation->IsAutomationModeActive();
}

// Without a supply the default state is returned. Holding needs only a running supply, so while
// automation acquires the picture can still be held although start/stop and change are off.
LiveAcquisitionService::SupplyCommandState GetSupplyCommandState(const RealtimeSupply* supply,
                                                                 bool automationAcquiring)
{
    LiveAcquisitionService::SupplyCommandState state;
    if (!supply)
        return state;
    state.running = supply->IsRunning();
    state.holdEnabled = state.running;
    // A stopped supply never counts as held, whatever its display setting.
    state.held = state.running && !supply->IsLiveDisplay();
    state.startStopEnabled = !automationAcquiring;
    state.changeEnabled = !automationAcquiring;
    const ThermoImageSource* source = supply->GetImageSource();
    // Needs a source that has controls and, while automation acquires, one that also permits them
    // then.
    state.controlsEnabled =
        source && GetSourceBoolProperty(*source, SourcePropertyHasControls) &&
        (!automationAcquiring || GetSourceBoolProperty(*source, SourcePropertyControlsDuringAutomation));
    return state;
}

void DisconnectSupply(ThermoDoc& document)
{
    // Refused during a change because the wait box pumps events, which could deliver this command
    // in the middle of a connection.
    if (IsLiveLinkChanging() || !GetRealtimeSupply(document))
        return;
    const CWaitCursor waitCursor;
    SetRealtimeSupply(document, nullptr);
}

void StartOrStopSupply(RealtimeSupply& supply)
{
    // A failed start or stop ends in an error box, so callers need not handle a CException.
    try {
        const CWaitCursor waitCursor;
        if (supply.IsRunning())
            supply.Stop();
        else
            supply.Start();
    } catch (const CException& error) {
        PEMessageBox(error.GetErrorMessage(), PE_MB_ICONERROR);
    }
}

void ToggleLiveDisplay(RealtimeSupply& supply)
{
    supply.SetLiveDisplay(!supply.IsLiveDisplay());
}

void ShowCameraControls(RealtimeSupply& supply, const Project& project, QWidget* parent)
{
    ThermoImageSource* source = supply.GetImageSource();
    if (!source)
        return;
    // Shown before the controls open, so the user knows beforehand that changes will not last.
    if (!project.IsStandalone())
        PEMessageBox(
            TranslateText("TA002979",
                          "This project has a master project: changes in the camera settings will not be "
                          "remembered."),
            PE_MB_ICONINFORMATION);
    source->ShowControls(parent);
}

bool ChangeAcquisitionParameters(RealtimeSupply& supply, Project& project, QWidget* parent)
{
    CameraLinkAdjustDialog dialog(supply, project, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tessaro
