/*
 * Makes the maximum, average and minimum fields of one object family and fills in their values.
 * Build has to run first: it creates the group, keeps the three fields and the family, and hangs
 * the temperature parameters below the group. Compile then picks the objects of that family and
 * hands them to CompileObject, which adds the parameters ahead of the measurements.
 */
#include "reports/MinMaxAvgFields.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaObjectKind.h"
#include "app/SharedHelpers.h"
#include "platform/quillet/CReportFieldValueCollection.h"
#include "reports/ReportFieldFormatting.h"

#include <string>
#include <utility>

namespace tessaro {

void MinMaxAvgFields::Build(const Texts& texts, std::uint32_t capabilities)
{
    // The definitions hold bare pointers into these key strings, so the strings must live until
    // AddFields has made the fields.
    const std::string prefix(texts.prefix);
    const std::string maxKey = prefix + "MAX";
    const std::string avgKey = prefix + "AVR";
    const std::string minKey = prefix + "MIN";
    constexpr auto object = ReportFieldIndexObject;
    const ReportFieldDefinition definitions[] = {
        {maxKey.c_str(), object, texts.ownerName, "max", texts.captionKey, texts.caption, "S0055", "Max",
         texts.maxDescriptionKey, texts.maxDescription, "100.0", 1.0},
        {avgKey.c_str(), object, texts.ownerName, "avr", texts.captionKey, texts.caption, "S0054", "Avg",
         texts.avgDescriptionKey, texts.avgDescription, "100.0", 1.0},
        {minKey.c_str(), object, texts.ownerName, "min", texts.captionKey, texts.caption, "S0053", "Min",
         texts.minDescriptionKey, texts.minDescription, "100.0", 1.0},
    };
    // MakeGroup also empties m_fields, so positions 0 to 2 below are right even when Build runs
    // again.
    MakeGroup(texts.captionKey, texts.caption);
    AddFields(definitions);
    // The positions follow the order of the definitions above; reordering the table means changing
    // these lines too.
    m_max = m_fields[0];
    m_avg = m_fields[1];
    m_min = m_fields[2];
    m_family = texts.family;
    m_parameters.Build(texts.prefix, TranslateText(texts.captionKey, texts.caption), object, texts.ownerName,
                       capabilities);
    m_group->AddSubGroup(m_parameters.GetGroup());
}

void MinMaxAvgFields::Compile(int framePosition, const std::vector<AnaObject*>& objects,
                              CReportFieldValueCollection& values) const
{
    for (const AnaObject* object : objects)
        if (object && GetAnaObjectFamily(object) == m_family)
            CompileObject(framePosition, *object, values);
}

CString MinMaxAvgFields::MakeValueCaption(const CString& objectCaption, const CString& fieldCaption)
{
    return objectCaption + " " + fieldCaption;
}

void MinMaxAvgFields::CompileObject(int framePosition, const AnaObject& object,
                                    CReportFieldValueCollection& values) const
{
    // Before Build there are no fields to take keys from, so nothing is added, not even the
    // parameters.
    if (!m_max)
        return;
    const CString caption = GetAnaObjectCaption(&object, true);
    const int index = object.GetIndex();
    m_parameters.Compile(framePosition, object.GetCorrectParameterSet(), caption, index, values);
    double minimum = 0.0;
    double maximum = 0.0;
    double average = 0.0;
    object.GetMinMaxAvg(minimum, maximum, average);
    // GetMinMaxAvg delivers the minimum first, while the rows go out as maximum, average, minimum.
    const std::pair<const CReportFieldTraitsPtr*, double> rows[] = {
        {&m_max, maximum}, {&m_avg, average}, {&m_min, minimum}};
    for (const auto& [field, value] : rows)
        values.AddFieldValue(framePosition, (*field)->GetKey(), index,
                             MakeValueCaption(caption, (*field)->GetCaption()),
                             FormatObjectTemperature(value, object));
}

} // namespace tessaro
