/*
 * Keeps an ordered list that holds no routine twice and switches its routines on and off together.
 * Indexes are positions, so Remove and Swap change which routine an index means. Deactivate walks
 * the list as it is then, so the list has to stay unchanged from Activate until that call.
 */
#include "platform/zentaro/ActionRoutineSet.h"

#include <algorithm>
#include <utility>

namespace tessaro {

ActionRoutine* ActionRoutineSet::GetRoutine(int index) const
{
    return index >= 0 && index < Count() ? m_routines[std::size_t(index)].Get() : nullptr;
}

bool ActionRoutineSet::Add(const CRefcountPtr<ActionRoutine>& routine)
{
    if (!routine || std::find(m_routines.begin(), m_routines.end(), routine) != m_routines.end())
        return false;
    m_routines.push_back(routine);
    return true;
}

bool ActionRoutineSet::Replace(int index, const CRefcountPtr<ActionRoutine>& routine)
{
    if (!routine || index < 0 || index >= Count())
        return false;
    const auto held = std::find(m_routines.begin(), m_routines.end(), routine);
    // A routine may replace itself: in a set A, B, C, Replace(1, B) succeeds, while Replace(1, C)
    // is refused, as C would stand twice.
    if (held != m_routines.end() && held != m_routines.begin() + index)
        return false;
    m_routines[std::size_t(index)] = routine;
    return true;
}

bool ActionRoutineSet::Remove(int index)
{
    if (index < 0 || index >= Count())
        return false;
    m_routines.erase(m_routines.begin() + index);
    return true;
}

void ActionRoutineSet::Swap(int a, int b)
{
    if (a < 0 || b < 0 || a >= Count() || b >= Count())
        return;
    std::swap(m_routines[std::size_t(a)], m_routines[std::size_t(b)]);
}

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
        // active counts only routines whose Activate returned: if the one at index 2 throws, 1 and
        // then 0 are deactivated, but not 2.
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
