#pragma once
// CReportClipartTraits: one kind of picture (clipart) a report template may place: its name
// ("Infrared", "Visual", ...), the texts a template editor shows, two colours and a default size
// for the placeholder, and two option words: A, the options a placed clipart asks for, and B, the
// options the program offers for it (a request carries A AND B). A clipart placed on a report
// frame also says on which image of the frame it stands (its image index, 0 = the first image).
// Immutable once made.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

#include <QRgb>
#include <QSize>

namespace tessaro {

class CReportClipartTraits : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    static CRefcountPtr<CReportClipartTraits> Create(const CString& name, const CString& caption,
                                                     const CString& description, QRgb colour1, QRgb colour2,
                                                     QSize defaultSize, int optionsA, int optionsB);

    // A copy placed on the image imageIndex of a report frame, asking for the options optionsA.
    CRefcountPtr<CReportClipartTraits> Placed(int imageIndex, int optionsA) const;

    const CString& GetName() const { return m_name; }
    const CString& GetCaption() const { return m_caption; }
    const CString& GetDescription() const { return m_description; }
    QRgb GetColour1() const { return m_colour1; }
    QRgb GetColour2() const { return m_colour2; }
    QSize GetDefaultSize() const { return m_defaultSize; }
    int GetOptionsA() const { return m_optionsA; }
    int GetOptionsB() const { return m_optionsB; }
    // Which image of the report frame the clipart shows (0 in a scheme).
    int GetImageIndex() const { return m_imageIndex; }

private:
    CReportClipartTraits() = default;

    CString m_name;
    CString m_caption;
    CString m_description;
    QRgb m_colour1 = 0;
    QRgb m_colour2 = 0;
    QSize m_defaultSize;
    int m_optionsA = 0;
    int m_optionsB = 0;
    int m_imageIndex = 0;
};

using CReportClipartTraitsPtr = CRefcountPtr<CReportClipartTraits>;

} // namespace tessaro
