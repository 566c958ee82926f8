#pragma once
// PTZPatrolImpl: the patrol of a pan-tilt head. The round is the head's presets in its order,
// learnt when the patrol is made (and again when it finds none); every operation locks, so any
// thread may call it, and none waits for the head: the device is the shared ThreadSafePTZDevice,
// whose moves are queued.
//
// How it goes:
// - A patrol is made suspended and stands nowhere. Start(index) runs it from that preset of the
//   round (an index outside the round starts at the first): the head moves there, holds it for
//   the dwell time, then moves on to the next preset, after the last to the first. Start while
//   running changes nothing, so repeated starts do not restart the round. Starting at the preset
//   the patrol already stands at (or moves to) sends no new move; the dwelling counts anew.
// - A move ends when the head reports standing at its preset, or when the device reports an error
//   (ThreadSafePTZDevice::AcknowledgeLastError, or the exception of a device that moves at once);
//   the error is kept for AcknowledgeLastError and the patrol dwells as if it were there, so one
//   broken preset does not stop the round and a failing head is not asked without pause.
// - SetDwellTime counts the current dwelling anew from the call with the new time; a negative
//   time holds every preset until the time is set again or BreakDwelling. NaN is ignored.
// - BreakDwelling moves on at once while running and dwelling; otherwise it does nothing.
// - Suspend stops the round: a move under way ends, and the head then stays there.
// - MoveToPreset moves to a preset of the round at once, running or not; the round goes on from
//   it when it runs. A name outside the round is kept as an error.
// - GetCurrentPreset: the preset reached, empty while moving or after a failed move (before the
//   first move: the device's own answer). GetRemainingDwellTime: seconds left while running and
//   dwelling, -1.0 while held without end, 0 otherwise.
//
// Time comes from the clock given (seconds, never going back) and advances only in Tick: the
// program's patrol (Create) ticks itself ten times a second on the steady clock; tests make the
// patrol with a clock of their own and call Tick.
#include "platform/zentaro/PTZDevice.h"
#include "platform/zentaro/PTZPatrol.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tessaro {

class ThreadSafePTZDevice;

class PTZPatrolImpl final : public PTZPatrol
{
public:
    using Clock = std::function<double()>;

    // A suspended patrol over `device` (not null), ticked by the caller.
    PTZPatrolImpl(CRefcountPtr<PTZDevice> device, const PTZPatrolParameters& parameters, Clock clock);
    ~PTZPatrolImpl() override;

    PTZPatrolImpl(const PTZPatrolImpl&) = delete;
    PTZPatrolImpl& operator=(const PTZPatrolImpl&) = delete;

    // The program's patrol: suspended, on the steady clock, ticking itself on a thread of its own
    // until it is destroyed.
    static CRefcountPtr<PTZPatrol> Create(CRefcountPtr<PTZDevice> device,
                                          const PTZPatrolParameters& parameters);

    // Brings the patrol to the clock's time: takes the device's error, notices an ended move,
    // moves on when the dwelling's time is over.
    void Tick();

    void MoveToPreset(const CString& name) override;
    void SetDwellTime(double seconds) override;
    void BreakDwelling() override;
    void Start(int presetIndex) override;
    void Suspend() override;
    bool IsRunning() const override;
    CString AcknowledgeLastError() override;
    CString GetCurrentPreset() const override;
    double GetRemainingDwellTime() const override;

private:
    enum class Phase
    {
        Nowhere,
        Moving,
        Dwelling,
    };

    // The following run with m_mutex held.
    void LearnPresets();
    void IssueMove(int index);
    void BeginDwelling(bool reached);
    void StartTicking(double interval);

    const CRefcountPtr<PTZDevice> m_device;
    ThreadSafePTZDevice* const m_sharedDevice; // the device as the thread-safe wrapper, or null
    const Clock m_clock;

    mutable std::mutex m_mutex;
    std::vector<CString> m_presets;
    double m_dwellTime;
    bool m_running = false;
    Phase m_phase = Phase::Nowhere;
    int m_index = -1; // the round's preset moved to or dwelt at
    bool m_reached = false;
    double m_dwellEnd = 0.0;
    CString m_lastError;

    std::condition_variable m_tickerWake;
    bool m_tickerStop = false;
    std::thread m_ticker;
};

} // namespace tessaro
