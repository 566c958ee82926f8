#pragma once
// The class registry of the analysis objects. Every object class is known through a class
// record (AnaObjectClassInfo) that names its kind key (the word stored in files), its kind id and
// the predicate of the objects that share its numbering; the record creates objects of its class.
//
// Each class registers one static record per kind next to its code:
//
//     static AnaObjectClassInfoImpl<AnaHistObj> s_rect("histogram_rect", 8, IsAreaObject);
//
// The registry is looked up by kind key (case-sensitive) and by kind id. Like every registry of
// the program it is built on first use (static initialisers register before main), refuses a
// second record for a taken key or kind (logged), and is read-only once the program runs.
#include "platform/dravune/KeyedRegistry.h"
#include "platform/framework/CString.h"

#include <memory>
#include <utility>
#include <vector>

namespace tessaro {

class AnaObject;
class AnaObjectOwner;

class AnaObjectClassInfo
{
public:
    using Predicate = bool (*)(const AnaObject*);

    virtual ~AnaObjectClassInfo() = default;
    // The kind key of the class.
    virtual CString GetName() const = 0;
    virtual int GetKind() const = 0;
    // Selects the objects that share this class's numbering (the first free index); may be null.
    virtual Predicate GetPredicate() const = 0;
    // A new object of the class for the owner, with the index (-1: numbered when added); null
    // when the record creates nothing.
    virtual std::unique_ptr<AnaObject> Create(AnaObjectOwner* owner, int index) const = 0;
};

// Registry. Register: false (logged) when the key or the kind is taken or empty; nothing changes then.
bool RegisterAnaObjectClass(const AnaObjectClassInfo& info);
// Removes the record (a no-op when it is not the registered one of its key).
void UnregisterAnaObjectClass(const AnaObjectClassInfo& info);
const AnaObjectClassInfo* FindAnaObjectClass(const CString& key);
const AnaObjectClassInfo* FindAnaObjectClassByKind(int kind);
// The registered record, or the default record (empty name, kind 0, no predicate, creates nothing).
const AnaObjectClassInfo& GetAnaObjectClassByKind(int kind);
// Every registered kind key, in key order.
std::vector<CString> GetAnaObjectClassKeys();
// Every registered kind id, ascending.
std::vector<int> GetAnaObjectClassKinds();

// The kind vocabulary (analysis/AnaObjectKind.h holds the rest of it): the kind key of a kind id
// ("point", "histogram_rect", ...; "None" for kinds without a key) and the kind id of a key
// (case-sensitive; 0 when none).
CString GetAnaObjectKindKey(int kind);
int GetAnaObjectKindFromKey(const CString& key);

// The record of one kind of class Class, which has a constructor
// Class(const AnaObjectClassInfo&, AnaObjectOwner*, int index). Registers itself when
// constructed and leaves the registry when destroyed.
template <class Class>
class AnaObjectClassInfoImpl final : public AnaObjectClassInfo
{
public:
    AnaObjectClassInfoImpl(CString name, int kind, Predicate predicate)
        : m_name(std::move(name)), m_kind(kind), m_predicate(predicate)
    {
        m_registered = RegisterAnaObjectClass(*this);
    }
    ~AnaObjectClassInfoImpl() override
    {
        if (m_registered)
            UnregisterAnaObjectClass(*this);
    }
    AnaObjectClassInfoImpl(const AnaObjectClassInfoImpl&) = delete;
    AnaObjectClassInfoImpl& operator=(const AnaObjectClassInfoImpl&) = delete;

    CString GetName() const override { return m_name; }
    int GetKind() const override { return m_kind; }
    Predicate GetPredicate() const override { return m_predicate; }
    std::unique_ptr<AnaObject> Create(AnaObjectOwner* owner, int index) const override
    {
        return std::make_unique<Class>(*this, owner, index);
    }
    bool IsRegistered() const { return m_registered; }

private:
    CString m_name;
    int m_kind;
    Predicate m_predicate;
    bool m_registered = false;
};

} // namespace tessaro
