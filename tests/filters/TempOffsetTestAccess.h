#pragma once
// A FilterOutsideAccess for the offset tests: measurements from a table, an optional image, and
// temperature conversion by a fixed factor.
#include "filters/FilterOutsideAccess.h"
#include "platform/norvaly/CThermo.h"

#include <map>
#include <tuple>

namespace tessaro::test {

class TableOutsideAccess final : public FilterOutsideAccess
{
public:
    // Key: (probe type, 0-based index, measurement).
    using Key = std::tuple<int, int, int>;

    CThermo* GetThermo() override { return image.Get(); }
    bool GetMeasurementValue(const FilterMeasurementId& id, double* value) override
    {
        ++reads;
        const auto found = values.find({id.probeType, id.objectIndex, id.measurement});
        if (found == values.end())
            return false;
        if (value)
            *value = found->second;
        return true;
    }
    bool TemperaturesToImageValues(const FilterMeasurementId&, const double* temperatures, int count,
                                   double* imageValues) override
    {
        if (!convertible)
            return false;
        for (int i = 0; i < count; ++i)
            imageValues[i] = temperatures[i] * 10.0;
        return true;
    }

    std::map<Key, double> values;
    CThermoPtr image;
    bool convertible = true;
    int reads = 0;
};

} // namespace tessaro::test
