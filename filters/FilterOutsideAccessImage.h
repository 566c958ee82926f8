#pragma once
// FilterOutsideAccessImage: the outside access of a filter run without a document to ask: the
// filters read the thermogram being filtered and no measurement value of other objects.
#include "filters/FilterOutsideAccess.h"

namespace tessaro {

class FilterOutsideAccessImage final : public FilterOutsideAccess
{
public:
    explicit FilterOutsideAccessImage(CThermo* thermo) : m_thermo(thermo) {}
    CThermo* GetThermo() override { return m_thermo; }
    bool GetMeasurementValue(const FilterMeasurementId&, double*) override { return false; }
    bool TemperaturesToImageValues(const FilterMeasurementId&, const double*, int, double*) override
    {
        return false;
    }

private:
    CThermo* m_thermo;
};

} // namespace tessaro
