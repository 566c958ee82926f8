/*
 * Builds the tree of report fields from shared, reference-counted nodes; null fields and groups
 * are dropped on adding, so readers of the lists may dereference the entries unchecked.
 */
#include "platform/quillet/CReportFieldGroup.h"

namespace tessaro {

CRefcountPtr<CReportFieldGroup> CReportFieldGroup::Create(const CString& caption, const CString& secondText)
{
    return CRefcountPtr<CReportFieldGroup>(new CReportFieldGroup(caption, secondText));
}

void CReportFieldGroup::AddField(const CReportFieldTraitsPtr& field)
{
    if (field)
        m_fields.push_back(field);
}

void CReportFieldGroup::AddSubGroup(const CRefcountPtr<CReportFieldGroup>& group)
{
    if (group)
        m_subGroups.push_back(group);
}

} // namespace tessaro
