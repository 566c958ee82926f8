/*
 * Supplies the minimum aggregate's translated name, new instances and one shared class info; the
 * combining itself comes from the base class.
 */
#include "modes/CSqAggregateMin.h"

#include "app/SharedHelpers.h"

namespace tessaro {

CString CSqAggregateMin::ClassInfo::GetName() const
{
    return TranslateText("S0194", "Minimum");
}

CRefcountPtr<CSqAggregate> CSqAggregateMin::ClassInfo::Create() const
{
    return CRefcountPtr<CSqAggregate>(new CSqAggregateMin());
}

const CSqAggregateMin::ClassInfo& CSqAggregateMin::GetClassInfo()
{
    // Built on the first call, then shared.
    static const ClassInfo info;
    return info;
}

} // namespace tessaro
