/*
 * Creates the policy object, which carries no settings of its own.
 */
#include "platform/quillet/CReportPolicyScheme.h"

namespace tessaro {

CRefcountPtr<CReportPolicyScheme> CReportPolicyScheme::Create()
{
    return CRefcountPtr<CReportPolicyScheme>(new CReportPolicyScheme);
}

} // namespace tessaro
