#pragma once
// RealtimeFactory: the real-time library's list of camera drivers. Each driver registers one
// ThermoImageSourceFactory under its identifier (a static registrar in the driver's source file);
// the camera-link dialogs list them and the project's stored driver identifier finds one again.
// It also holds the automation condition types (GetActionConditionFactory): the library's own,
// "temperature", "daq", "ptz", "time_pulse", "combo" and "image_header", are registered in that
// order when the instance is made; other types register later and follow them. The trigger kinds
// of the recorders come from its trigger factories (GetTriggerFactories: the library's own,
// RealtimeTriggerFactory).
//
// Threads: factories register before main; the lists are read on the user-interface thread.
#include "platform/dravune/KeyedRegistry.h"
#include "platform/framework/CString.h"
#include "platform/zentaro/ActionConditionFactory.h"
#include "platform/zentaro/RealtimeTriggerFactory.h"
#include "platform/zentaro/ThermoImageSource.h"

#include <vector>

namespace tessaro {

class ThermoImageSourceFactory
{
public:
    virtual ~ThermoImageSourceFactory() = default;
    // The identifier stored in projects ("Simulated", "Replay", ...).
    virtual CString GetId() const = 0;
    // The name shown in the source list.
    virtual CString GetDisplayName() const = 0;
    // A new, unconnected source.
    virtual ThermoImageSourcePtr CreateSource() const = 0;
};

class RealtimeFactory
{
public:
    static RealtimeFactory& Instance();

    // The registered source factories, in identifier order.
    std::vector<const ThermoImageSourceFactory*> GetSourceFactories() const;
    // The factory of that identifier, or null.
    const ThermoImageSourceFactory* FindSourceFactory(const CString& id) const;

    // Registers a factory under its identifier; false when the identifier is taken. The factory
    // must live until it is unregistered (a static object of the driver).
    bool RegisterSourceFactory(const ThermoImageSourceFactory& factory);
    void UnregisterSourceFactory(const ThermoImageSourceFactory& factory);

    // Frees the library's resources at exit: every source is disconnected (DisconnectAllSources).
    static void FreeResources();

    // The factory of every registered condition type.
    const ActionConditionFactory& GetActionConditionFactory() const;
    // Registers a condition type; false when the type id is taken.
    bool RegisterActionConditionType(const CString& typeId, ActionConditionCreator create);

    // Whether a pan-tilt driver is there (RealtimeFactoryPTZSection): true, the simulated head is
    // always built in. It decides whether pan-tilt control is offered at all.
    bool IsPTZDeviceFactoriesAvailable() const { return true; }

    // The library's trigger factories, in the order the recorders list them.
    std::vector<const ActionTriggerFactory*> GetTriggerFactories() const { return {&m_triggers}; }
    // The factory that offers a trigger of that id, with the kind's index in it; null when none.
    const ActionTriggerFactory* FindTriggerFactoryByTriggerId(const CString& id, int& index) const;

private:
    class ConditionTypes final : public ActionConditionFactory
    {
    public:
        std::vector<CString> GetTypeIds() const override;
        CRefcountPtr<ActionCondition> Create(const CString& typeId) const override;

        KeyedRegistry<ActionConditionCreator> registry{"Condition type"};
    };

    RealtimeFactory();
    KeyedRegistry<const ThermoImageSourceFactory*> m_sources{"Image source factory"};
    ConditionTypes m_conditionTypes;
    RealtimeTriggerFactory m_triggers;
};

} // namespace tessaro
