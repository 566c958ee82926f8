#pragma once
// ApplicationSettingsDialog: the modal sheet of the application-wide preferences. The page mask
// chooses its pages: bit 1 General, bit 2 Reports, bit 4 Temperature Scale, bit 8 Others; they
// are added in the order General, Temperature Scale, Reports, Others. The Settings command opens
// it with every page (mask 15).
#include "platform/framework/PropertySheet.h"

namespace tessaro {

class AppSettingsGeneralPage;
class AppSettingsOthersPage;
class AppSettingsReportingPage;
class AppSettingsScalePage;
class CModuleReloader;

class ApplicationSettingsDialog : public PropertySheet
{
    Q_OBJECT
public:
    enum PageMask : unsigned
    {
        pageGeneral = 1,
        pageReports = 2,
        pageScale = 4,
        pageOthers = 8,
        pageAll = 15,
    };

    // `unused` is kept for the callers' sake.
    ApplicationSettingsDialog(QWidget* parent, unsigned pageMask, int unused = 0);
    ~ApplicationSettingsDialog() override;

    unsigned GetPageMask() const { return m_pageMask; }
    // The pages present (null for those the mask leaves out).
    AppSettingsGeneralPage* GetGeneralPage() const { return m_general; }
    AppSettingsScalePage* GetScalePage() const { return m_scale; }
    AppSettingsReportingPage* GetReportingPage() const { return m_reporting; }
    AppSettingsOthersPage* GetOthersPage() const { return m_others; }

    // The reloader that restarts the program when a page asks for it: the application's unless
    // another was set (tests). Null without an application.
    CModuleReloader* GetModuleReloader() const;
    void SetModuleReloader(CModuleReloader* reloader) { m_reloader = reloader; }

protected:
    void OnInitDialog() override;

private:
    unsigned m_pageMask;
    // The pages are owned by the sheet through the widget tree.
    AppSettingsGeneralPage* m_general = nullptr;
    AppSettingsScalePage* m_scale = nullptr;
    AppSettingsReportingPage* m_reporting = nullptr;
    AppSettingsOthersPage* m_others = nullptr;
    CModuleReloader* m_reloader = nullptr; // not owned
};

} // namespace tessaro
