#pragma once
// LiveAcquisitionService: what the application's camera commands ("Connect", "Disconnect",
// "Start/Stop", "Hold/Resume", "Camera Controls", "Change") need
// of live acquisition, which lives in a layer above the application shell. The acquisition layer
// registers one implementation at start-up (Register); without one the commands stay disabled.
//
// User-interface thread only. The service is not owned: it unregisters itself before it goes.
class QWidget;

namespace tessaro {

class LiveAcquisitionService
{
public:
    LiveAcquisitionService() = default;
    LiveAcquisitionService(const LiveAcquisitionService&) = delete;
    LiveAcquisitionService& operator=(const LiveAcquisitionService&) = delete;
    virtual ~LiveAcquisitionService();

    // Whether the current document has a live supply.
    virtual bool HasLiveSupply() const = 0;
    // Whether a live supply is being made or replaced now (commands must not start another).
    virtual bool IsChangeInProgress() const = 0;
    // Whether automation mode acquires through the live supply (it may not be disconnected then).
    virtual bool IsAutomationModeAcquiring() const = 0;
    // Lets the user set up the camera link and connects it (command "Connect").
    virtual void ShowCameraLinkSetupDialog(QWidget* parent) = 0;
    // Drops the current document's live supply (command "Disconnect").
    virtual void Disconnect() = 0;

    // The states of the commands on the current document's live supply (all false without one).
    struct SupplyCommandState
    {
        bool holdEnabled = false;
        bool held = false; // "Resume" rather than "Hold"
        bool startStopEnabled = false;
        bool running = false; // "Stop" rather than "Start"
        bool controlsEnabled = false;
        bool changeEnabled = false;
    };
    virtual SupplyCommandState GetSupplyCommandState() const { return {}; }
    // Commands on the current document's live supply; nothing without one.
    virtual void StartStop(QWidget* /*parent*/) {}
    virtual void HoldResume() {}
    virtual void ShowCameraControls(QWidget* /*parent*/) {}
    virtual void ChangeParameters(QWidget* /*parent*/) {}

    static void Register(LiveAcquisitionService* service);
    static void Unregister(const LiveAcquisitionService* service);
    static LiveAcquisitionService* Get();
};

} // namespace tessaro
