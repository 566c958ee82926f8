/*
 * Puts an array of atomics in front of an exchangeable settings section, so that readers on other
 * threads do not touch the section itself. Values flow from the section through ReadValue into the
 * cache, and from there out through GetCachedValue. WriteValue goes to the section alone.
 */
#include "probes/ThermoProbeGlobalParamsStore.h"

#include <utility>

namespace tessaro {

namespace {

// The section of no project: every default, nothing stored.
class EmptySection final : public ThermoProbeGlobalParamsStore::Section
{
public:
    double GetDouble(const CString&, double defaultValue) const override { return defaultValue; }
    bool SetDouble(const CString&, double) override { return false; }
};

bool HasSwitchCapacity(int unit)
{
    return unit >= 0 && unit < ThermoProbeGlobalParamsStore::UnitCount;
}

} // namespace

CString SwitchCapacityKey(e_MeasurementUnit unit)
{
    return CString("SwitchCapacity_") + ToString(unit);
}

ThermoProbeGlobalParamsStore& ThermoProbeGlobalParamsStore::Instance()
{
    static ThermoProbeGlobalParamsStore store;
    return store;
}

ThermoProbeGlobalParamsStore::ThermoProbeGlobalParamsStore()
{
    SetSection(nullptr);
}

void ThermoProbeGlobalParamsStore::SetSection(std::shared_ptr<Section> section)
{
    m_section = section ? std::move(section) : std::make_shared<EmptySection>();
    Reload();
}

void ThermoProbeGlobalParamsStore::Reload()
{
    // Each value is atomic by itself, not the set: a reader during the loop can meet new values
    // for low units and old ones for higher units.
    for (int unit = 0; unit < UnitCount; ++unit)
        m_cache[std::size_t(unit)].store(ReadValue(unit), std::memory_order_relaxed);
}

double ThermoProbeGlobalParamsStore::ReadValue(int unit) const
{
    if (!HasSwitchCapacity(unit))
        return 0.0;
    // With the undefined value as default, one comparison covers both a missing key and a stored
    // undefined value.
    const double undefined = ValueUndef(MeasurementUnitNumber);
    const double value = m_section->GetDouble(SwitchCapacityKey(e_MeasurementUnit(unit)), undefined);
    return value != undefined ? value : 0.0;
}

bool ThermoProbeGlobalParamsStore::WriteValue(int unit, double value)
{
    return HasSwitchCapacity(unit) && m_section->SetDouble(SwitchCapacityKey(e_MeasurementUnit(unit)), value);
}

double ThermoProbeGlobalParamsStore::GetCachedValue(int unit) const
{
    return HasSwitchCapacity(unit) ? m_cache[std::size_t(unit)].load(std::memory_order_relaxed) : 0.0;
}

} // namespace tessaro
