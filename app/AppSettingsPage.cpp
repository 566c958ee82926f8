/*
 * Defers building a page's controls to its first activation and coordinates the restart question
 * among the pages of one sheet through their m_restartRequested marks, which are found by walking
 * the sheet.
 */
#include "app/AppSettingsPage.h"

#include "app/ApplicationSettingsDialog.h"
#include "platform/dravune/CModuleReloader.h"
#include "platform/framework/KeyedDialog.h"
#include "platform/framework/PropertySheet.h"

namespace tessaro {

AppSettingsPage::AppSettingsPage(const CString& title, QWidget* parent) : PropertyPage(title, parent) {}

AppSettingsPage::~AppSettingsPage() = default;

bool AppSettingsPage::OnSetActive()
{
    if (!m_initialised) {
        // Set before the call, so that a nested activation cannot build the controls twice.
        m_initialised = true;
        OnInitDialog();
    }
    return PropertyPage::OnSetActive();
}

void AppSettingsPage::OnInitDialog()
{
    KeyedDialog::TranslateControls(this);
}

bool AppSettingsPage::QuerySiblings() const
{
    const PropertySheet* sheet = GetSheet();
    if (!sheet)
        return m_restartRequested != 0;
    for (int i = 0; i < sheet->GetPageCount(); ++i)
        if (const auto* page = dynamic_cast<const AppSettingsPage*>(sheet->GetPage(i));
            page && page->m_restartRequested)
            return true;
    return false;
}

void AppSettingsPage::RequestRestart()
{
    if (QuerySiblings())
        return;
    auto* sheet = dynamic_cast<ApplicationSettingsDialog*>(GetSheet());
    if (CModuleReloader* reloader = sheet ? sheet->GetModuleReloader() : nullptr)
        reloader->RestartWithQuestion(0, CString());
    // Marked whatever the user answered, and also when no reloader was found, so the question is
    // not repeated.
    m_restartRequested = 1;
}

} // namespace tessaro
