/*
 * Makes the shared, unchanging description of a report field and joins its group caption and
 * caption into one text.
 */
#include "platform/quillet/CReportFieldTraits.h"

namespace tessaro {

CRefcountPtr<CReportFieldTraits> CReportFieldTraits::Create(const Texts& texts)
{
    return CRefcountPtr<CReportFieldTraits>(new CReportFieldTraits(texts));
}

CString CReportFieldTraits::GetLongCaption() const
{
    if (m_texts.groupCaption.IsEmpty())
        return m_texts.caption;
    return m_texts.groupCaption + " " + m_texts.caption;
}

} // namespace tessaro
