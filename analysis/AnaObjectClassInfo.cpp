#include "analysis/AnaObjectClassInfo.h"

#include "analysis/AnaObject.h"

#include <QtGlobal>

#include <map>
#include <mutex>

namespace tessaro {

namespace {

// The record of kinds without a class: creates nothing.
class DefaultClassInfo final : public AnaObjectClassInfo
{
public:
    CString GetName() const override { return CString(); }
    int GetKind() const override { return 0; }
    Predicate GetPredicate() const override { return nullptr; }
    std::unique_ptr<AnaObject> Create(AnaObjectOwner*, int) const override { return nullptr; }
};

// The key registry (KeyedRegistry) and, beside it, the records by kind id under their own mutex.
struct ClassRegistry
{
    KeyedRegistry<const AnaObjectClassInfo*> byKey{"Analysis object class"};
    std::mutex kindMutex; // guards byKind
    std::map<int, const AnaObjectClassInfo*> byKind;
};

ClassRegistry& Registry()
{
    static ClassRegistry registry;
    return registry;
}

} // namespace

bool RegisterAnaObjectClass(const AnaObjectClassInfo& info)
{
    ClassRegistry& registry = Registry();
    const int kind = info.GetKind();
    {
        std::scoped_lock lock(registry.kindMutex);
        if (kind <= 0 || registry.byKind.count(kind)) {
            qCritical("Analysis object kind %d is registered twice or invalid; refused", kind);
            return false;
        }
    }
    if (!registry.byKey.Add(info.GetName(), &info))
        return false;
    std::scoped_lock lock(registry.kindMutex);
    registry.byKind.emplace(kind, &info);
    return true;
}

void UnregisterAnaObjectClass(const AnaObjectClassInfo& info)
{
    ClassRegistry& registry = Registry();
    if (!registry.byKey.Remove(info.GetName(), &info))
        return;
    std::scoped_lock lock(registry.kindMutex);
    const auto found = registry.byKind.find(info.GetKind());
    if (found != registry.byKind.end() && found->second == &info)
        registry.byKind.erase(found);
}

const AnaObjectClassInfo* FindAnaObjectClass(const CString& key)
{
    return Registry().byKey.Find(key);
}

const AnaObjectClassInfo* FindAnaObjectClassByKind(int kind)
{
    ClassRegistry& registry = Registry();
    std::scoped_lock lock(registry.kindMutex);
    const auto found = registry.byKind.find(kind);
    return found == registry.byKind.end() ? nullptr : found->second;
}

const AnaObjectClassInfo& GetAnaObjectClassByKind(int kind)
{
    static const DefaultClassInfo defaultInfo;
    const AnaObjectClassInfo* info = FindAnaObjectClassByKind(kind);
    return info ? *info : defaultInfo;
}

std::vector<CString> GetAnaObjectClassKeys()
{
    return Registry().byKey.GetKeys();
}

} // namespace tessaro
