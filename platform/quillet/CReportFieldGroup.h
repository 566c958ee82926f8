#pragma once
// CReportFieldGroup: a group of report fields as a template editor lists them (Image, Spot, Line
// ...): a caption, a second text, the group's fields in order and its sub-groups in order.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/quillet/CReportFieldTraits.h"

#include <vector>

namespace tessaro {

class CReportFieldGroup : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    static CRefcountPtr<CReportFieldGroup> Create(const CString& caption, const CString& secondText);

    const CString& GetCaption() const { return m_caption; }
    const CString& GetSecondText() const { return m_secondText; }
    const std::vector<CReportFieldTraitsPtr>& GetFields() const { return m_fields; }
    const std::vector<CRefcountPtr<CReportFieldGroup>>& GetSubGroups() const { return m_subGroups; }

    // Appends; null is ignored.
    void AddField(const CReportFieldTraitsPtr& field);
    void AddSubGroup(const CRefcountPtr<CReportFieldGroup>& group);

private:
    CReportFieldGroup(const CString& caption, const CString& secondText)
        : m_caption(caption), m_secondText(secondText)
    {}

    CString m_caption;
    CString m_secondText;
    std::vector<CReportFieldTraitsPtr> m_fields;
    std::vector<CRefcountPtr<CReportFieldGroup>> m_subGroups;
};

using CReportFieldGroupPtr = CRefcountPtr<CReportFieldGroup>;

} // namespace tessaro
