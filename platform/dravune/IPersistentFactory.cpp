#include "platform/dravune/IPersistentFactory.h"

#include "platform/dravune/IIStream.h"
#include "platform/framework/Exceptions.h"

#include <QtGlobal>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

namespace tessaro {

namespace {

// The process-wide factory registry. Guarded by mutex.
struct FactoryRegistry
{
    std::mutex mutex;
    std::map<std::string, IPersistentFactory*> factories; // by key; not owned
    std::map<std::string, std::string> aliases;           // old key -> current key
};

FactoryRegistry& Registry()
{
    // Built on first use, also from static initialisers that run before main.
    static FactoryRegistry registry;
    return registry;
}

IPersistentFactory* FindLocked(FactoryRegistry& registry, const std::string& key)
{
    auto found = registry.factories.find(key);
    if (found != registry.factories.end())
        return found->second;
    const auto alias = registry.aliases.find(key);
    if (alias == registry.aliases.end())
        return nullptr;
    found = registry.factories.find(alias->second);
    return found == registry.factories.end() ? nullptr : found->second;
}

} // namespace

void PersistentDeleter::operator()(IPersistent* object) const
{
    if (m_factory)
        m_factory->Destroy(object);
    else
        delete object;
}

IPersistentFactory::~IPersistentFactory() = default;

void IPersistentFactory::Destroy(IPersistent* object)
{
    delete object;
}

PersistentPtr<> IPersistentFactory::CreateAndLoad(IIStream& in, const PersistentContext& context)
{
    PersistentPtr<> object = CreateObject(context);
    if (!object) {
        in.SkipValue();
        return object;
    }
    object->Load(in);
    return object;
}

bool IPersistentFactory::Registry(IPersistentFactory& factory)
{
    const std::string key = factory.GetKey().str();
    FactoryRegistry& registry = tessaro::Registry();
    std::scoped_lock lock(registry.mutex);
    if (registry.factories.count(key) || registry.aliases.count(key)) {
        qCritical("Persistence factory key '%s' is registered twice; the second registration is refused",
                  key.c_str());
        return false;
    }
    registry.factories.emplace(key, &factory);
    return true;
}

void IPersistentFactory::Unregister(IPersistentFactory& factory)
{
    const std::string key = factory.GetKey().str();
    FactoryRegistry& registry = tessaro::Registry();
    std::scoped_lock lock(registry.mutex);
    const auto found = registry.factories.find(key);
    if (found != registry.factories.end() && found->second == &factory)
        registry.factories.erase(found);
}

bool IPersistentFactory::RegisterAlias(const CString& alias, const CString& key)
{
    FactoryRegistry& registry = tessaro::Registry();
    std::scoped_lock lock(registry.mutex);
    if (alias == key || registry.factories.count(alias.str()) || registry.aliases.count(alias.str())) {
        qCritical("Persistence factory alias '%s' is already taken; refused", alias.GetString());
        return false;
    }
    registry.aliases.emplace(alias.str(), key.str());
    return true;
}

IPersistentFactory* IPersistentFactory::Find(const CString& key)
{
    FactoryRegistry& registry = tessaro::Registry();
    std::scoped_lock lock(registry.mutex);
    return FindLocked(registry, key.str());
}

std::vector<CString> IPersistentFactory::GetKeys()
{
    FactoryRegistry& registry = tessaro::Registry();
    std::scoped_lock lock(registry.mutex);
    std::vector<CString> keys;
    keys.reserve(registry.factories.size());
    for (const auto& entry : registry.factories)
        keys.emplace_back(entry.first);
    return keys;
}

PersistentPtr<> IPersistentFactory::Create(IIStream& in, const CString& key,
                                           std::initializer_list<std::type_index> families,
                                           const PersistentContext& context)
{
    IPersistentFactory* factory = Find(key);
    if (!factory)
        in.Fail(FormatString("unknown stored object '%s'", key.GetString()));
    if (std::find(families.begin(), families.end(), factory->GetFamily()) == families.end())
        FailWrongClass(in, key);
    return factory->CreateAndLoad(in, context);
}

bool IPersistentFactory::ReadNextKey(IIStream& in, CString& key)
{
    return in.ReadKey(key);
}

void IPersistentFactory::FailWrongClass(IIStream& in, const CString& key)
{
    in.Fail(FormatString("stored object '%s' is not allowed here", key.GetString()));
}

} // namespace tessaro
