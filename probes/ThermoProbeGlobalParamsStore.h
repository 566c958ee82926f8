#pragma once
// The project-wide switch capacities of automation: one difference value per measurement unit 0
// to 6 that conditions and measurement sets use. They are kept in the current project's section
// "ThermoProbeGlobalParams" under the key SwitchCapacityKey (unit), in the storage form of the
// unit's delta unit, and handed out in its display form (ThermoProbeGlobalParameters).
//
// The store caches the values: Reload reads them from the section (when automation starts, on
// the automatic start); values written in between are seen after the next Reload.
//
// Threads: the section is bound, read, written and reloaded on the user-interface thread; the
// cached values are read from any thread (the automation's worker) and are atomic.
#include "platform/framework/CString.h"
#include "platform/norvaly/MeasurementUnit.h"

#include <array>
#include <atomic>
#include <memory>

namespace tessaro {

// The key of a unit's switch capacity: "SwitchCapacity_" and the unit's stored text.
CString SwitchCapacityKey(e_MeasurementUnit unit);

class ThermoProbeGlobalParamsStore
{
public:
    // A settings section of the current project: doubles by key. Until a project section is
    // bound the store uses an empty one, which answers every default and stores nothing, as a
    // project without the section.
    class Section
    {
    public:
        virtual ~Section() = default;
        virtual double GetDouble(const CString& key, double defaultValue) const = 0;
        // False when the value could not be stored.
        virtual bool SetDouble(const CString& key, double value) = 0;
    };

    static constexpr const char* SectionName = "ThermoProbeGlobalParams";
    // Units 0 .. UnitCount - 1 have a switch capacity.
    static constexpr int UnitCount = 7;

    // The store, made on first use (binding the empty section and reloading).
    static ThermoProbeGlobalParamsStore& Instance();

    ThermoProbeGlobalParamsStore(const ThermoProbeGlobalParamsStore&) = delete;
    ThermoProbeGlobalParamsStore& operator=(const ThermoProbeGlobalParamsStore&) = delete;

    // Binds the section of the project (null: the empty section) and reloads.
    void SetSection(std::shared_ptr<Section> section);
    // Reads every unit's value into the cache.
    void Reload();
    // The stored value of a unit (storage form); 0 when it is missing or the undefined value, or
    // the unit has no switch capacity.
    double ReadValue(int unit) const;
    // Stores a unit's value (storage form) without touching the cache; false for a unit without
    // switch capacity or when the section does not store it.
    bool WriteValue(int unit, double value);
    // The cached value of a unit (storage form); 0 for a unit without switch capacity.
    double GetCachedValue(int unit) const;

private:
    ThermoProbeGlobalParamsStore();

    std::shared_ptr<Section> m_section;
    std::array<std::atomic<double>, UnitCount> m_cache{};
};

} // namespace tessaro
