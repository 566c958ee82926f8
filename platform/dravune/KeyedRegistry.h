#pragma once
// KeyedRegistry: the one shape of every class registry of the program (persistence factories,
// filter classes, object kinds, aggregates, image commands, tools, tool cursors, document templates,
// document extensions): a map from a key to an item (a factory, a class descriptor, a create
// function), with aliases for renamed keys. The key is a string (the default) or an integral id
// (a kind id, a command id).
//
// Rules:
// - Keys are unique. Add refuses a key that is already a key or an alias, or an empty string key,
//   logs the refusal and answers false; the registered item stays. AddAlias refuses the same way.
// - Find resolves a key, or an alias to its key, and answers a copy of the item, or a
//   default-constructed item (null pointer, empty function) when there is none.
// - GetKeys lists the registered keys (aliases not included) in key order, so tests can check
//   that every registrar they expect ran. GetEntriesInAddOrder keeps the order of registration,
//   for lists whose order is that of their registrar (the tools of a toolbar).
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

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace tessaro {

template <class Item, class Key = CString>
class KeyedRegistry
{
    static_assert(std::is_same_v<Key, CString> || std::is_integral_v<Key>,
                  "keys are strings or integral ids");

public:
    // what: names the registry in logged refusals ("Filter class", "Document extension").
    explicit KeyedRegistry(const char* what) : m_what(what) {}
    KeyedRegistry(const KeyedRegistry&) = delete;
    KeyedRegistry& operator=(const KeyedRegistry&) = delete;

    // Enters item under key. False (and a logged error) when key is empty or already a key or
    // an alias; nothing changes then.
    bool Add(const Key& key, Item item)
    {
        std::scoped_lock lock(m_mutex);
        if (IsEmptyKey(key) || m_items.count(key) || m_aliases.count(key)) {
            qCritical("%s '%s' is registered twice; the second registration is refused", m_what,
                      KeyText(key).c_str());
            return false;
        }
        m_items.emplace(key, std::move(item));
        m_order.push_back(key);
        return true;
    }

    // Removes the entry of key when its item equals expected (a registrar that was refused does
    // not remove the entry of the one that was accepted). True when an entry was removed.
    bool Remove(const Key& key, const Item& expected)
    {
        std::scoped_lock lock(m_mutex);
        const auto found = m_items.find(key);
        if (found == m_items.end() || !(found->second == expected))
            return false;
        m_items.erase(found);
        ForgetOrder(key);
        return true;
    }

    // Removes the entry of key whatever its item (for items that cannot be compared, such as
    // functions). True when an entry was removed.
    bool RemoveKey(const Key& key)
    {
        std::scoped_lock lock(m_mutex);
        if (m_items.erase(key) == 0)
            return false;
        ForgetOrder(key);
        return true;
    }

    // Makes alias find the item of key. False (and a logged error) when alias equals key or is
    // already a key or an alias.
    bool AddAlias(const Key& alias, const Key& key)
    {
        std::scoped_lock lock(m_mutex);
        if (IsEmptyKey(alias) || alias == key || m_items.count(alias) || m_aliases.count(alias)) {
            qCritical("%s alias '%s' is already taken; refused", m_what, KeyText(alias).c_str());
            return false;
        }
        m_aliases.emplace(alias, key);
        return true;
    }

    // The item of key, or of the key alias stands for; a default-constructed item when none.
    Item Find(const Key& key) const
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

    bool Contains(const Key& key) const
    {
        std::scoped_lock lock(m_mutex);
        return m_items.count(key) != 0;
    }

    // The registered keys in key order (aliases not included).
    std::vector<Key> GetKeys() const
    {
        std::scoped_lock lock(m_mutex);
        std::vector<Key> keys;
        keys.reserve(m_items.size());
        for (const auto& entry : m_items)
            keys.push_back(entry.first);
        return keys;
    }

    // A copy of every entry in key order, for callers that create from all of them (the items
    // are called after the mutex is released).
    std::vector<std::pair<Key, Item>> GetEntries() const
    {
        std::scoped_lock lock(m_mutex);
        return std::vector<std::pair<Key, Item>>(m_items.begin(), m_items.end());
    }

    // A copy of every entry in the order of registration (a removed key leaves the order).
    std::vector<std::pair<Key, Item>> GetEntriesInAddOrder() const
    {
        std::scoped_lock lock(m_mutex);
        std::vector<std::pair<Key, Item>> entries;
        entries.reserve(m_order.size());
        for (const Key& key : m_order)
            entries.emplace_back(key, m_items.at(key));
        return entries;
    }

private:
    static bool IsEmptyKey(const Key& key)
    {
        if constexpr (std::is_same_v<Key, CString>)
            return key.IsEmpty();
        else
            return false; // every id is a key
    }

    static std::string KeyText(const Key& key)
    {
        if constexpr (std::is_same_v<Key, CString>)
            return key.GetString();
        else
            return std::to_string(key);
    }

    // Takes a removed key out of the registration order; the caller holds the mutex.
    void ForgetOrder(const Key& key) { m_order.erase(std::find(m_order.begin(), m_order.end(), key)); }

    const char* m_what;
    mutable std::mutex m_mutex;   // guards m_items, m_aliases and m_order
    std::map<Key, Item> m_items;  // by key
    std::map<Key, Key> m_aliases; // old key -> current key
    std::vector<Key> m_order;     // the keys of m_items in the order they were added
};

} // namespace tessaro
