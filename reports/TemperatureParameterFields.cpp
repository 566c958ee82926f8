/*
 * Turns a fixed table of correction parameters into report fields and later into values. Build
 * filters the table by capability and records each field it makes with its parameter tag in
 * m_made; Compile walks that list, asks the parameter set for each tag's text and adds a value
 * under the field's key. Compile therefore yields nothing until Build has run.
 */
#include "reports/TemperatureParameterFields.h"

#include "app/SharedHelpers.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/CorrectionCapabilities.h"
#include "platform/quillet/CReportFieldValueCollection.h"
#include "reports/ReportFieldFormatting.h"

namespace tessaro {

namespace {

// One possible field: its key suffix, the tag that finds its value in a parameter set, its texts
// with their translation keys, and the capability it depends on.
struct ParameterRow
{
    const char* suffix;
    const char* tag;
    const char* propertyName;
    const char* captionKey;
    const char* caption;
    const char* descriptionKey;
    const char* description;
    const char* sample;
    std::uint32_t capability; // 0: always made
};

// Row order is the order of the fields in the group and of the values Compile adds.
const ParameterRow kRows[] = {
    {"EMIS", CCorrectParameterSet::tag_emissivity, "emis", "ID011", "Emissivity", "IR024",
     "The fraction of the ideal blackbody spectrum energy a real body actually emits.", "1.0",
     CorrectionCapEmissivity},
    {"AMB", CCorrectParameterSet::tag_ambient, "amb", "IR026", "Ambient temp.", "IR027",
     "Temperature of the background.", "20.0", CorrectionCapAmbient},
    {"CMODE", CCorrectParameterSet::tag_correction_mode, "cmode", "IR039", "Correction mode", "IR040",
     "Environment correction mode.", "Sample", CorrectionCapCorrectionMode},
    {"TRANS", CCorrectParameterSet::tag_transmission, "tau", "IR028", "Transmission", "IR029",
     "Atmospheric transmissivity coefficient.", "1.0", CorrectionCapTransmission},
    {"DIST", CCorrectParameterSet::tag_distance, "dist", "IR030", "Distance", "IR031",
     "Distance to the object (meters).", "3.0", CorrectionCapDistance},
    {"HUM", CCorrectParameterSet::tag_rel_humidity, "hum", "IR032", "Rel. humidity", "IR033",
     "Relative humidity (%).", "50%", 0},
    {"ATM", CCorrectParameterSet::tag_atmosphere_temp, "atm", "IR034", "Atmosphere temp.", "IR035",
     "Temperature of the atmosphere.", "20.0", 0},
};

} // namespace

void TemperatureParameterFields::Build(const char* prefix, const CString& groupCaption,
                                       e_ReportFieldIndexType indexType, const char* ownerName,
                                       std::uint32_t capabilities)
{
    MakeGroup("TA000490", "Temperature params");
    // Compile walks this list, so pairs left from an earlier Build would give their values a
    // second time.
    m_made.clear();
    for (const ParameterRow& row : kRows) {
        // With only CorrectionCapEmissivity set, EMIS passes its test and HUM and ATM pass because
        // their capability is 0, so three fields are made.
        if (row.capability != 0 && (capabilities & row.capability) == 0)
            continue;
        CReportFieldTraits::Texts texts;
        texts.key = CString(prefix) + row.suffix;
        texts.indexType = indexType;
        texts.ownerName = CString(ownerName);
        texts.propertyName = CString(row.propertyName);
        texts.groupCaption = groupCaption;
        texts.caption = TranslateText(row.captionKey, row.caption);
        texts.description = TranslateText(row.descriptionKey, row.description);
        texts.sample = CString(row.sample);
        texts.weight = 1.0;
        CReportFieldTraitsPtr field = CReportFieldTraits::Create(texts);
        m_group->AddField(field);
        m_fields.push_back(field);
        // Only the tag's pointer is kept; it refers to a constant named in the static table, so it
        // stays valid as long as the field list.
        m_made.push_back({field, row.tag});
    }
}

void TemperatureParameterFields::Compile(int framePosition, const CCorrectParameterSet* set,
                                         const CString& ownerCaption, int index,
                                         CReportFieldValueCollection& values) const
{
    if (!set)
        return;
    // An owner caption "S1" gives "S1 Emissivity"; an empty one gives "Emissivity" without a
    // leading blank.
    const CString lead = ownerCaption.IsEmpty() ? CString() : ownerCaption + " ";
    for (const MadeField& made : m_made) {
        CString text;
        // A parameter for which no text is obtained adds no value at all, not an empty one.
        if (GetCorrectParameterText(*set, made.tag, text))
            values.AddFieldValue(framePosition, made.field->GetKey(), index,
                                 CReportFieldValue(lead + made.field->GetCaption(), text));
    }
}

} // namespace tessaro
