/*
 * Runs a tabbed dialog whose pages can veto being left, applied or cancelled. Tab clicks and
 * buttons end up in SetActivePage and PressButton, which call the page hooks before anything
 * changes on screen. m_current is the page the sheet regards as active, and m_switching marks tab
 * changes made by the sheet itself, so that the tab signal does not start another switch.
 */
#include "platform/framework/PropertySheet.h"

#include "platform/framework/PropertyPage.h"
#include "platform/framework/TextTranslation.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tessaro {

PropertySheet::PropertySheet(const CString& title, QWidget* parent)
    : KeyedDialog(parent), m_tabs(new QTabWidget(this)),
      m_buttons(new QDialogButtonBox(
          QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this))
{
    setWindowTitle(title.toQString());
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_buttons->setObjectName(QStringLiteral("buttons"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_buttons);
    m_buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("D0000_OK"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("D0001_Cancel"));
    m_buttons->button(QDialogButtonBox::Apply)->setText(QStringLiteral("D0004_Apply"));
    KeyedDialog::TranslateControls(m_buttons);
    m_buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(m_buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this,
            [this] { PressButton(Button::OK); });
    connect(m_buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
            [this] { PressButton(Button::Cancel); });
    connect(m_buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            [this] { PressButton(Button::Apply); });
    // Page changes go through SetActivePage so that a page can refuse to be left.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // The tab widget has already switched when this signal arrives, so the tab is put back
        // before the pages are asked. With page 0 active and a click on tab 2, the index returns
        // to 0 and SetActivePage(2) then moves on or leaves it there.
        if (m_switching || index == m_current)
            return;
        const int wanted = index;
        m_switching = true;
        m_tabs->setCurrentIndex(m_current);
        m_switching = false;
        SetActivePage(wanted);
    });
    UpdateApplyButton();
}

PropertySheet::~PropertySheet() = default;

PropertyPage* PropertySheet::AddPage(std::unique_ptr<PropertyPage> page)
{
    if (!page)
        return nullptr;
    // Ownership passes to the tab widget in addTab, which reparents the page; m_pages keeps plain
    // pointers in tab order, so an index is valid for both.
    PropertyPage* raw = page.release();
    raw->m_sheet = this;
    m_pages.push_back(raw);
    // Adding the first tab makes the tab widget report index 0 while m_current is still -1. The
    // flag mutes that signal, and the first activation happens through SetActivePage(0) below.
    m_switching = true;
    m_tabs->addTab(raw, TextTranslation::Translate(raw->GetTitle().toQString()));
    m_switching = false;
    if (m_current < 0)
        SetActivePage(0);
    UpdateApplyButton();
    return raw;
}

int PropertySheet::GetPageCount() const
{
    return static_cast<int>(m_pages.size());
}

PropertyPage* PropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

int PropertySheet::GetPageIndex(const PropertyPage* page) const
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[static_cast<size_t>(i)] == page)
            return i;
    return -1;
}

PropertyPage* PropertySheet::GetActivePage() const
{
    return GetPage(m_current);
}

int PropertySheet::GetActiveIndex() const
{
    return m_current;
}

bool PropertySheet::SetActivePage(int index)
{
    PropertyPage* next = GetPage(index);
    if (!next)
        return false;
    // Selecting the active page again succeeds without running any hook.
    if (index == m_current)
        return true;
    if (PropertyPage* current = GetActivePage(); current && !current->OnKillActive())
        return false;
    if (!next->OnSetActive())
        return false;
    // Set only after both pages have agreed, and not cleared afterwards: it decides whether
    // ApplyPages and Cancel include the page, even when another page is active by then.
    next->m_activated = true;
    m_current = index;
    m_switching = true;
    m_tabs->setCurrentIndex(index);
    m_switching = false;
    return true;
}

bool PropertySheet::IsApplyEnabled() const
{
    return m_buttons->button(QDialogButtonBox::Apply)->isEnabled();
}

void PropertySheet::UpdateApplyButton()
{
    // Recomputed over all the pages, because clearing one page must not disable Apply while
    // another is still modified.
    bool modified = false;
    for (const PropertyPage* page : m_pages)
        modified = modified || page->IsModified();
    m_buttons->button(QDialogButtonBox::Apply)->setEnabled(modified);
}

void PropertySheet::OnPageTitleChanged(PropertyPage* page)
{
    const int index = GetPageIndex(page);
    if (index >= 0)
        m_tabs->setTabText(index, TextTranslation::Translate(page->GetTitle().toQString()));
}

bool PropertySheet::ApplyPages()
{
    // The active page must agree to be left even though it stays visible, so that it can refuse
    // invalid input before any page is applied. A sheet without pages passes straight through and
    // answers true.
    if (PropertyPage* current = GetActivePage(); current && !current->OnKillActive())
        return false;
    for (int i = 0; i < GetPageCount(); ++i) {
        PropertyPage* page = GetPage(i);
        if (!page->WasActivated())
            continue;
        if (!page->OnApply()) {
            SetActivePage(i);
            return false;
        }
        // Written directly because SetModified(false) would refresh the button for each page; the
        // call after the loop does it once.
        page->m_modified = false;
    }
    UpdateApplyButton();
    return true;
}

bool PropertySheet::PressButton(Button button)
{
    switch (button) {
    case Button::Apply:
        // A disabled Apply answers false without calling any page hook, whereas OK applies the
        // activated pages even when nothing is modified.
        return IsApplyEnabled() && ApplyPages();
    case Button::OK:
        if (!ApplyPages())
            return false;
        EndDialog(QDialog::Accepted);
        return true;
    case Button::Cancel:
        // Only the active page can refuse a cancel; after that, each page that was activated gets
        // OnCancel before the dialog ends.
        if (PropertyPage* current = GetActivePage(); current && !current->OnQueryCancel())
            return false;
        for (PropertyPage* page : m_pages)
            if (page->WasActivated())
                page->OnCancel();
        EndDialog(QDialog::Rejected);
        return true;
    }
    return false;
}

void PropertySheet::OnOK()
{
    // Takes the same path as the OK button, so the pages are applied before the dialog ends.
    PressButton(Button::OK);
}

void PropertySheet::OnCancel()
{
    PressButton(Button::Cancel);
}

} // namespace tessaro
