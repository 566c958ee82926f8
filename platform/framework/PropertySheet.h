#pragma once
// PropertySheet: a dialog of tabbed PropertyPages with OK, Cancel and Apply. Leaving a page asks
// it (OnKillActive); Apply and OK apply every page that has been shown, in page order, stopping
// at the first that refuses (that page is shown and the sheet stays open); a successful Apply
// clears the pages' modified flags. Apply is enabled while some page is modified.
#include "platform/framework/CString.h"
#include "platform/framework/KeyedDialog.h"

#include <memory>
#include <vector>

class QDialogButtonBox;
class QPushButton;
class QTabWidget;

namespace tessaro {

class PropertyPage;

class PropertySheet : public KeyedDialog
{
    Q_OBJECT
public:
    explicit PropertySheet(const CString& title = CString(), QWidget* parent = nullptr);
    ~PropertySheet() override;

    // Adds a page at the end; the sheet owns it.
    PropertyPage* AddPage(std::unique_ptr<PropertyPage> page);
    int GetPageCount() const;
    PropertyPage* GetPage(int index) const;
    int GetPageIndex(const PropertyPage* page) const;
    PropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    // Activates a page: the current page must agree to be left and the new one to be shown.
    bool SetActivePage(int index);

    // The buttons, as pressed by the user.
    enum class Button
    {
        OK,
        Cancel,
        Apply
    };
    // Runs a button; answers whether it went through (OK and Cancel then close the sheet).
    bool PressButton(Button button);
    bool IsApplyEnabled() const;

    // Applies the shown pages; false when one refused (it becomes the active page).
    bool ApplyPages();

protected:
    void OnOK() override;
    void OnCancel() override;

private:
    friend class PropertyPage;
    void UpdateApplyButton();
    void OnPageTitleChanged(PropertyPage* page);

    QTabWidget* m_tabs = nullptr;          // owned through the widget tree
    QDialogButtonBox* m_buttons = nullptr; // owned through the widget tree
    std::vector<PropertyPage*> m_pages;    // owned through the widget tree (the tab widget)
    int m_current = -1;
    bool m_switching = false;
};

} // namespace tessaro
