#pragma once
// HotColdSpotFields: the Hot/Cold Spot group of the report fields ("ESPT_VAL") with its
// "Temperature params" sub-group, and their values for the automatic hot and cold spots of a
// document. Their field index counts the hot spots in even and the cold spots in odd numbers.
#include "reports/ReportFieldGroupHolder.h"
#include "reports/TemperatureParameterFields.h"

#include <cstdint>
#include <vector>

namespace tessaro {

class AnaObject;
class CReportFieldValueCollection;

class HotColdSpotFields : public ReportFieldGroupHolder
{
public:
    void Build(std::uint32_t capabilities);
    void Compile(int framePosition, const std::vector<AnaObject*>& objects,
                 CReportFieldValueCollection& values) const;
    const TemperatureParameterFields& GetParameterFields() const { return m_parameters; }
    // The field index of a spot's index: 2 x n for the hot spot n (from AnaHotSpotIndexBase),
    // 2 x n + 1 for the cold spot n (from AnaColdSpotIndexBase); -1 for an ordinary spot.
    static int GetFieldIndex(int objectIndex);

private:
    TemperatureParameterFields m_parameters;
};

} // namespace tessaro
