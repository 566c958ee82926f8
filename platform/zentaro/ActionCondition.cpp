/*
 * Gives conditions their fallback behaviour: options are read and skipped to the end of the block,
 * and the display text falls back to DescribeOptions when no description is set.
 */
#include "platform/zentaro/ActionCondition.h"

#include "platform/dravune/IIStream.h"

namespace tessaro {

void ActionCondition::LoadOptions(IIStream& in)
{
    CString key;
    while (in.ReadKey(key))
        in.SkipValue();
}

CString ActionCondition::GetDisplayDescription(const ThermoProbeNameConverter& converter) const
{
    return GetDescription().IsEmpty() ? DescribeOptions(converter) : GetDescription();
}

CString ActionCondition::DescribeOptions(const ThermoProbeNameConverter&) const
{
    return CString();
}

} // namespace tessaro
