/*
 * Keeps measurements with distinct sources and collects their values into a list keyed by source.
 * GetFormat gives that list with undefined values, and Update then fills it in, once per pass. Add
 * keeps the sources unique, which Find and Update rely on to match an entry to one measurement.
 */
#include "platform/zentaro/ActionMeasurementSet.h"

#include "platform/zentaro/ActionFunction.h"
#include "platform/zentaro/ActionMeasurementThermoProbe.h"

#include <algorithm>

namespace tessaro {

bool ActionMeasurementSet::Add(const CRefcountPtr<ActionMeasurement>& measurement)
{
    // False for null as well as for a source already present; the set is unchanged in both cases.
    if (!measurement)
        return false;
    const CString source = measurement->GetSource();
    if (std::any_of(m_measurements.begin(), m_measurements.end(),
                    [&source](const auto& present) { return present->GetSource() == source; }))
        return false;
    m_measurements.push_back(measurement);
    return true;
}

ActionMeasurement* ActionMeasurementSet::Get(int index) const
{
    return index >= 0 && index < Count() ? m_measurements[std::size_t(index)].Get() : nullptr;
}

// Entries stand in set order, so in a fresh format the index matches that of Get and Find.
std::vector<NorvalyMeasurementValue> ActionMeasurementSet::GetFormat() const
{
    std::vector<NorvalyMeasurementValue> format;
    format.reserve(m_measurements.size());
    for (const auto& measurement : m_measurements)
        format.push_back({measurement->GetSource(), ActionMeasurement::Undef});
    return format;
}

int ActionMeasurementSet::Find(const CString& source) const
{
    for (std::size_t i = 0; i < m_measurements.size(); ++i)
        if (m_measurements[i]->GetSource() == source)
            return int(i);
    return -1;
}

double ActionMeasurementSet::GetMaxPastMeasurementTime() const
{
    // Starting from 0 makes an empty set report no look-back.
    double longest = 0.0;
    for (const auto& measurement : m_measurements)
        longest = std::max(longest, measurement->GetMaxPastMeasurementTime());
    return longest;
}

bool ActionMeasurementSet::CheckTraitPresent(int traits) const
{
    return std::any_of(m_measurements.begin(), m_measurements.end(), [traits](const auto& measurement) {
        return (measurement->GetTraits() & traits) != 0;
    });
}

void ActionMeasurementSet::Activate(const ActionIO& io)
{
    // Throws before the devices are stored, so a refused activation leaves the earlier ones in
    // place.
    CheckActionIO(io,
                  {CheckTraitPresent(ActionFunction::TraitDAQ),
                   CheckTraitPresent(ActionFunction::TraitPanTilt),
                   CheckTraitPresent(ActionFunction::TraitPython)},
                  "The automation measurements");
    m_io = io;
}

// Runs one pass over all measurements. An exception from a measurement ends the pass, with the
// values written before it kept.
void ActionMeasurementSet::Update(int pass, ProbedThermoImage* image, double interval,
                                  std::vector<NorvalyMeasurementValue>& values)
{
    for (const auto& measurement : m_measurements) {
        double value = ActionMeasurement::Undef;
        // False means the measurement belongs to another pass. Its entry is left alone, so pass 1
        // does not wipe out what pass 0 has written.
        if (!measurement->Measure(pass, image, interval, value))
            continue;
        // A known source is overwritten in place, also with Undef, so no value from an earlier
        // frame lingers. An unknown one is appended, which lets the caller start with an empty
        // list.
        const CString source = measurement->GetSource();
        const auto found =
            std::find_if(values.begin(), values.end(),
                         [&source](const NorvalyMeasurementValue& v) { return v.source == source; });
        if (found != values.end())
            found->value = value;
        else
            values.push_back({source, value});
    }
}

CRefcountPtr<ActionMeasurementSet>
CreateActionMeasurementSet(const std::vector<ThermoProbeMeasurementId>& ids)
{
    // One invalid id refuses the whole list with a null pointer. An empty list passes and gives an
    // empty set, not null.
    if (!std::all_of(ids.begin(), ids.end(), [](const ThermoProbeMeasurementId& id) { return id.IsValid(); }))
        return {};
    CRefcountPtr<ActionMeasurementSet> set(new ActionMeasurementSet());
    // The result of Add is ignored on purpose: an id whose source is already present is dropped,
    // so the set may hold fewer measurements than there are ids.
    for (const ThermoProbeMeasurementId& id : ids)
        set->Add(CRefcountPtr<ActionMeasurement>(new ActionMeasurementThermoProbe(CString(), id)));
    return set;
}

} // namespace tessaro
