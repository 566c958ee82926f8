#pragma once
// FilterOutsideAccess: how a filter reads values from outside the frame it filters (the
// measurements of the document's analysis objects) during a run or in its dialog.
// FilterMeasurementId names one measurement of one object; FilterOutsideAccessNull answers
// nothing, for runs without a document.
#include "platform/framework/CString.h"

#include <cstdint>

namespace tessaro {

class CThermo;

struct FilterMeasurementId
{
    std::int32_t measurement = 0; // minimum, maximum, average, value ... of the probe
    std::int32_t objectIndex = 0; // 0-based index of the object in its order group
    std::int32_t probeType = 0;   // spot, line or area
    friend bool operator==(const FilterMeasurementId&, const FilterMeasurementId&) = default;
};

// The text of a measurement id: "<type> <index + 1> <measurement>" with the internal names of
// the real-time library (e.g. "area 1 max").
CString FormatMeasurementId(const FilterMeasurementId& id);

class FilterOutsideAccess
{
public:
    virtual ~FilterOutsideAccess() = default;
    // The image the filters run on, or null.
    virtual CThermo* GetThermo() = 0;
    // The value of a measurement; false when there is none.
    virtual bool GetMeasurementValue(const FilterMeasurementId& id, double* value) = 0;
    // Converts `count` temperatures (°C) into image values under the correction parameters that
    // apply to the measured object; false when that object is not found.
    virtual bool TemperaturesToImageValues(const FilterMeasurementId& id, const double* temperatures,
                                           int count, double* imageValues) = 0;
};

class FilterOutsideAccessNull final : public FilterOutsideAccess
{
public:
    CThermo* GetThermo() override { return nullptr; }
    bool GetMeasurementValue(const FilterMeasurementId&, double*) override { return false; }
    bool TemperaturesToImageValues(const FilterMeasurementId&, const double*, int, double*) override
    {
        return false;
    }
};

} // namespace tessaro
