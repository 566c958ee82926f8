/*
 * Publishes the readings of automatic hot and cold spots as report values, mapping both kinds into
 * one field index range. Build has to run first, because Compile looks up the field it created and
 * hands the parameter fields on to SpotFields for each spot.
 */
#include "reports/HotColdSpotFields.h"

#include "analysis/AnaObject.h"
#include "app/SharedHelpers.h"
#include "reports/SpotFields.h"

namespace tessaro {

namespace {

const ReportFieldDefinition kDefinitions[] = {
    {"ESPT_VAL", ReportFieldIndexHotColdSpot, "*", "", "WD0299", "Spot", "ID010", "Value", "TA000464",
     "Temperature value at the spot.", "100.0", 1.0},
};

} // namespace

void HotColdSpotFields::Build(std::uint32_t capabilities)
{
    MakeGroup("TA002962", "Hot/Cold Spot");
    AddFields(kDefinitions);
    m_parameters.Build("ESPT_", TranslateText("WD0299", "Spot"), ReportFieldIndexHotColdSpot, "*",
                       capabilities);
    // The sub-group can be attached only after MakeGroup has created the group and the parameters
    // have been built.
    m_group->AddSubGroup(m_parameters.GetGroup());
}

int HotColdSpotFields::GetFieldIndex(int objectIndex)
{
    // The tests run in ascending order and rely on the hot base lying below the cold base. The
    // second hot spot (offset 1) gets 2, the second cold spot gets 3.
    if (objectIndex < AnaHotSpotIndexBase)
        return -1;
    if (objectIndex < AnaColdSpotIndexBase)
        return 2 * (objectIndex - AnaHotSpotIndexBase);
    return 2 * (objectIndex - AnaColdSpotIndexBase) + 1;
}

void HotColdSpotFields::Compile(int framePosition, const std::vector<AnaObject*>& objects,
                                CReportFieldValueCollection& values) const
{
    const CReportFieldTraits* field = FindField("ESPT_VAL");
    for (const AnaObject* object : objects) {
        if (!IsSpotObject(object))
            continue;
        const int index = GetFieldIndex(object->GetIndex());
        if (index >= 0)
            SpotFields::CompileSpot(framePosition, *object, index, m_parameters, field, values);
    }
}

} // namespace tessaro
