/*
 * Holds the offered report fields in three separate lists and looks a field up by its key. The
 * lookup walks the group tree only, so a field added just as a frame or object field is not found.
 */
#include "platform/quillet/CReportFieldScheme.h"

namespace tessaro {

namespace {

// Tests the group's own fields before descending, so the first match wins when a key occurs twice.
// The recursion ends only if no group contains itself, directly or through a sub-group.
CReportFieldTraits* FindInGroup(const CReportFieldGroup& group, const CString& key)
{
    for (const CReportFieldTraitsPtr& field : group.GetFields())
        if (field->GetKey() == key)
            return field.Get();
    for (const CReportFieldGroupPtr& sub : group.GetSubGroups())
        if (CReportFieldTraits* field = FindInGroup(*sub, key))
            return field;
    return nullptr;
}

} // namespace

CRefcountPtr<CReportFieldScheme> CReportFieldScheme::Create()
{
    return CRefcountPtr<CReportFieldScheme>(new CReportFieldScheme());
}

void CReportFieldScheme::AddGroup(const CReportFieldGroupPtr& group)
{
    if (group)
        m_groups.push_back(group);
}

void CReportFieldScheme::AddFrameField(const CReportFieldTraitsPtr& field)
{
    if (field)
        m_frameFields.push_back(field);
}

void CReportFieldScheme::AddObjectField(const CReportFieldTraitsPtr& field)
{
    if (field)
        m_objectFields.push_back(field);
}

// The returned pointer carries no reference of its own; it stays valid while the scheme's groups
// or another owner hold the field.
CReportFieldTraits* CReportFieldScheme::FindField(const CString& key) const
{
    for (const CReportFieldGroupPtr& group : m_groups)
        if (CReportFieldTraits* field = FindInGroup(*group, key))
            return field;
    return nullptr;
}

} // namespace tessaro
