#pragma once
// TemperatureParameterFields: the "Temperature params" group of the image or of one object group:
// up to seven fields with the correction parameters (emissivity, ambient temperature, correction
// mode, transmission, distance, relative humidity, atmosphere temperature), keyed by the owner's
// prefix and a suffix ("SPT_EMIS"). The first five are made only when an image type of the image
// library takes that parameter (its capability bit); humidity and atmosphere are always made.
#include "platform/framework/CString.h"
#include "reports/ReportFieldGroupHolder.h"

#include <cstdint>
#include <vector>

namespace tessaro {

class CCorrectParameterSet;
class CReportFieldValueCollection;

class TemperatureParameterFields : public ReportFieldGroupHolder
{
public:
    // `groupCaption` (translated, may be empty) is every field's group caption; `capabilities` the
    // OR of the capability words of the image types (CorrectionCapabilities.h).
    void Build(const char* prefix, const CString& groupCaption, e_ReportFieldIndexType indexType,
               const char* ownerName, std::uint32_t capabilities);
    // For each made field in table order whose parameter the set has: the parameter's text,
    // captioned with the owner caption, a blank (only when the owner caption is not empty) and the
    // field's caption. Nothing without a set.
    void Compile(int framePosition, const CCorrectParameterSet* set, const CString& ownerCaption, int index,
                 CReportFieldValueCollection& values) const;

private:
    struct MadeField
    {
        CReportFieldTraitsPtr field;
        const char* tag;
    };
    std::vector<MadeField> m_made;
};

} // namespace tessaro
