#pragma once
// RealtimeTriggerFactory: the real-time library's own trigger kinds, in this order:
//
// | index | id            | fires (at the frame pass 0 of an armed trigger)                      |
// | 0     | "Instant"     | at the first processing frame after arming, once per arming         |
// | 1     | "Counter"     | at the N-th processing frame after arming, once per arming; option  |
// |       |               | "frames" N (1 .. MaxCounterFrames, 100 by default)                   |
// | 2     | "ImageHeader" | at every frame whose header carries the marker flag                  |
// | 3     | "External"    | at the first processing frame after RaiseExternalTrigger was called  |
// |       |               | while it was armed (a signal from outside the frame stream)          |
//
// None is excluded from the recorders; the recorders' chooser itself keeps "Counter" out of the
// start list. Frames are counted and looked at in pass 0 only, so a frame counts once however many
// passes it goes through.
#include "platform/zentaro/ActionTriggerFactory.h"

namespace tessaro {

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

    // Raises the external signal: every "External" trigger armed now fires at its next processing
    // frame. Any thread.
    static void RaiseExternalTrigger();
};

} // namespace tessaro
