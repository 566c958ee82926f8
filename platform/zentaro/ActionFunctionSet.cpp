#include "platform/zentaro/ActionFunctionSet.h"

#include "platform/framework/Exceptions.h"

#include <algorithm>

namespace tessaro {

int ActionFunctionSet::Find(const CString& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (IsSameActionFunction(GetFunction(i)->GetName(), name))
            return i;
    return -1;
}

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
    if (CheckTraitPresent(ActionFunction::TraitDAQ) && !io.daqPool)
        throw CCustomException("The automation functions read DAQ inputs, but no DAQ device is set up.");
    if (CheckTraitPresent(ActionFunction::TraitPanTilt) && !io.panTilt)
        throw CCustomException("The automation functions use the pan-tilt device, but none is set up.");
    if (CheckTraitPresent(ActionFunction::TraitPython) && !io.python)
        throw CCustomException("The automation functions run Python, but Python is not available.");
    m_io = io;
}

} // namespace tessaro
