#pragma once
// ImageAcquisitionAutoRecover: the camera auto-recover of the system-health monitor. It follows
// the live document's supply (ThermoDocRealtimeSupply) and answers the acquisition health watch:
// on a lost camera it sets the event log's camera-connection error bit, it allows every reconnect
// attempt (the only listener that does), and it clears the bit when the cameras deliver again.
// The health monitor owns one while automation mode runs; without it, lost cameras are reported
// but never reconnected. User-interface thread only.
#include "acquisition/ThermoDocRealtimeSupply.h"
#include "acquisition/ThermoDocRealtimeSupplyEventSink.h"

#include <cstdint>

namespace tessaro {

class ThermoDoc;

class ImageAcquisitionAutoRecover : public ThermoDocRealtimeSupplyEventSink
{
public:
    // The event log's error-state bit of the camera connection.
    static constexpr std::uint32_t CameraConnectionErrorBit = 2;

    ImageAcquisitionAutoRecover();
    ~ImageAcquisitionAutoRecover() override;
    ImageAcquisitionAutoRecover(const ImageAcquisitionAutoRecover&) = delete;
    ImageAcquisitionAutoRecover& operator=(const ImageAcquisitionAutoRecover&) = delete;

    // Follows the live document from now (attaching at once to the document's supply, if any).
    void Start(ThermoDoc* document);
    void Stop();
    bool IsCameraLost() const { return m_cameraLost; }
    int GetReconnectsAllowed() const { return m_reconnectsAllowed; }

    void OnCameraLost(RealtimeSupply* supply) override;
    void OnQueryReconnect(RealtimeSupply* supply, int* allow) override;
    void OnCameraRestored(RealtimeSupply* supply) override;

private:
    ThermoDocRealtimeSupply m_link;
    bool m_cameraLost = false;
    int m_reconnectsAllowed = 0;
};

} // namespace tessaro
