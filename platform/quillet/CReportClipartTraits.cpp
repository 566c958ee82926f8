/*
 * Makes clipart descriptions that offer no setters: Create fills a new object before handing it
 * out, and Placed derives a changed copy from an existing one.
 */
#include "platform/quillet/CReportClipartTraits.h"

namespace tessaro {

CRefcountPtr<CReportClipartTraits> CReportClipartTraits::Create(const CString& name, const CString& caption,
                                                                const CString& description, QRgb colour1,
                                                                QRgb colour2, QSize defaultSize, int optionsA,
                                                                int optionsB)
{
    CRefcountPtr<CReportClipartTraits> traits(new CReportClipartTraits);
    traits->m_name = name;
    traits->m_caption = caption;
    traits->m_description = description;
    traits->m_colour1 = colour1;
    traits->m_colour2 = colour2;
    traits->m_defaultSize = defaultSize;
    traits->m_optionsA = optionsA;
    traits->m_optionsB = optionsB;
    return traits;
}

CRefcountPtr<CReportClipartTraits> CReportClipartTraits::Placed(int imageIndex, int optionsA) const
{
    // Works on a copy because the original may be shared by other holders. Image index and options
    // A are replaced, not combined with the old ones; everything else, options B included, carries
    // over.
    CRefcountPtr<CReportClipartTraits> placed(new CReportClipartTraits(*this));
    placed->m_imageIndex = imageIndex;
    placed->m_optionsA = optionsA;
    return placed;
}

} // namespace tessaro
