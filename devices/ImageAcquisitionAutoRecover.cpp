#include "devices/ImageAcquisitionAutoRecover.h"

#include "app/SystemLog.h"

namespace tessaro {

ImageAcquisitionAutoRecover::ImageAcquisitionAutoRecover() : m_link(*this) {}

ImageAcquisitionAutoRecover::~ImageAcquisitionAutoRecover()
{
    Stop();
}

void ImageAcquisitionAutoRecover::Start(ThermoDoc* document)
{
    m_link.Enable(document);
}

void ImageAcquisitionAutoRecover::Stop()
{
    m_link.Disable();
    if (m_cameraLost) {
        m_cameraLost = false;
        SystemLog::Instance().ClearErrorState(CameraConnectionErrorBit);
    }
}

void ImageAcquisitionAutoRecover::OnCameraLost(RealtimeSupply*)
{
    m_cameraLost = true;
    SystemLog::Instance().SetErrorState(CameraConnectionErrorBit);
}

void ImageAcquisitionAutoRecover::OnQueryReconnect(RealtimeSupply*, int* allow)
{
    if (allow)
        *allow = 1;
    ++m_reconnectsAllowed;
    SystemLog::Instance().SetErrorState(CameraConnectionErrorBit);
}

void ImageAcquisitionAutoRecover::OnCameraRestored(RealtimeSupply*)
{
    m_cameraLost = false;
    SystemLog::Instance().ClearErrorState(CameraConnectionErrorBit);
}

} // namespace tessaro
