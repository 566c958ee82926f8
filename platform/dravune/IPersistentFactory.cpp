/*
 * Maps stored keys to factories and runs the creation of an object from a stream. Create looks up
 * the factory, checks its family and only then lets CreateAndLoad make the object and load it. The
 * result carries a deleter that returns it to its factory, so a factory must outlive the objects
 * it made.
 */
#include "platform/dravune/IPersistentFactory.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/KeyedRegistry.h"
#include "platform/framework/Exceptions.h"

#include <algorithm>

namespace tessaro {

namespace {

// The process-wide factory registry; factories are not owned.
KeyedRegistry<IPersistentFactory*>& Factories()
{
    // Built on first use, also from static initialisers that run before main.
    static KeyedRegistry<IPersistentFactory*> registry("Persistence factory key");
    return registry;
}

} // namespace

void PersistentDeleter::operator()(IPersistent* object) const
{
    // A default-constructed deleter has no factory and falls back to plain delete.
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
        // Skipping consumes the block, so the caller can go on with the next key.
        in.SkipValue();
        return object;
    }
    // If loading throws, the smart pointer gives the half-loaded object back to its factory.
    object->Load(in);
    return object;
}

bool IPersistentFactory::Registry(IPersistentFactory& factory)
{
    // GetKey is called at once, so a factory that registers from its constructor must have its key
    // set by then.
    return Factories().Add(factory.GetKey(), &factory);
}

void IPersistentFactory::Unregister(IPersistentFactory& factory)
{
    Factories().Remove(factory.GetKey(), &factory);
}

bool IPersistentFactory::RegisterAlias(const CString& alias, const CString& key)
{
    return Factories().AddAlias(alias, key);
}

IPersistentFactory* IPersistentFactory::Find(const CString& key)
{
    return Factories().Find(key);
}

std::vector<CString> IPersistentFactory::GetKeys()
{
    return Factories().GetKeys();
}

PersistentPtr<> IPersistentFactory::Create(IIStream& in, const CString& key,
                                           std::initializer_list<std::type_index> families,
                                           const PersistentContext& context)
{
    IPersistentFactory* factory = Find(key);
    if (!factory)
        in.Fail(FormatString("unknown stored object '%s'", key.GetString()));
    // An empty list of families refuses every key.
    if (std::find(families.begin(), families.end(), factory->GetFamily()) == families.end())
        FailWrongClass(in, key);
    return factory->CreateAndLoad(in, context);
}

bool IPersistentFactory::ReadNextKey(IIStream& in, CString& key)
{
    // Lets the templates in the header read a key while IIStream is only forward-declared there.
    return in.ReadKey(key);
}

void IPersistentFactory::FailWrongClass(IIStream& in, const CString& key)
{
    in.Fail(FormatString("stored object '%s' is not allowed here", key.GetString()));
}

} // namespace tessaro
