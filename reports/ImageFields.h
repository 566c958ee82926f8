#pragma once
// ImageFields: the Image group of the report fields (file name, size, date and time, sensitivity,
// message, dew point, measured and displayed range) with the image's "Temperature params"
// sub-group, and the values of them for the shown picture of a document.
#include "reports/ReportFieldGroupHolder.h"
#include "reports/TemperatureParameterFields.h"

#include <cstdint>

namespace tessaro {

class CCorrectParameterSet;
class CReportFieldValueCollection;
class ThermoPicture;

class ImageFields : public ReportFieldGroupHolder
{
public:
    void Build(std::uint32_t capabilities);
    // The measurements of the picture (none for a null picture: the document shows no image), the
    // temperature parameters of the set (captioned by the field captions alone) and the dew point
    // of the set when it is on.
    void Compile(int framePosition, const ThermoPicture* picture, const CCorrectParameterSet* set,
                 CReportFieldValueCollection& values) const;
    const TemperatureParameterFields& GetParameterFields() const { return m_parameters; }

private:
    void CompileMeasurements(int framePosition, const ThermoPicture& picture,
                             CReportFieldValueCollection& values) const;
    void AddValue(int framePosition, const char* key, const CString& value,
                  CReportFieldValueCollection& values) const;

    TemperatureParameterFields m_parameters;
};

} // namespace tessaro
