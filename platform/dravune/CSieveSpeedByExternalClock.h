#pragma once
// CSieveSpeedByExternalClock: thins a stream of events to a target speed (events per second) by
// the events' own clock, not by the time they are handled: the live-frame worker gives each frame's
// acquisition time, so a frame that waited in a queue is judged by when it was taken.
//
// The first event after OnStart passes; after that an event passes when at least one period
// (1 / target speed) has elapsed on the external clock since the previous due time, with a
// tolerance of half the latest incoming interval, so that a camera's small jitter does not let
// every second due frame slip to the next one. Due times advance by whole periods (the average
// rate is kept); when the stream falls more than a period behind, the schedule restarts from the
// passing event. A target speed of 0 or less passes every event. One thread at a time.
#include "platform/dravune/CDateTime.h"

namespace tessaro {

class CSieveSpeedByExternalClock
{
public:
    // Events per second; 0 or less: no thinning.
    void SetTargetSpeed(double eventsPerSecond) { m_speed = eventsPerSecond; }
    double GetTargetSpeed() const { return m_speed; }
    // Starts anew: the next event passes.
    void OnStart();
    // Sets skip to 1 for an event that does not pass (a skip already set by the caller is kept).
    void OnEvent(int& skip, const CDateTime& time);

private:
    double m_speed = 0.0;
    bool m_started = false;
    double m_nextDue = 0.0;      // seconds on the external clock
    double m_lastEvent = 0.0;    // the previous event's time, seconds
    double m_lastInterval = 0.0; // the latest incoming interval, seconds
    bool m_haveLastEvent = false;
};

} // namespace tessaro
