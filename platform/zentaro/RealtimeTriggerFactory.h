#pragma once
// RealtimeTriggerFactory: the real-time library's own trigger kinds, in this order:
//
// | index | id            | fires (while armed)                                                  |
// | 0     | "Instant"     | start: at once, inside Activate (Rearm included); stop: never, so a  |
// |       |               | recording runs until the recorder is stopped                         |
// | 1     | "Counter"     | stop only: at the N-th recorded frame after arming, once per arming; |
// |       |               | option "frames" N (1 .. MaxCounterFrames, 100 by default)            |
// | 2     | "ImageHeader" | at every frame whose header carries the marker flag                  |
// | 3     | "External"    | at the first frame at which a digital input of the DAQ pool (SetIO)  |
// |       |               | shows the chosen edge; options "port" (the input's name) and "edge"  |
// |       |               | (0 turns on, 1 turns off, 2 either)                                  |
//
// None is excluded from the recorders; a start "Counter" is not made (Create answers null), so the
// recorders' chooser keeps it out of the start list.
//
// "External": the first frame after arming at which the input can be read gives the value the edge
// is measured from, so an input that is already on when the trigger is armed does not fire it.
// While the pool's inputs are not ready the frames are passed over. A missing pool, a port the pool
// does not know or an input that fails to read is reported through OnTriggerError, once until a
// read succeeds again.
#include "platform/zentaro/ActionTriggerFactory.h"

namespace tessaro {

// The options of an "External" trigger.
struct ExternalTriggerSettings
{
    enum Edge : int
    {
        EdgeOn = 0,     // the input turns on
        EdgeOff = 1,    // the input turns off
        EdgeEither = 2, // the input changes
    };
    CString port; // a digital input's name (compared without case); empty until chosen
    Edge edge = EdgeOn;

    // Throws CCustomException naming the fault: a port name of at most
    // DAQDevicePool::MaxPortNameLength characters without control characters and a known edge.
    static void Check(const ExternalTriggerSettings& settings);
};

class RealtimeTriggerFactory final : public ActionTriggerFactory
{
public:
    enum Kind : int
    {
        KindInstant = 0,
        KindCounter = 1,
        KindImageHeader = 2,
        KindExternal = 3,
        KindCount = 4,
    };
    static constexpr int MaxCounterFrames = 1000000000;
    static constexpr int DefaultCounterFrames = 100;

    int GetCount() const override { return KindCount; }
    CRefcountPtr<ActionTrigger> Create(int index, bool start) const override;
    CString GetDisplayName(int index, bool start) const override;
    CString GetTriggerId(int index) const override;
    bool IsExcluded(int, int) const override { return false; }
};

} // namespace tessaro
