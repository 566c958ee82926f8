/*
 * Holds the page's side of the exchange with its sheet: the default hooks agree to everything, and
 * the setters store a value and then notify the sheet. Until AddPage has set m_sheet, they only
 * store it.
 */
#include "platform/framework/PropertyPage.h"

#include "platform/framework/PropertySheet.h"

namespace tessaro {

PropertyPage::PropertyPage(const CString& title, QWidget* parent) : QWidget(parent), m_title(title) {}

PropertyPage::~PropertyPage() = default;

void PropertyPage::SetTitle(const CString& title)
{
    m_title = title;
    if (m_sheet)
        m_sheet->OnPageTitleChanged(this);
}

void PropertyPage::SetModified(bool modified)
{
    m_modified = modified;
    if (m_sheet)
        m_sheet->UpdateApplyButton();
}

bool PropertyPage::OnSetActive()
{
    return true;
}

bool PropertyPage::OnKillActive()
{
    return true;
}

bool PropertyPage::OnApply()
{
    OnOK();
    return true;
}

void PropertyPage::OnOK() {}

void PropertyPage::OnCancel() {}

bool PropertyPage::OnQueryCancel()
{
    return true;
}

} // namespace tessaro
