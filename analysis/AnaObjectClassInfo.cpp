#include "analysis/AnaObjectClassInfo.h"

#include "analysis/AnaObject.h"

#include <QtGlobal>

#include <array>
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

// The kind keys of the kind table, by kind id (0, 7 and 21 have none).
constexpr std::array<const char*, 24> kKindKeys = {
    "",
    "point",
    "profile_cross",
    "profile_line",
    "profile_polyline",
    "profile_horizontal",
    "profile_vertical",
    "",
    "histogram_rect",
    "histogram_ellipse",
    "histogram_circle",
    "histogram_polygon",
    "ruler",
    "ruler_horizontal",
    "ruler_vertical",
    "measure_line",
    "measure_angle",
    "draw_arrow",
    "draw_rect",
    "draw_ellipse",
    "draw_text",
    "",
    "label",
    "reference",
};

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

CString GetAnaObjectKindKey(int kind)
{
    if (kind < 0 || kind >= int(kKindKeys.size()))
        return CString();
    return CString(kKindKeys[std::size_t(kind)]);
}

int GetAnaObjectKindFromKey(const CString& key)
{
    if (key.IsEmpty())
        return 0;
    for (std::size_t kind = 0; kind < kKindKeys.size(); ++kind)
        if (key == kKindKeys[kind])
            return int(kind);
    return 0;
}

} // namespace tessaro
