/*
 * Asks the kinds for their identifiers in index order, so of duplicates the lowest index wins.
 */
#include "platform/zentaro/ActionTriggerFactory.h"

namespace tessaro {

int ActionTriggerFactory::FindTriggerId(const CString& id) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetTriggerId(i) == id)
            return i;
    return -1;
}

} // namespace tessaro
