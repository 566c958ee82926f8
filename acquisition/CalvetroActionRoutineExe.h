#pragma once
// CalvetroActionRoutineExe: one pending execution of an automation action routine that a
// condition triggered on a live frame (an e-mail, a snapshot, an image subtraction, ...). The
// action-routine controller of automation makes them and attaches them to the frame's
// NorvalyAutomationExtra; live acquisition only asks whether a frame carries any and whether one
// is ready at a pass, so that such frames are never dropped from a full queue and are shown and
// measured even while the picture is held.
//
// Readiness by routine kind: e-mail and snapshot at passes 1 and 2, image subtraction at pass 1,
// other kinds at no pass. It is the engine's execution (ActionRoutineExe), which the engine carries
// from the frame worker to the user-interface thread. Reference counted; the routine fields are
// set before the execution is attached to a frame and read-only afterwards, so any thread may ask.
#include "platform/zentaro/ActionRoutineExe.h"

namespace tessaro {

class CalvetroActionRoutineExe : public ActionRoutineExe
{
public:
    enum RoutineKind : int
    {
        RoutineEMail = 0,
        RoutineSnapshot = 1,
        RoutineImageSubtraction = 2,
        RoutinePanTilt = 3,
        RoutinePython = 4,
    };

    explicit CalvetroActionRoutineExe(int routineKind) : m_kind(routineKind) {}

    int GetRoutineKind() const { return m_kind; }
    // Whether the execution is ready at the pass (0, 1 or 2) of the worker's frame passes.
    virtual bool IsReady(int pass) const;

protected:
    ~CalvetroActionRoutineExe() override = default;

private:
    int m_kind;
};

using CalvetroActionRoutineExePtr = CRefcountPtr<CalvetroActionRoutineExe>;

} // namespace tessaro
