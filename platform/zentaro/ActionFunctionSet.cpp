/*
 * Answers questions about a whole set by walking its functions through the virtual Count and
 * GetFunction, so it works for any kind of set. Activate uses the combined traits to decide which
 * devices must be given.
 */
#include "platform/zentaro/ActionFunctionSet.h"

#include <algorithm>

namespace tessaro {

int ActionFunctionSet::Find(const CString& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (IsSameActionFunction(GetFunction(i)->GetName(), name))
            return i;
    return -1;
}

// One shared bit is enough: a query of 6 finds a function whose traits are 2.
bool ActionFunctionSet::CheckTraitPresent(int traits) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetFunction(i)->GetTraits() & traits)
            return true;
    return false;
}

double ActionFunctionSet::GetMaxPastMeasurementTime() const
{
    double longest = 0.0;
    for (int i = 0; i < Count(); ++i)
        longest = std::max(longest, GetFunction(i)->GetMaxPastMeasurementTime());
    return longest;
}

void ActionFunctionSet::Activate(const ActionIO& io)
{
    // Throws before the devices are stored, so a failed activation keeps the previous ones.
    CheckActionIO(io,
                  {CheckTraitPresent(ActionFunction::TraitDAQ),
                   CheckTraitPresent(ActionFunction::TraitPanTilt),
                   CheckTraitPresent(ActionFunction::TraitPython)},
                  "The automation functions");
    m_io = io;
}

} // namespace tessaro
