#pragma once
// ImageAcquisitionAutoRecover: the camera part of the system-health monitor. It follows the live
// document's supply (ThermoDocRealtimeSupply) and answers the supply's camera watch
// (RealtimeSupplyHealth): a lost camera sets the event log's camera error bit 2 and runs the
// monitor's health check at once; every reconnect query is allowed (the only listener that does:
// without it lost cameras are reported but never reconnected) and sets the bit; when the cameras
// deliver again the bit is cleared and the check runs at once.
//
// Made by the monitor's start (clearing bit 2, logging "Image acquisition health monitor
// started."), ended by its stop ("... stopped."). The camera events come from the supply's watch
// on the user-interface thread.
#include "acquisition/ThermoDocRealtimeSupply.h"
#include "acquisition/ThermoDocRealtimeSupplyEventSink.h"

namespace tessaro {

class SystemHealthMonitor;
class ThermoDoc;

class ImageAcquisitionAutoRecover : public ThermoDocRealtimeSupplyEventSink
{
public:
    // The event log's error-state bit of the camera connection.
    static constexpr unsigned CameraConnectionErrorBit = 2;

    // Follows `document` (null: none) from now on.
    ImageAcquisitionAutoRecover(SystemHealthMonitor& monitor, ThermoDoc* document);
    ~ImageAcquisitionAutoRecover() override;
    ImageAcquisitionAutoRecover(const ImageAcquisitionAutoRecover&) = delete;
    ImageAcquisitionAutoRecover& operator=(const ImageAcquisitionAutoRecover&) = delete;

    // Whether the camera error bit is clear.
    bool IsCameraHealthy() const;
    int GetReconnectsAllowed() const { return m_reconnectsAllowed; }

    void OnCameraLost(RealtimeSupply* supply) override;
    void OnQueryReconnect(RealtimeSupply* supply, int* allow) override;
    void OnCameraRestored(RealtimeSupply* supply) override;

private:
    SystemHealthMonitor& m_monitor;
    ThermoDocRealtimeSupply m_link;
    int m_reconnectsAllowed = 0;
};

} // namespace tessaro
