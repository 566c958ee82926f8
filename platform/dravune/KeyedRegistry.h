#pragma once
// KeyedRegistry: the one shape of every class registry of the program (persistence factories,
// filter classes, document templates, document extensions): a map from a string key to an item
// (a factory, a class descriptor, a create function), with aliases for renamed keys.
//
// Rules:
// - Keys are unique. Add refuses a key that is already a key or an alias, logs the refusal and
//   answers false; the registered item stays. AddAlias refuses the same way.
// - Find resolves a key, or an alias to its key, and answers a copy of the item, or a
//   default-constructed item (null pointer, empty function) when there is none.
// - GetKeys lists the registered keys (aliases not included) in key order, so tests can check
//   that every registrar they expect ran.
//
// Storage and threads: each registry is a function-local static of the code that owns it, built
// on first use, because registrars are static objects whose initialisers run before main in an
// unknown order. It takes no QObject parent and no application object. Its own mutex guards the
// maps; no item is called while the mutex is held.
//
//   KeyedRegistry<const Widget*>& WidgetClasses()
//   {
//       static KeyedRegistry<const Widget*> registry("Widget class");
//       return registry;
//   }
#include "platform/framework/CString.h"

#include <QtGlobal>

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace tessaro {

template <class Item>
class KeyedRegistry
{
public:
    // what: names the registry in logged refusals ("Filter class", "Document extension").
    explicit KeyedRegistry(const char* what) : m_what(what) {}
    KeyedRegistry(const KeyedRegistry&) = delete;
    KeyedRegistry& operator=(const KeyedRegistry&) = delete;

    // Enters item under key. False (and a logged error) when key is empty or already a key or
    // an alias; nothing changes then.
    bool Add(const CString& key, Item item)
    {
        std::scoped_lock lock(m_mutex);
        if (key.IsEmpty() || m_items.count(key) || m_aliases.count(key)) {
            qCritical("%s '%s' is registered twice; the second registration is refused", m_what,
                      key.GetString());
            return false;
        }
        m_items.emplace(key, std::move(item));
        return true;
    }

    // Removes the entry of key when its item equals expected (a registrar that was refused does
    // not remove the entry of the one that was accepted). True when an entry was removed.
    bool Remove(const CString& key, const Item& expected)
    {
        std::scoped_lock lock(m_mutex);
        const auto found = m_items.find(key);
        if (found == m_items.end() || !(found->second == expected))
            return false;
        m_items.erase(found);
        return true;
    }

    // Removes the entry of key whatever its item (for items that cannot be compared, such as
    // functions). True when an entry was removed.
    bool RemoveKey(const CString& key)
    {
        std::scoped_lock lock(m_mutex);
        return m_items.erase(key) != 0;
    }

    // Makes alias find the item of key. False (and a logged error) when alias equals key or is
    // already a key or an alias.
    bool AddAlias(const CString& alias, const CString& key)
    {
        std::scoped_lock lock(m_mutex);
        if (alias.IsEmpty() || alias == key || m_items.count(alias) || m_aliases.count(alias)) {
            qCritical("%s alias '%s' is already taken; refused", m_what, alias.GetString());
            return false;
        }
        m_aliases.emplace(alias, key);
        return true;
    }

    // The item of key, or of the key alias stands for; a default-constructed item when none.
    Item Find(const CString& key) const
    {
        std::scoped_lock lock(m_mutex);
        auto found = m_items.find(key);
        if (found == m_items.end()) {
            const auto alias = m_aliases.find(key);
            if (alias == m_aliases.end())
                return Item();
            found = m_items.find(alias->second);
            if (found == m_items.end())
                return Item();
        }
        return found->second;
    }

    bool Contains(const CString& key) const
    {
        std::scoped_lock lock(m_mutex);
        return m_items.count(key) != 0;
    }

    // The registered keys in key order (aliases not included).
    std::vector<CString> GetKeys() const
    {
        std::scoped_lock lock(m_mutex);
        std::vector<CString> keys;
        keys.reserve(m_items.size());
        for (const auto& entry : m_items)
            keys.push_back(entry.first);
        return keys;
    }

    // A copy of every entry in key order, for callers that create from all of them (the items
    // are called after the mutex is released).
    std::vector<std::pair<CString, Item>> GetEntries() const
    {
        std::scoped_lock lock(m_mutex);
        return std::vector<std::pair<CString, Item>>(m_items.begin(), m_items.end());
    }

private:
    const char* m_what;
    mutable std::mutex m_mutex;           // guards m_items and m_aliases
    std::map<CString, Item> m_items;      // by key
    std::map<CString, CString> m_aliases; // old key -> current key
};

} // namespace tessaro
