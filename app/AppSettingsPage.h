#pragma once
// AppSettingsPage: the base of the pages of the application settings sheet. A page builds its
// controls the first time it is shown (pages the user never shows store nothing), translates
// their keyed texts, and may ask for a restart of the program: the user is asked at most once per
// sheet, whichever page asks first.
#include "platform/framework/PropertyPage.h"

namespace tessaro {

class CModuleReloader;

class AppSettingsPage : public PropertyPage
{
    Q_OBJECT
public:
    explicit AppSettingsPage(const CString& title, QWidget* parent = nullptr);
    ~AppSettingsPage() override;

    // Whether this page has asked for a restart in this sheet.
    bool IsRestartRequested() const { return m_restartRequested != 0; }
    // Whether the page's controls have been built.
    bool IsInitialised() const { return m_initialised; }

    bool OnSetActive() override;

protected:
    // Builds and fills the controls, once, before the page is first shown. The default translates
    // the keyed texts of the page's controls; pages build first and then call it.
    virtual void OnInitDialog();

    // Asks the siblings whether one has requested a restart already; when none has, asks the user
    // (the module reloader) and marks this page.
    void RequestRestart();
    // Whether some page of the sheet has requested a restart (the sibling query).
    bool QuerySiblings() const;

private:
    int m_restartRequested = 0;
    bool m_initialised = false;
};

} // namespace tessaro
