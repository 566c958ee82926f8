/*
 * Builds a settings sheet from the pages its mask selects and finds the reloader for a program
 * restart. The constructor adds the pages and keeps a typed pointer to each, the base sheet owns
 * them, and the window title follows when the dialog is initialised.
 */
#include "app/ApplicationSettingsDialog.h"

#include "app/AppSettingsGeneralPage.h"
#include "app/AppSettingsOthersPage.h"
#include "app/AppSettingsReportingPage.h"
#include "app/AppSettingsScalePage.h"
#include "app/CalvetroApp.h"
#include "app/SharedHelpers.h"

namespace tessaro {

ApplicationSettingsDialog::ApplicationSettingsDialog(QWidget* parent, unsigned pageMask, int /*unused*/)
    : PropertySheet(CString(), parent), m_pageMask(pageMask)
{
    setObjectName(QStringLiteral("ApplicationSettingsDialog"));
    // Each bit is tested alone: mask 5 adds General, then Scale, and leaves the other two pointers
    // null.
    if (pageMask & pageGeneral)
        m_general = static_cast<AppSettingsGeneralPage*>(AddPage(std::make_unique<AppSettingsGeneralPage>()));
    if (pageMask & pageScale)
        m_scale = static_cast<AppSettingsScalePage*>(AddPage(std::make_unique<AppSettingsScalePage>()));
    if (pageMask & pageReports)
        m_reporting =
            static_cast<AppSettingsReportingPage*>(AddPage(std::make_unique<AppSettingsReportingPage>()));
    if (pageMask & pageOthers)
        m_others = static_cast<AppSettingsOthersPage*>(AddPage(std::make_unique<AppSettingsOthersPage>()));
}

ApplicationSettingsDialog::~ApplicationSettingsDialog() = default;

CModuleReloader* ApplicationSettingsDialog::GetModuleReloader() const
{
    // A reloader that was set wins even when an application exists; callers must handle null when
    // neither is there.
    if (m_reloader)
        return m_reloader;
    CalvetroApp* app = CalvetroApp::Get();
    return app ? &app->GetModuleReloader() : nullptr;
}

void ApplicationSettingsDialog::OnInitDialog()
{
    PropertySheet::OnInitDialog();
    setWindowTitle(TranslateText("WD0145", "Settings").toQString());
}

} // namespace tessaro
