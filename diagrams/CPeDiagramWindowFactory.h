#pragma once
// CPeDiagramWindowFactory: the persistence factory of a diagram window kind. While an analysis
// collection is read, a window record of the kind creates an unbound window of that kind for the
// document being read (the reading context), which then waits in CPeDiagramFactory's pending list
// until the objects are in place. Outside reading it creates nothing. The records belong to the
// family of the document's stored settings, which the collection reads.
#include "diagrams/CPeDiagramFactory.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/IPersistentStatic.h"

#include <algorithm>
#include <typeindex>

namespace tessaro {

template <class Window>
class CPeDiagramWindowFactory final : public IPersistentFactory
{
public:
    explicit CPeDiagramWindowFactory(CString key) : m_key(std::move(key))
    {
        m_registered = IPersistentFactory::Registry(*this);
    }
    ~CPeDiagramWindowFactory() override
    {
        if (m_registered)
            IPersistentFactory::Unregister(*this);
    }
    CString GetKey() const override { return m_key; }
    std::type_index GetFamily() const override { return std::type_index(typeid(IPersistentStatic)); }
    PersistentPtr<> CreateObject(const PersistentContext& context) override
    {
        ThermoDoc* document = context.Get<ThermoDoc>();
        CPeDiagramFactory* factory = CPeDiagramFactory::Instance();
        if (!document || !factory || !factory->IsLoading())
            return PersistentPtr<>();
        return PersistentPtr<>(static_cast<IPersistent*>(new Window(*document)), PersistentDeleter(this));
    }
    // A window read completely waits in the pending list, which owns it from then on; one whose
    // record failed is deleted.
    void Destroy(IPersistent* object) override
    {
        auto* window = dynamic_cast<Window*>(object);
        CPeDiagramFactory* factory = CPeDiagramFactory::Instance();
        if (!window)
            return;
        if (factory) {
            const auto& pending = factory->GetPendingWindows();
            if (std::find(pending.begin(), pending.end(), window) != pending.end())
                return;
        }
        delete window;
    }
    bool IsRegistered() const { return m_registered; }

private:
    CString m_key;
    bool m_registered = false;
};

} // namespace tessaro
