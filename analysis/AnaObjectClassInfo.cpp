/*
 * Keeps the class records in two tables, one by kind key and one by kind id, that must stay in
 * step. AnaObjectClassInfoImpl registers a record in its constructor and withdraws it in its
 * destructor, and the lookups read one table or the other. The tables hold plain pointers, so a
 * record must stay alive while it is entered.
 */
#include "analysis/AnaObjectClassInfo.h"

#include "analysis/AnaObject.h"

#include <QtGlobal>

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

// The records by kind key and by kind id: one record is entered in both or in neither.
KeyedRegistry<const AnaObjectClassInfo*>& ByKey()
{
    // Being built inside the first registering record's constructor, the table is finished before
    // that static record is, and so is destroyed after it.
    static KeyedRegistry<const AnaObjectClassInfo*> registry("Analysis object class");
    return registry;
}

KeyedRegistry<const AnaObjectClassInfo*, int>& ByKind()
{
    static KeyedRegistry<const AnaObjectClassInfo*, int> registry("Analysis object kind");
    return registry;
}

} // namespace

bool RegisterAnaObjectClass(const AnaObjectClassInfo& info)
{
    const int kind = info.GetKind();
    if (kind <= 0) {
        qCritical("Analysis object kind %d is invalid; refused", kind);
        return false;
    }
    if (!ByKind().Add(kind, &info))
        return false;
    if (ByKey().Add(info.GetName(), &info))
        return true;
    // The key was refused, so the kind entry just made is undone; otherwise the kind would find a
    // record its key does not.
    ByKind().Remove(kind, &info);
    return false;
}

void UnregisterAnaObjectClass(const AnaObjectClassInfo& info)
{
    // The key table decides: a record that is not the one entered under its key leaves the kind
    // table untouched.
    if (ByKey().Remove(info.GetName(), &info))
        ByKind().Remove(info.GetKind(), &info);
}

const AnaObjectClassInfo* FindAnaObjectClass(const CString& key)
{
    return ByKey().Find(key);
}

const AnaObjectClassInfo* FindAnaObjectClassByKind(int kind)
{
    return ByKind().Find(kind);
}

const AnaObjectClassInfo& GetAnaObjectClassByKind(int kind)
{
    static const DefaultClassInfo defaultInfo;
    const AnaObjectClassInfo* info = FindAnaObjectClassByKind(kind);
    return info ? *info : defaultInfo;
}

std::vector<CString> GetAnaObjectClassKeys()
{
    return ByKey().GetKeys();
}

std::vector<int> GetAnaObjectClassKinds()
{
    return ByKind().GetKeys();
}

} // namespace tessaro
