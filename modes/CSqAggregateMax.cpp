/*
 * Supplies the maximum aggregate's translated name, new instances and one shared class info; the
 * combining itself comes from the base class.
 */
#include "modes/CSqAggregateMax.h"

#include "app/SharedHelpers.h"

namespace tessaro {

CString CSqAggregateMax::ClassInfo::GetName() const
{
    return TranslateText("S0196", "Maximum");
}

CRefcountPtr<CSqAggregate> CSqAggregateMax::ClassInfo::Create() const
{
    return CRefcountPtr<CSqAggregate>(new CSqAggregateMax());
}

const CSqAggregateMax::ClassInfo& CSqAggregateMax::GetClassInfo()
{
    // Built on the first call, then shared.
    static const ClassInfo info;
    return info;
}

} // namespace tessaro
