/*
 * Collects clipart traits in the order they are added and finds them by name with a linear search.
 */
#include "platform/quillet/CReportClipartScheme.h"

namespace tessaro {

CRefcountPtr<CReportClipartScheme> CReportClipartScheme::Create()
{
    return CRefcountPtr<CReportClipartScheme>(new CReportClipartScheme);
}

void CReportClipartScheme::Add(const CReportClipartTraitsPtr& traits)
{
    // Find uses each entry without a null check, so null must stay out here.
    if (traits)
        m_cliparts.push_back(traits);
}

CReportClipartTraits* CReportClipartScheme::Find(const CString& name) const
{
    for (const CReportClipartTraitsPtr& traits : m_cliparts) {
        // With duplicate names the first one added wins.
        if (traits->GetName() == name)
            return traits.Get();
    }
    return nullptr;
}

} // namespace tessaro
