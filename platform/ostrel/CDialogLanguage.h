#pragma once
// CDialogLanguage: lets the user choose the language of the program's texts among the installed
// languages (CLanguageManager). The choice is stored and takes effect at the next start, which the
// module reloader offers to make at once. A language this system cannot show is refused with the
// reason, and the dialog stays open for another choice.
// User-interface thread only.
#include "platform/framework/KeyedDialog.h"

class QListWidget;

namespace tessaro {

class CModuleReloader;

class CDialogLanguage : public KeyedDialog
{
    Q_OBJECT
public:
    CDialogLanguage(CModuleReloader& reloader, QWidget* parent = nullptr);
    ~CDialogLanguage() override;

    // The list of languages (display names, the code as item data).
    QListWidget* GetLanguageList() const { return m_list; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    CModuleReloader& m_reloader;
    QListWidget* m_list = nullptr; // owned through the widget tree
};

} // namespace tessaro
