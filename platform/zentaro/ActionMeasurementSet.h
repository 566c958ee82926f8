#pragma once
// ActionMeasurementSet: the measurements automation keeps up to date on every processing frame,
// in the order they were added. Adding is idempotent per measurement source, so per (probe name,
// code) for thermal probes: the first measurement of a source stays and later ones are refused.
//
// Update measures every measurement of a pass and reports each value under its source
// (NorvalyMeasurementValue): the value of a source already in the output is replaced, others are
// appended. GetFormat gives the sources the set reports, each with ActionMeasurement::Undef.
//
// Reference counted (thread-safe counts); changed and updated by one thread at a time.
#include "platform/dravune/RefCount.h"
#include "platform/norvaly/NorvalyMeasurementValue.h"
#include "platform/zentaro/ActionIO.h"
#include "platform/zentaro/ActionMeasurement.h"
#include "platform/zentaro/ThermoProbeMeasurementId.h"

#include <vector>

namespace tessaro {

class ProbedThermoImage;

class ActionMeasurementSet : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // Adds a measurement; false (nothing added) for null or when one of the same source is in
    // the set.
    bool Add(const CRefcountPtr<ActionMeasurement>& measurement);
    int Count() const { return int(m_measurements.size()); }
    ActionMeasurement* Get(int index) const;
    // The index of the measurement of that source, or -1.
    int Find(const CString& source) const;
    void Clear() { m_measurements.clear(); }
    // The longest time shift of its measurements in seconds; 0 for none.
    double GetMaxPastMeasurementTime() const;
    // Whether a measurement has any of the trait bits (ActionFunction::Trait).
    bool CheckTraitPresent(int traits) const;
    // Checks that each device the measurements' traits need is given (CheckActionIO) and keeps
    // the devices; Deactivate forgets them.
    void Activate(const ActionIO& io);
    void Deactivate() { m_io = ActionIO(); }
    const ActionIO& GetIO() const { return m_io; }
    std::vector<NorvalyMeasurementValue> GetFormat() const;
    // Measures the measurements of the pass (0 or 1) on the probed image (null: no image). A
    // throwing measurement ends the update with what was reported until then.
    void Update(int pass, ProbedThermoImage* image, double interval,
                std::vector<NorvalyMeasurementValue>& values);

private:
    std::vector<CRefcountPtr<ActionMeasurement>> m_measurements;
    ActionIO m_io;
};

// A set measuring the ids in order (unnamed thermal probe measurements, duplicates once); null
// when an id is not valid (ThermoProbeMeasurementId::IsValid). An empty list gives an empty set.
CRefcountPtr<ActionMeasurementSet>
CreateActionMeasurementSet(const std::vector<ThermoProbeMeasurementId>& ids);

} // namespace tessaro
