/*
 * Keeps shared pointers in a map by name, with each access under one mutex. Functions that drop an
 * item first move its pointer into a local declared outside the locked block, so the container's
 * reference is released after unlocking.
 */
#include "platform/dravune/CUserDataContainer.h"

#include <utility>

namespace tessaro {

std::shared_ptr<IUserData> CUserDataContainer::GetData(const CString& name) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_items.find(name.str());
    return found == m_items.end() ? nullptr : found->second;
}

void CUserDataContainer::SetData(const CString& name, std::shared_ptr<IUserData> data)
{
    if (!data) {
        // Called before the lock is taken: Remove locks the same mutex, which is not recursive.
        Remove(name);
        return;
    }
    std::shared_ptr<IUserData> previous;
    {
        const std::lock_guard lock(m_mutex);
        // A new name gets a null slot here, filled before the lock ends, so other threads never
        // see it empty.
        std::shared_ptr<IUserData>& slot = m_items[name.str()];
        previous = std::exchange(slot, std::move(data));
    }
}

bool CUserDataContainer::Remove(const CString& name)
{
    std::shared_ptr<IUserData> removed;
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_items.find(name.str());
        if (found == m_items.end())
            return false;
        removed = std::move(found->second);
        m_items.erase(found);
    }
    return true;
}

void CUserDataContainer::RemoveAll()
{
    std::map<std::string, std::shared_ptr<IUserData>> removed;
    {
        const std::lock_guard lock(m_mutex);
        removed.swap(m_items);
    }
}

std::size_t CUserDataContainer::GetCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_items.size();
}

} // namespace tessaro
