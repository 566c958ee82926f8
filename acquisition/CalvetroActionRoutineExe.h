#pragma once
// CalvetroActionRoutineExe: one execution of an automation action routine that a condition
// triggered on a live processing frame (an e-mail, a snapshot, an image subtraction, ...). The
// action-routine controller makes one per firing on the frame worker thread, gives it every pass
// of that frame that it lives through, and keeps the ones ready at pass 2 on the frame (its
// NorvalyAutomationExtra), which carries them to the user-interface thread: there they run when the
// frame is delivered to the live document. Live acquisition asks the frame's executions whether one
// is ready, so that such frames are never dropped from a full queue and are shown and measured even
// while the picture is held.
//
// A concrete execution keeps a counted reference to the session it was made for. Reference
// counted; IsReady answers the same on any thread once the execution is made.
#include "platform/zentaro/ActionRoutineExe.h"

namespace tessaro {

class CThermo;
class RealtimeSupply;
class ThermoDoc;

class CalvetroActionRoutineExe : public ActionRoutineExe
{
public:
    // Whether the execution is to run when its frame is delivered (the controller asks with mode 1
    // at pass 2; the display rule asks with mode 2 whether the frame must be shown and measured).
    virtual bool IsReady(int mode) const = 0;
    // Frame worker: each pass (0, 1, 2) of the frame the execution lives through; work on the frame
    // itself happens here.
    virtual void OnProcessFramePass(int pass, RealtimeSupply* source, CThermo* frame) = 0;
    // User-interface thread: the deferred part, run when the frame reaches the live document.
    virtual void Run(RealtimeSupply* source, ThermoDoc* document, CThermo* frame) = 0;

protected:
    ~CalvetroActionRoutineExe() override = default;
};

using CalvetroActionRoutineExePtr = CRefcountPtr<CalvetroActionRoutineExe>;

} // namespace tessaro
