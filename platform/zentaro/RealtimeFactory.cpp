/*
 * Keeps the program-wide registries through which image sources, triggers and action conditions
 * are found by id. The built-in condition types are registered when the single instance is
 * constructed, and further types and source factories can be added later. Conditions are made by
 * stored creator functions, whereas source factories are kept as plain pointers owned elsewhere.
 */
#include "platform/zentaro/RealtimeFactory.h"

#include "platform/zentaro/ActionConditionCombination.h"
#include "platform/zentaro/ActionConditionDAQ.h"
#include "platform/zentaro/ActionConditionImageHeader.h"
#include "platform/zentaro/ActionConditionMeasurement.h"
#include "platform/zentaro/ActionConditionPTZ.h"
#include "platform/zentaro/ActionConditionTimePulse.h"

namespace tessaro {

namespace {

// Condition must offer a static TypeId and a default constructor; each call of the stored creator
// makes a new object.
template <class Condition>
void RegisterConditionType(KeyedRegistry<ActionConditionCreator>& registry)
{
    registry.Add(Condition::TypeId, [] { return CRefcountPtr<ActionCondition>(new Condition()); });
}

} // namespace

RealtimeFactory::RealtimeFactory()
{
    // The order of these calls matters, as GetTypeIds lists the types in the order they were
    // added.
    RegisterConditionType<ActionConditionMeasurement>(m_conditionTypes.registry);
    RegisterConditionType<ActionConditionDAQ>(m_conditionTypes.registry);
    RegisterConditionType<ActionConditionPTZ>(m_conditionTypes.registry);
    RegisterConditionType<ActionConditionTimePulse>(m_conditionTypes.registry);
    RegisterConditionType<ActionConditionCombination>(m_conditionTypes.registry);
    RegisterConditionType<ActionConditionImageHeader>(m_conditionTypes.registry);
}

RealtimeFactory& RealtimeFactory::Instance()
{
    // Constructed on the first call; the language guarantees that this happens once even when
    // several threads arrive together.
    static RealtimeFactory factory;
    return factory;
}

std::vector<const ThermoImageSourceFactory*> RealtimeFactory::GetSourceFactories() const
{
    std::vector<const ThermoImageSourceFactory*> factories;
    for (const CString& key : m_sources.GetKeys()) {
        // A key whose lookup yields null is skipped, so callers never receive a null factory.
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
    // Only the address is stored, so the factory must outlive its registration.
    return m_sources.Add(factory.GetId(), &factory);
}

void RealtimeFactory::UnregisterSourceFactory(const ThermoImageSourceFactory& factory)
{
    m_sources.Remove(factory.GetId(), &factory);
}

const ActionTriggerFactory* RealtimeFactory::FindTriggerFactoryByTriggerId(const CString& id,
                                                                           int& index) const
{
    // The first factory that knows the id wins. Any result from 0 up is a match, and index is
    // written only then, so it keeps its old value when null is returned.
    for (const ActionTriggerFactory* factory : GetTriggerFactories()) {
        const int found = factory->FindTriggerId(id);
        if (found >= 0) {
            index = found;
            return factory;
        }
    }
    return nullptr;
}

void RealtimeFactory::FreeResources()
{
    DisconnectAllSources();
}

const ActionConditionFactory& RealtimeFactory::GetActionConditionFactory() const
{
    return m_conditionTypes;
}

bool RealtimeFactory::RegisterActionConditionType(const CString& typeId, ActionConditionCreator create)
{
    // An empty creator is refused before it reaches the registry, which leaves the type id free.
    return create && m_conditionTypes.registry.Add(typeId, std::move(create));
}

std::vector<CString> RealtimeFactory::ConditionTypes::GetTypeIds() const
{
    std::vector<CString> ids;
    for (const auto& entry : registry.GetEntriesInAddOrder())
        ids.push_back(entry.first);
    return ids;
}

CRefcountPtr<ActionCondition> RealtimeFactory::ConditionTypes::Create(const CString& typeId) const
{
    // An id without a creator gives a null condition, which the caller has to check for.
    const ActionConditionCreator create = registry.Find(typeId);
    return create ? create() : CRefcountPtr<ActionCondition>();
}

} // namespace tessaro
