#pragma once
// CReportFieldScheme: the report fields the program offers, as the report maker learns them: the
// field groups in order, the frame fields (one value per image) and the object fields (the first
// field of each object group) in order.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/quillet/CReportFieldGroup.h"
#include "platform/quillet/CReportFieldTraits.h"

#include <vector>

namespace tessaro {

class CReportFieldScheme : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    static CRefcountPtr<CReportFieldScheme> Create();

    const std::vector<CReportFieldGroupPtr>& GetGroups() const { return m_groups; }
    const std::vector<CReportFieldTraitsPtr>& GetFrameFields() const { return m_frameFields; }
    const std::vector<CReportFieldTraitsPtr>& GetObjectFields() const { return m_objectFields; }

    // Appends; null is ignored.
    void AddGroup(const CReportFieldGroupPtr& group);
    void AddFrameField(const CReportFieldTraitsPtr& field);
    void AddObjectField(const CReportFieldTraitsPtr& field);

    // The field with the key in the groups (sub-groups included, depth first), or null.
    CReportFieldTraits* FindField(const CString& key) const;

private:
    CReportFieldScheme() = default;

    std::vector<CReportFieldGroupPtr> m_groups;
    std::vector<CReportFieldTraitsPtr> m_frameFields;
    std::vector<CReportFieldTraitsPtr> m_objectFields;
};

using CReportFieldSchemePtr = CRefcountPtr<CReportFieldScheme>;

} // namespace tessaro
