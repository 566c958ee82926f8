/*
 * CreateObject hands out this object with a deleter that ends in the empty Destroy, so dropping
 * the pointer frees nothing and repeated loads fill the same object.
 */
#include "platform/dravune/IPersistentStatic.h"

#include <utility>

namespace tessaro {

IPersistentStatic::IPersistentStatic(CString key) : m_key(std::move(key))
{
    // Registry asks for GetKey, which needs m_key already initialised.
    m_registered = IPersistentFactory::Registry(*this);
}

IPersistentStatic::~IPersistentStatic()
{
    if (m_registered)
        IPersistentFactory::Unregister(*this);
}

std::type_index IPersistentStatic::GetFamily() const
{
    return std::type_index(typeid(IPersistentStatic));
}

PersistentPtr<> IPersistentStatic::CreateObject(const PersistentContext&)
{
    return PersistentPtr<>(this, PersistentDeleter(this));
}

void IPersistentStatic::Destroy(IPersistent*) {}

} // namespace tessaro
