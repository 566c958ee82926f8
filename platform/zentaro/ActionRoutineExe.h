#pragma once
// ActionRoutineExe: one execution of an action routine, made when its trigger condition fires on a
// processing frame. The program's execution classes add the frame passes they work in and the
// deferred run on the user-interface thread; the engine only carries them, by counted reference,
// from the frame worker thread (where they are made) to the user-interface thread (where they
// run when the frame is delivered) inside the frame's automation state. An execution that is never
// run (its frame was dropped) is released without running: it holds nothing that must be undone.
#include "platform/dravune/RefCount.h"

namespace tessaro {

class ActionRoutineExe : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    ~ActionRoutineExe() override = default;
};

} // namespace tessaro
