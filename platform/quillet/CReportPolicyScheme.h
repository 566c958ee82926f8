#pragma once
// CReportPolicyScheme: what a data provider allows the report maker to do with its reports. The
// program allows everything the maker offers, so the scheme carries the maker's defaults.
#include "platform/dravune/RefCount.h"

namespace tessaro {

class CReportPolicyScheme : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // The scheme with the maker's defaults.
    static CRefcountPtr<CReportPolicyScheme> Create();

private:
    CReportPolicyScheme() = default;
};

using CReportPolicySchemePtr = CRefcountPtr<CReportPolicyScheme>;

} // namespace tessaro
