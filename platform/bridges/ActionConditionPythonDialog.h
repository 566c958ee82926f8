#pragma once
// ActionConditionPythonDialog: the code dialog of a "python" condition: the code in a Python
// editor (PythonCodeEdit) and a hint on what it sees and sets (GetPythonConditionHint). OK refuses
// empty code, showing why and keeping the dialog open. Without the edit flag the code is only
// shown and the one button is Close.
#include "platform/framework/CString.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;

namespace tessaro {

class PythonCodeEdit;

class ActionConditionPythonDialog : public QDialog
{
public:
    ActionConditionPythonDialog(const CString& code, bool edit, QWidget* parent);

    CString GetCode() const;
    void accept() override;

    // The controls, by object name: "code", "hint", "message" (hidden while there is none),
    // "buttons".
    PythonCodeEdit* CodeEdit() const { return m_code; }
    QLabel* MessageLabel() const { return m_message; }
    QDialogButtonBox* Buttons() const { return m_buttons; }

private:
    PythonCodeEdit* m_code;
    QLabel* m_message;
    QDialogButtonBox* m_buttons;
};

} // namespace tessaro
