#pragma once
// NorvalyAutomationExtra: what automation attaches to a live frame through the frame's automation
// state (NorvalyAutomationState::extra): the list of action-routine executions still pending on
// that frame. The automation listeners fill it on the worker thread while the frame passes
// through; afterwards the frame moves to the user-interface thread through the worker's queue
// (whose mutex orders the two), so the list is used by one thread at a time.
//
// HasPendingActions and HasPendingActionReady are what live acquisition asks of a frame.
#include "acquisition/CalvetroActionRoutineExe.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NorvalyAutomationState.h"

#include <memory>
#include <vector>

namespace tessaro {

class NorvalyAutomationExtra : public NorvalyAutomationExtraData
{
public:
    std::vector<CalvetroActionRoutineExePtr> pendingActions;

    // The frame's record, or null when the frame has no automation state or its extra data is
    // not of this kind.
    static NorvalyAutomationExtra* Of(const CThermo* frame);
    // The frame's record, created (with an automation state when needed) when it has none.
    static NorvalyAutomationExtra& Ensure(CThermo& frame);
};

// True when the frame carries at least one pending action-routine execution.
bool HasPendingActions(const CThermo* frame);
// True when one of the frame's pending executions is ready at the pass.
bool HasPendingActionReady(const CThermo* frame, int pass);

} // namespace tessaro
