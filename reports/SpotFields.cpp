/*
 * Build creates the Spot group with its value field and nests the temperature parameter group in
 * it; Compile later writes the values of each spot among the given objects. Both share
 * m_parameters, so Build has to come first for parameter values to appear.
 */
#include "reports/SpotFields.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaObjectKind.h"
#include "app/SharedHelpers.h"
#include "platform/quillet/CReportFieldValueCollection.h"
#include "reports/ReportFieldFormatting.h"

namespace tessaro {

namespace {

const ReportFieldDefinition kDefinitions[] = {
    {"SPT_VAL", ReportFieldIndexSpot, "*", "", "WD0299", "Spot", "ID010", "Value", "TA000464",
     "Temperature value at the spot.", "100.0", 1.0},
};

} // namespace

void SpotFields::Build(std::uint32_t capabilities)
{
    MakeGroup("WD0299", "Spot");
    AddFields(kDefinitions);
    // The parameter group must be built before GetGroup hands it over as a sub-group.
    m_parameters.Build("SPT_", TranslateText("WD0299", "Spot"), ReportFieldIndexSpot, "*", capabilities);
    m_group->AddSubGroup(m_parameters.GetGroup());
}

void SpotFields::Compile(int framePosition, const std::vector<AnaObject*>& objects,
                         CReportFieldValueCollection& values) const
{
    // Looked up once for all spots; if it is null, CompileSpot still writes the parameters and
    // skips the temperature.
    const CReportFieldTraits* field = FindField("SPT_VAL");
    for (const AnaObject* object : objects)
        if (IsSpotObject(object))
            CompileSpot(framePosition, *object, object->GetIndex(), m_parameters, field, values);
}

// Index and parameter fields come from the caller, so a spot can be written under an index other
// than its own.
void SpotFields::CompileSpot(int framePosition, const AnaObject& spot, int index,
                             const TemperatureParameterFields& parameters,
                             const CReportFieldTraits* valueField, CReportFieldValueCollection& values)
{
    const CString caption = GetAnaObjectCaption(&spot, true);
    parameters.Compile(framePosition, spot.GetCorrectParameterSet(), caption, index, values);
    if (!valueField)
        return;
    // A spot's minimum, maximum and average are all its temperature.
    double minimum = 0.0;
    double maximum = 0.0;
    double average = 0.0;
    spot.GetMinMaxAvg(minimum, maximum, average);
    values.AddFieldValue(framePosition, valueField->GetKey(), index, caption,
                         FormatObjectTemperature(maximum, spot));
}

} // namespace tessaro
