/*
 * Turns the camera events of the followed supply into changes of one error bit in the monitor's
 * log. IsCameraHealthy reads that bit back, so this class holds no health state of its own.
 */
#include "devices/ImageAcquisitionAutoRecover.h"

#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "devices/SystemHealthMonitor.h"
#include "platform/dravune/CDateTime.h"

namespace tessaro {

ImageAcquisitionAutoRecover::ImageAcquisitionAutoRecover(SystemHealthMonitor& monitor, ThermoDoc* document)
    : m_monitor(monitor), m_link(*this)
{
    SystemLog& log = *m_monitor.GetServices().log;
    log.ClearErrorState(CameraConnectionErrorBit);
    log.Info(TranslateText("TA001852", "Image acquisition health monitor started."),
             CDateTime::GetUTCSystemTime());
    // Enabled last, so that a loss reported from here on sets the bit after the clearing above and
    // is not wiped by it.
    m_link.Enable(document);
}

ImageAcquisitionAutoRecover::~ImageAcquisitionAutoRecover()
{
    m_link.Disable();
    m_monitor.GetServices().log->Info(TranslateText("TA001853", "Image acquisition health monitor stopped."),
                                      CDateTime::GetUTCSystemTime());
}

bool ImageAcquisitionAutoRecover::IsCameraHealthy() const
{
    return (m_monitor.GetServices().log->GetErrorState() & CameraConnectionErrorBit) == 0;
}

void ImageAcquisitionAutoRecover::OnCameraLost(RealtimeSupply*)
{
    // Set before the check, so that IsCameraHealthy already answers false while the check runs.
    m_monitor.GetServices().log->SetErrorState(CameraConnectionErrorBit);
    m_monitor.RunHealthCheck();
}

void ImageAcquisitionAutoRecover::OnQueryReconnect(RealtimeSupply*, int* allow)
{
    if (allow)
        *allow = 1;
    // A query with a null `allow` is still counted and still sets the bit.
    ++m_reconnectsAllowed;
    m_monitor.GetServices().log->SetErrorState(CameraConnectionErrorBit);
}

void ImageAcquisitionAutoRecover::OnCameraRestored(RealtimeSupply*)
{
    m_monitor.GetServices().log->ClearErrorState(CameraConnectionErrorBit);
    m_monitor.RunHealthCheck();
}

} // namespace tessaro
