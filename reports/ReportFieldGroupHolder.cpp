/*
 * Creates a field group and keeps its fields in a list of their own for lookup by key. MakeGroup
 * must run before AddFields, which adds to the group it made.
 */
#include "reports/ReportFieldGroupHolder.h"

#include "app/SharedHelpers.h"

namespace tessaro {

CReportFieldTraits* ReportFieldGroupHolder::FindField(const char* key) const
{
    for (const CReportFieldTraitsPtr& field : m_fields)
        if (field->GetKey() == key)
            return field.Get();
    return nullptr;
}

void ReportFieldGroupHolder::MakeGroup(const char* captionKey, const char* caption)
{
    m_group = CReportFieldGroup::Create(TranslateText(captionKey, caption), CString());
    // Drops the fields of an earlier build, so lookups match the new group.
    m_fields.clear();
}

void ReportFieldGroupHolder::AddFields(std::span<const ReportFieldDefinition> definitions)
{
    for (const ReportFieldDefinition& definition : definitions) {
        CReportFieldTraitsPtr field = definition.Make();
        m_group->AddField(field);
        m_fields.push_back(field);
    }
}

} // namespace tessaro
