/*
 * Grabs a widget on a timer and publishes the picture through SetFrame under its grid index. The
 * timer only prompts; Capture compares the slot of the time with the last frame's index, so ticks
 * within one slot yield a single frame.
 */
#include "platform/vossik/ScreenVideoStreamDevice.h"

#include "platform/framework/Exceptions.h"

#include <QPixmap>

#include <algorithm>

namespace tessaro {

namespace {

// Runs in the constructor's initializer list, so a missing or too small window throws before the
// timer exists.
QSize CaptureSize(const QWidget* window, const QMargins& margins)
{
    if (!window)
        throw CException("There is no window to capture.");
    const QSize size = window->size().shrunkBy(margins);
    if (size.width() < 2 || size.height() < 2)
        throw CException("The window to capture is too small.");
    return size;
}

} // namespace

ScreenVideoStreamDevice::ScreenVideoStreamDevice(QWidget* window, std::pair<int, int> frameTime,
                                                 const QMargins& margins)
    : m_window(window), m_margins(margins), m_size(CaptureSize(window, margins)),
      m_grid(frameTime.first, frameTime.second)
{
    // Whole milliseconds, rounded down: a frame time of 1/30 gives 33. The minimum of 1 keeps the
    // timer from firing without pause.
    const int interval = std::max(1, 1000 * m_grid.GetNumerator() / m_grid.GetDenominator());
    m_timer.setInterval(interval);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Capture(QDateTime::currentDateTimeUtc()); });
    m_timer.start();
}

ScreenVideoStreamDevice::~ScreenVideoStreamDevice() = default;

void ScreenVideoStreamDevice::Capture(const QDateTime& timeUtc)
{
    if (!m_window || !AreFramesWanted())
        return;
    const std::int64_t index = m_grid.FrameIndex(timeUtc);
    if (index < 0 || index <= GetFrameIndex())
        return;
    const QRect inside = m_window->rect().marginsRemoved(m_margins);
    QImage image = m_window->grab(inside).toImage();
    if (image.isNull())
        return;
    // The grab differs in size after the window was resized or on a screen with scaled pixels,
    // while Width and Height stay fixed.
    if (image.size() != m_size)
        image = image.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    SetFrame(std::make_shared<const QImage>(image.convertToFormat(QImage::Format_RGB32)), index);
}

} // namespace tessaro
