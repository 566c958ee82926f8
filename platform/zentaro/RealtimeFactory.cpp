#include "platform/zentaro/RealtimeFactory.h"

namespace tessaro {

RealtimeFactory& RealtimeFactory::Instance()
{
    static RealtimeFactory factory;
    return factory;
}

std::vector<const ThermoImageSourceFactory*> RealtimeFactory::GetSourceFactories() const
{
    std::vector<const ThermoImageSourceFactory*> factories;
    for (const CString& key : m_sources.GetKeys()) {
        if (const ThermoImageSourceFactory* factory = m_sources.Find(key))
            factories.push_back(factory);
    }
    return factories;
}

const ThermoImageSourceFactory* RealtimeFactory::FindSourceFactory(const CString& id) const
{
    return m_sources.Find(id);
}

bool RealtimeFactory::RegisterSourceFactory(const ThermoImageSourceFactory& factory)
{
    return m_sources.Add(factory.GetId(), &factory);
}

void RealtimeFactory::UnregisterSourceFactory(const ThermoImageSourceFactory& factory)
{
    m_sources.Remove(factory.GetId(), &factory);
}

} // namespace tessaro
