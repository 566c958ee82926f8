#pragma once
// CReportClipartScheme: the cliparts a data provider offers, in the order a template editor lists
// them. Filled by the provider, then handed out and not changed.
#include "platform/dravune/RefCount.h"
#include "platform/quillet/CReportClipartTraits.h"

#include <vector>

namespace tessaro {

class CReportClipartScheme : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    static CRefcountPtr<CReportClipartScheme> Create();

    // Appends; null is ignored.
    void Add(const CReportClipartTraitsPtr& traits);
    const std::vector<CReportClipartTraitsPtr>& GetCliparts() const { return m_cliparts; }
    // The clipart with that name (case-sensitive), or null.
    CReportClipartTraits* Find(const CString& name) const;

private:
    CReportClipartScheme() = default;

    std::vector<CReportClipartTraitsPtr> m_cliparts;
};

using CReportClipartSchemePtr = CRefcountPtr<CReportClipartScheme>;

} // namespace tessaro
