#pragma once
// RealtimeSupplyHealth: watches, while a live supply runs, whether every camera of its source
// still delivers new frames (a new camera time stamp on a frame the supply's worker has finished,
// drained by the user-interface thread or not). A camera silent for one frame period plus
// "NoFramesTimeoutMs" is lost: the loss is written to the event log and told to the supply's
// listeners (OnCameraLost), and every "CameraReconnectPeriodMs" the lost cameras are reconnected,
// but only when a listener allows it (OnQueryReconnect: the automation's camera auto-recover).
// When all cameras deliver again, OnCameraRestored. No loss is judged within
// "AfterCameraReconnectSettlePeriodMs" after the start or an attempt, nor while the camera pauses
// on purpose (imager event 4, at most 30 s, ended by event 5), nor while the user-interface thread
// is blocked (no idle tick within the last 200 ms).
//
// Settings: the per-instance section "Health" ("CheckPeriodMs" 1000, "NoFramesTimeoutMs" 2000,
// "CameraReconnectPeriodMs" 10000, "AfterCameraReconnectSettlePeriodMs" 5000; HealthConfig),
// read once.
// User-interface thread only (the check timer, the bus and the supply's drain all run there).
#include "app/AppMessageSubscriber.h"
#include "platform/dravune/CTickCounter.h"
#include "platform/zentaro/ThermoImageSource.h"

#include <cstdint>
#include <memory>
#include <vector>

class QTimer;

namespace tessaro {

class CThermo;
class RealtimeSupply;

class RealtimeSupplyHealth : public AppMessageSubscriber
{
public:
    static constexpr int SuspensionLimitMs = 30000;
    static constexpr int IdleLimitMs = 200;

    explicit RealtimeSupplyHealth(RealtimeSupply& supply);
    ~RealtimeSupplyHealth() override;
    RealtimeSupplyHealth(const RealtimeSupplyHealth&) = delete;
    RealtimeSupplyHealth& operator=(const RealtimeSupplyHealth&) = delete;

    // A raw frame drained by the supply.
    void OnFrame(CThermo& raw);
    bool IsHealthy() const { return !m_lossReported; }
    void OnAppMessage(const AppMessage& message) override;
    // Imager event 0: the source's reconnect parameters changed.
    void RefreshReconnectParameters();
    // Imager events 4 (true) and 5 (false).
    void Suspend(bool suspend);
    bool IsSuspended() const { return m_suspended; }

    // One check (the timer runs it); public for the timer callback and tests.
    void Check();
    // The lost cameras found by the last check, and those reported.
    const std::vector<ThermoImageSourceId>& GetLostCameras() const { return m_lost; }
    const std::vector<ThermoImageSourceId>& GetReportedCameras() const { return m_reported; }
    int GetCheckPeriodMs() const { return m_checkPeriodMs; }
    // Reads every stopwatch from another clock (a test's), counting again from its now.
    void SetTickSource(const TickSource& source);

private:
    struct Camera
    {
        ThermoImageSourceId id;
        std::int64_t lastStamp = 0;
        CTickCounter sinceStamp;
    };
    void OnTimer();
    void ReportLost(const std::vector<ThermoImageSourceId>& lost);
    void ReportRestored();
    void Reconnect(const std::vector<ThermoImageSourceId>& lost);
    void RefreshDocumentTitle();
    Camera* FindCamera(int index, const CString& name);

    RealtimeSupply& m_supply;
    double m_noFramesTimeout = 2.0; // seconds
    int m_cameraReconnectPeriodMs = 10000;
    int m_afterReconnectSettleMs = 5000;
    int m_checkPeriodMs = 1000;
    bool m_suspended = false;
    CTickCounter m_sinceSuspension;
    CTickCounter m_sinceIdle;
    std::unique_ptr<QTimer> m_timer;
    ThermoSourceParameters m_reconnectParameters;
    std::vector<Camera> m_cameras;
    std::vector<ThermoImageSourceId> m_lost;
    std::vector<ThermoImageSourceId> m_reported;
    CTickCounter m_sinceAttempt;
    CTickCounter m_sinceReport;
    bool m_lossReported = false;
};

} // namespace tessaro
