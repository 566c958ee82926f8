#pragma once
// PropertyPage: one page of a PropertySheet. The sheet asks the page when it becomes active
// (OnSetActive) and when it is left (OnKillActive, which may refuse, e.g. on invalid input); Apply
// and OK call OnApply on every page that has been shown; Cancel calls OnCancel. SetModified marks
// unsaved changes and enables the sheet's Apply button.
#include "platform/framework/CString.h"

#include <QWidget>

namespace tessaro {

class PropertySheet;

class PropertyPage : public QWidget
{
    Q_OBJECT
public:
    explicit PropertyPage(const CString& title = CString(), QWidget* parent = nullptr);
    ~PropertyPage() override;

    const CString& GetTitle() const { return m_title; }
    void SetTitle(const CString& title);

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified = true);

    PropertySheet* GetSheet() const { return m_sheet; }
    // Whether the page has been shown at least once (only such pages are applied).
    bool WasActivated() const { return m_activated; }

    // The page becomes active; false keeps the previous page.
    virtual bool OnSetActive();
    // The page is left (other page, OK, Apply); false refuses and keeps it active.
    virtual bool OnKillActive();
    // Stores the page's values; false stops the Apply or OK, and the sheet shows this page. The
    // default calls OnOK and answers true.
    virtual bool OnApply();
    // Called from the default OnApply.
    virtual void OnOK();
    // The sheet is cancelled.
    virtual void OnCancel();
    // Asked before a cancel; false refuses it.
    virtual bool OnQueryCancel();

private:
    friend class PropertySheet;
    CString m_title;
    PropertySheet* m_sheet = nullptr; // the sheet that holds the page, not owned
    bool m_modified = false;
    bool m_activated = false;
};

} // namespace tessaro
