#pragma once
// ActionConditionDialog: the frame of a condition's edit dialog. It shows the condition's name and
// description above the options of the condition's type (the derived dialog adds its controls to
// OptionsLayout), a line for refusals and the OK and Cancel buttons.
//
// OK checks the name (CheckFunctionNameSyntax) and the description (at most
// ActionConditionSelfSet::MaxDescriptionLength characters, so that the set can read it back),
// then the derived dialog writes its options (Apply throws CException for bad input without
// changing the condition); name and description are written last. A refusal shows its message and
// keeps the dialog open with the condition unchanged; Cancel changes nothing.
//
// Without the edit flag every control only shows its value and the one button is Close.
#include "platform/framework/CString.h"

#include <QDialog>

class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace tessaro {

class ActionCondition;

class ActionConditionDialog : public QDialog
{
public:
    bool IsEditable() const { return m_edit; }
    // Shows the dialog modally; true when the user accepted changes (never without the edit flag).
    bool Run();
    // Writes the choice to the condition and closes, or shows why it cannot.
    void accept() override;

    // The controls, by object name: "name", "description", "message" (the refusal, hidden while
    // there is none), "buttons".
    QLineEdit* NameEdit() const { return m_nameEdit; }
    QLineEdit* DescriptionEdit() const { return m_descriptionEdit; }
    QLabel* MessageLabel() const { return m_message; }
    QDialogButtonBox* Buttons() const { return m_buttons; }

protected:
    ActionConditionDialog(ActionCondition& condition, const QString& title, bool edit, QWidget* parent);

    QFormLayout& OptionsLayout() const { return *m_options; }
    // Called by the derived constructor after its controls are added: without the edit flag,
    // makes every control read-only.
    void FinishSetUp();
    // Writes the type's options to the condition; `name` is the name the condition gets. Throws
    // CException for bad input and then leaves the condition unchanged.
    virtual void Apply(const CString& name) = 0;

private:
    ActionCondition& m_condition;
    bool m_edit;
    QLineEdit* m_nameEdit;
    QLineEdit* m_descriptionEdit;
    QFormLayout* m_options;
    QLabel* m_message;
    QDialogButtonBox* m_buttons;
};

} // namespace tessaro
