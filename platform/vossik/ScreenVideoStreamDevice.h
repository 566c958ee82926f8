#pragma once
// ScreenVideoStreamDevice: a stream device that captures a window of the program (the main
// window) at the device's frame rate, without the margins given (the window's caption and frame
// above its client area). The size is the window's less the margins when the device is made;
// later captures are scaled to it. A window that goes away leaves the last frame.
//
// User-interface thread: the capture runs from a timer of the device (Capture may be called by
// hand with a time of the caller's choice).
#include "platform/vossik/VideoStreamDevice.h"

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tessaro {

class ScreenVideoStreamDevice final : public VideoStreamDevice
{
public:
    // Throws CException without a visible window or when nothing is left inside the margins.
    ScreenVideoStreamDevice(QWidget* window, std::pair<int, int> frameTime, const QMargins& margins);
    ~ScreenVideoStreamDevice() override;

    int Width() const override { return m_size.width(); }
    int Height() const override { return m_size.height(); }
    std::pair<int, int> FrameTime() const override
    {
        return {m_grid.GetNumerator(), m_grid.GetDenominator()};
    }
    QDateTime GetFrame0TimeUTC() const override { return m_grid.GetStart(); }

    // Captures the window when a listener wants frames and the grid slot of the time has advanced.
    void Capture(const QDateTime& timeUtc);

private:
    QPointer<QWidget> m_window;
    const QMargins m_margins;
    const QSize m_size;
    RtspDeviceFrameTime m_grid;
    QTimer m_timer;
};

} // namespace tessaro
