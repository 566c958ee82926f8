#pragma once
// The processing mark of live frames. The live-frame worker selects some frames, at the
// processing rate, as processing frames and marks them through their automation state; every
// later stage (automation, recorders, trends, the document's sequence) asks IsProcessingFrame.
#include "platform/norvaly/CThermo.h"

namespace tessaro {

// True for a frame whose automation state carries the processing mark; false for null.
inline bool IsProcessingFrame(const CThermo* frame)
{
    return frame && frame->IsProcessingFrame();
}

// Gives the frame an automation state when it has none and sets its processing mark.
inline void MarkAsProcessingFrame(CThermo& frame)
{
    NorvalyAutomationState state = frame.GetAutomationState().value_or(NorvalyAutomationState{});
    state.processing = true;
    frame.SetAutomationState(state);
}

} // namespace tessaro
