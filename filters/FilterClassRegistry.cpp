/*
 * Forwards registration, removal and lookup of filter class descriptors to a single registry
 * shared by all callers.
 */
#include "filters/FilterClassRegistry.h"

#include "platform/dravune/KeyedRegistry.h"

namespace tessaro {

namespace {

// Built on first use: registrars run from static initialisers in any order.
KeyedRegistry<const AnaFilter::ClassInfo*>& FilterClasses()
{
    static KeyedRegistry<const AnaFilter::ClassInfo*> registry("Filter class");
    return registry;
}

} // namespace

bool RegisterFilterClass(const AnaFilter::ClassInfo& classInfo)
{
    // Only the address is stored, so the descriptor must outlive its entry.
    return FilterClasses().Add(classInfo.GetKey(), &classInfo);
}

void UnregisterFilterClass(const AnaFilter::ClassInfo& classInfo)
{
    // The address goes along so that a refused duplicate cannot remove the first descriptor's
    // entry.
    FilterClasses().Remove(classInfo.GetKey(), &classInfo);
}

const AnaFilter::ClassInfo* FindFilterClass(const CString& key)
{
    return FilterClasses().Find(key);
}

std::vector<CString> GetRegisteredFilterKeys()
{
    return FilterClasses().GetKeys();
}

} // namespace tessaro
