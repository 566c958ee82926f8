#pragma once
// CUserDataContainer: named data that modules attach to a shared object (a session of automation)
// without the object knowing their types. Names compare exactly. The container shares ownership
// of each item with whoever got it, so an item taken on one thread stays valid while another
// thread replaces or removes it.
//
// Threads: every function may be called from any thread (a mutex guards the map). An item is
// released outside the lock, so its destructor may use the container.
#include "platform/dravune/IUserData.h"
#include "platform/framework/CString.h"

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace tessaro {

class CUserDataContainer
{
public:
    CUserDataContainer() = default;
    CUserDataContainer(const CUserDataContainer&) = delete;
    CUserDataContainer& operator=(const CUserDataContainer&) = delete;

    // The item of that name, or null.
    std::shared_ptr<IUserData> GetData(const CString& name) const;
    // Stores the item under the name, replacing (and releasing) one held before; null removes.
    void SetData(const CString& name, std::shared_ptr<IUserData> data);
    // Removes the item of that name; false when there is none.
    bool Remove(const CString& name);
    void RemoveAll();
    std::size_t GetCount() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<IUserData>> m_items; // by name (UTF-8)
};

} // namespace tessaro
