#pragma once
// ActionRoutineSet: the ordered action routines of a session, in the order the user arranged them.
// It refuses a null routine and one it already holds. The action controller activates it when it
// starts, with the devices the routines need, and deactivates it when it stops.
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

#include <vector>

namespace tessaro {

class ActionRoutineSet final : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    int Count() const { return int(m_routines.size()); }
    // Null for an index out of range.
    ActionRoutine* GetRoutine(int index) const;
    // Appends a routine; false when the set refuses it (none, or one it already holds).
    bool Add(const CRefcountPtr<ActionRoutine>& routine);
    // Puts a routine in the place of the one at `index`; false (nothing changed) for an index out
    // of range, no routine, or one the set holds in another place.
    bool Replace(int index, const CRefcountPtr<ActionRoutine>& routine);
    // Takes out the routine at `index`; false for an index out of range.
    bool Remove(int index);
    // Exchanges the places of two routines (indexes in range; nothing otherwise).
    void Swap(int a, int b);
    void Clear() { m_routines.clear(); }

    // Whether a routine has any of the trait bits.
    bool CheckTraitPresent(int traits) const;
    void Activate(const ActionIO& io);
    void Deactivate();

private:
    std::vector<CRefcountPtr<ActionRoutine>> m_routines;
};

} // namespace tessaro
