/*
 * Creates the emissivity or background source that a stored key calls for; both map keys lead to
 * the same class.
 */
#include "filters/IDynamicEA.h"

#include "filters/CDynamicEAByMap.h"
#include "filters/CDynamicEAByTemperature.h"

namespace tessaro {

bool DynamicEAFactory(const CString& key, IDynamicEAPtr& source)
{
    if (key == "emap" || key == "bmap")
        source = new CDynamicEAByMap();
    else if (key == CDynamicEmissivity::PersistKey)
        source = new CDynamicEAByTemperature();
    return bool(source);
}

} // namespace tessaro
