#pragma once
// MinMaxAvgFields: the shared part of the Line and Area groups of the report fields: the MAX, AVR
// and MIN fields of one object family with their "Temperature params" sub-group, and their values
// for every object of that family, indexed by the object's index.
#include "reports/ReportFieldGroupHolder.h"
#include "reports/TemperatureParameterFields.h"

#include <cstdint>
#include <vector>

namespace tessaro {

class AnaObject;
class CReportFieldValueCollection;

class MinMaxAvgFields : public ReportFieldGroupHolder
{
public:
    // The objects in collection order; the objects of the group's family take part.
    void Compile(int framePosition, const std::vector<AnaObject*>& objects,
                 CReportFieldValueCollection& values) const;
    const TemperatureParameterFields& GetParameterFields() const { return m_parameters; }
    // The caption of a value: the object's caption, a blank (also after an empty caption) and the
    // field's caption ("L1 Max").
    static CString MakeValueCaption(const CString& objectCaption, const CString& fieldCaption);

protected:
    struct Texts
    {
        const char* prefix; // "LN_"
        const char* captionKey;
        const char* caption;
        const char* ownerName;
        const char* maxDescriptionKey;
        const char* maxDescription;
        const char* avgDescriptionKey;
        const char* avgDescription;
        const char* minDescriptionKey;
        const char* minDescription;
        int family; // AnaFamilyLine, AnaFamilyArea
    };

    MinMaxAvgFields() = default;
    ~MinMaxAvgFields() = default;

    void Build(const Texts& texts, std::uint32_t capabilities);
    // The temperature parameters, then maximum, average and minimum with unit, captioned by
    // MakeValueCaption with the object's short caption.
    void CompileObject(int framePosition, const AnaObject& object, CReportFieldValueCollection& values) const;

private:
    TemperatureParameterFields m_parameters;
    int m_family = 0;
    CReportFieldTraitsPtr m_max;
    CReportFieldTraitsPtr m_avg;
    CReportFieldTraitsPtr m_min;
};

} // namespace tessaro
