/*
 * Keeps action routines in a vector whose order is the index callers use.
 */
#include "automation/ProcessControlRoutineSet.h"

#include <algorithm>
#include <utility>

namespace tessaro {

ActionRoutine* ProcessControlRoutineSet::GetRoutine(int index) const
{
    return index >= 0 && index < Count() ? m_routines[std::size_t(index)].Get() : nullptr;
}

bool ProcessControlRoutineSet::Add(const CRefcountPtr<ActionRoutine>& routine)
{
    // The linear search keeps each routine unique, so an index names one routine only.
    if (!routine || std::find(m_routines.begin(), m_routines.end(), routine) != m_routines.end())
        return false;
    m_routines.push_back(routine);
    return true;
}

void ProcessControlRoutineSet::Swap(int a, int b)
{
    // One bad index leaves the whole order untouched.
    if (a < 0 || b < 0 || a >= Count() || b >= Count())
        return;
    std::swap(m_routines[std::size_t(a)], m_routines[std::size_t(b)]);
}

} // namespace tessaro
