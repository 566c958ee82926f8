#pragma once
// SpotFields: the Spot group of the report fields ("SPT_VAL", the spot's temperature) with the
// spots' "Temperature params" sub-group, and their values for every spot of a document, the
// automatic hot and cold spots included, indexed by the spot's index.
#include "reports/ReportFieldGroupHolder.h"
#include "reports/TemperatureParameterFields.h"

#include <cstdint>
#include <vector>

namespace tessaro {

class AnaObject;
class CReportFieldValueCollection;

class SpotFields : public ReportFieldGroupHolder
{
public:
    void Build(std::uint32_t capabilities);
    // The objects in collection order; every object of the spot family takes part.
    void Compile(int framePosition, const std::vector<AnaObject*>& objects,
                 CReportFieldValueCollection& values) const;
    const TemperatureParameterFields& GetParameterFields() const { return m_parameters; }
    // The values of one spot under the field index: its temperature parameters, then the value
    // field (when made) with the spot's temperature; all captioned with the spot's short caption.
    static void CompileSpot(int framePosition, const AnaObject& spot, int index,
                            const TemperatureParameterFields& parameters,
                            const CReportFieldTraits* valueField, CReportFieldValueCollection& values);

private:
    TemperatureParameterFields m_parameters;
};

} // namespace tessaro
