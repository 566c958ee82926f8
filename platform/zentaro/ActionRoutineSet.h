#pragma once
// ActionRoutineSet: the ordered action routines of a session. The action controller activates it
// when it starts, with the devices the routines need, and deactivates it when it stops.
//
// Activate checks that each device the routines' traits need is given (ActionIO: the pan-tilt
// device for trait 1, the Python interpreter for trait 2) and throws CCustomException naming the
// first missing one; then it activates every routine in order. When a routine refuses, the ones
// activated before it are deactivated again and its exception propagates: the set is either
// wholly active or not at all. Deactivate deactivates every routine.
//
// Reference counted. Changed, activated and deactivated on the user-interface thread; read on the
// frame worker thread only while active, and not changed then.
#include "platform/dravune/RefCount.h"
#include "platform/zentaro/ActionIO.h"
#include "platform/zentaro/ActionRoutine.h"

namespace tessaro {

class ActionRoutineSet : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    virtual int Count() const = 0;
    virtual ActionRoutine* GetRoutine(int index) const = 0;
    // Appends a routine; false when the set refuses it (none, or one it already holds).
    virtual bool Add(const CRefcountPtr<ActionRoutine>& routine) = 0;
    // Exchanges the places of two routines (indexes in range; nothing otherwise).
    virtual void Swap(int a, int b) = 0;
    virtual void Clear() = 0;

    // Whether a routine has any of the trait bits.
    bool CheckTraitPresent(int traits) const;
    void Activate(const ActionIO& io);
    void Deactivate();
};

} // namespace tessaro
