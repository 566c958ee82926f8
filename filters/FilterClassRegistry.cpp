#include "filters/FilterClassRegistry.h"

#include <map>
#include <mutex>

namespace tessaro {

namespace {

struct Registry
{
    std::mutex mutex; // guards classes
    std::map<CString, const AnaFilter::ClassInfo*> classes;
};

// Built on first use: registrars run from static initialisers in any order.
Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

void RegisterFilterClass(const AnaFilter::ClassInfo& classInfo)
{
    Registry& registry = TheRegistry();
    std::scoped_lock lock(registry.mutex);
    registry.classes[classInfo.GetKey()] = &classInfo;
}

void UnregisterFilterClass(const AnaFilter::ClassInfo& classInfo)
{
    Registry& registry = TheRegistry();
    std::scoped_lock lock(registry.mutex);
    const auto found = registry.classes.find(classInfo.GetKey());
    if (found != registry.classes.end() && found->second == &classInfo)
        registry.classes.erase(found);
}

const AnaFilter::ClassInfo* FindFilterClass(const CString& key)
{
    Registry& registry = TheRegistry();
    std::scoped_lock lock(registry.mutex);
    const auto found = registry.classes.find(key);
    return found == registry.classes.end() ? nullptr : found->second;
}

std::vector<CString> GetRegisteredFilterKeys()
{
    Registry& registry = TheRegistry();
    std::scoped_lock lock(registry.mutex);
    std::vector<CString> keys;
    keys.reserve(registry.classes.size());
    for (const auto& entry : registry.classes)
        keys.push_back(entry.first);
    return keys;
}

} // namespace tessaro
