#pragma once
// RadioChoiceDialog: the small filter dialogs that offer one choice among a few radio buttons in
// a group box, with OK and Cancel (averaging, median and memory filters). The selection is the
// index of the checked button, -1 when none is checked. Texts are keyed ("D0000_OK") and
// translated when the dialog opens; Qt centres a modal dialog over its parent.
// User-interface thread only.
#include "platform/framework/KeyedDialog.h"

#include <vector>

class QButtonGroup;
class QRadioButton;

namespace tessaro {

class RadioChoiceDialog : public KeyedDialog
{
    Q_OBJECT
public:
    struct Choice
    {
        const char* objectName;
        const char* text; // keyed or plain
    };

    RadioChoiceDialog(const char* objectName, const char* keyedCaption, const std::vector<Choice>& choices,
                      QWidget* parent);

    // Checks the button of `index`; any other index clears every button.
    void SetSelection(int index);
    // The index of the checked button, -1 when none is checked.
    int GetSelection() const;
    QRadioButton* GetButton(int index) const;
    int GetButtonCount() const { return int(m_buttons.size()); }

private:
    QButtonGroup* m_group;
    std::vector<QRadioButton*> m_buttons;
};

} // namespace tessaro
