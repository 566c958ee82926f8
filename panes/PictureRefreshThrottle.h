#pragma once
// PictureRefreshThrottle: lets a pane follow a stream of new pictures (a sequence playing, a live
// camera) at most once per interval without leaving the last picture unshown. A picture that
// arrives before the interval since the last refresh has passed is owed: a single-shot timer shows
// it once the interval has passed, unless the pane refreshed by itself in between. A stream that
// stops right after a refresh thus still gets its last picture shown.
// User-interface thread only.
#include "platform/dravune/CTickCounter.h"

#include <QTimer>

#include <cstdint>
#include <functional>

namespace tessaro {

class PictureRefreshThrottle
{
public:
    // `minimumMs`: the milliseconds that must have passed since the last refresh for a picture to
    // be shown at once. `refresh` shows the current picture; the pane tells Refreshed when it did.
    PictureRefreshThrottle(std::int64_t minimumMs, std::function<void()> refresh);
    PictureRefreshThrottle(const PictureRefreshThrottle&) = delete;
    PictureRefreshThrottle& operator=(const PictureRefreshThrottle&) = delete;

    // Reads the time from another source (a test's clock).
    void SetTickSource(const TickSource& ticks) { m_sinceRefresh.SetSource(ticks); }

    // A new picture: shown at once when the interval has passed, else owed.
    void PictureChanged();
    // The pane refreshed (for a picture or for any other reason): the interval counts from now and
    // nothing is owed any more.
    void Refreshed();
    // Nothing is owed any more (the pane let its document go).
    void Cancel();

    // Whether a picture waits to be shown, and whether the timer that shows it runs.
    bool IsOwed() const { return m_owed; }
    bool IsTimerArmed() const { return m_timer.isActive(); }
    // The timer's handler: shows an owed picture once the interval has passed (else waits on).
    void ShowOwed();

private:
    void ArmForRest();

    const std::int64_t m_minimumMs;
    const std::function<void()> m_refresh;
    CTickCounter m_sinceRefresh;
    QTimer m_timer;
    bool m_owed = false;
};

} // namespace tessaro
