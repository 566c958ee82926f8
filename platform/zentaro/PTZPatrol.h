#pragma once
// PTZPatrol: a patrol of the pan-tilt head over its presets: the head moves to each preset in
// order and holds it for the dwell time, then moves on, round after round while it runs.
//
// Pan-tilt automation starts it while its condition is true and suspends it otherwise; the
// pan-tilt action sends it single commands; the automation panel shows where it stands. Every
// operation may be called from any thread (the frame worker, the user-interface thread) and
// returns at once: the moves are the shared ThreadSafePTZDevice's. Errors of moves are kept for
// AcknowledgeLastError instead of being thrown.
//
// PTZPatrolImpl is the implementation (how it rounds, holds and resumes is documented there);
// PTZPatrolImpl::Create makes the program's patrol on the shared device with PTZPatrolParameters.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

namespace tessaro {

struct PTZPatrolParameters
{
    // The seconds each preset is held; -1.0 holds each until the dwelling is broken.
    double dwellTime = 10.0;
};

class PTZPatrol : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // Moves to the named preset at once and dwells there; the round goes on from it.
    virtual void MoveToPreset(const CString& name) = 0;
    // The time to hold each preset from now on, in seconds; -1.0 holds the current preset until
    // the dwell time is set again or the dwelling is broken.
    virtual void SetDwellTime(double seconds) = 0;
    // Ends the current dwelling: the patrol moves on to the next preset at once.
    virtual void BreakDwelling() = 0;
    // Runs (or resumes) the patrol from the preset of that index in the round.
    virtual void Start(int presetIndex) = 0;
    // Stops patrolling after the current move; the head stays where it is.
    virtual void Suspend() = 0;
    virtual bool IsRunning() const = 0;
    // The text of the last error of a move, once: later calls give an empty text until a new
    // error occurs.
    virtual CString AcknowledgeLastError() = 0;
    // The preset held now (empty while moving) and the seconds of dwelling left there (negative
    // while held without end).
    virtual CString GetCurrentPreset() const = 0;
    virtual double GetRemainingDwellTime() const = 0;
};

} // namespace tessaro
