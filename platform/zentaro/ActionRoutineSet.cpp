#include "platform/zentaro/ActionRoutineSet.h"

namespace tessaro {

bool ActionRoutineSet::CheckTraitPresent(int traits) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetRoutine(i)->GetTraits() & traits)
            return true;
    return false;
}

void ActionRoutineSet::Activate(const ActionIO& io)
{
    CheckActionIO(io,
                  {false, CheckTraitPresent(ActionRoutine::TraitPanTilt),
                   CheckTraitPresent(ActionRoutine::TraitPython)},
                  "The action routines");
    int active = 0;
    try {
        for (; active < Count(); ++active)
            GetRoutine(active)->Activate(io);
    } catch (...) {
        while (active > 0)
            GetRoutine(--active)->Deactivate();
        throw;
    }
}

void ActionRoutineSet::Deactivate()
{
    for (int i = 0; i < Count(); ++i)
        GetRoutine(i)->Deactivate();
}

} // namespace tessaro
