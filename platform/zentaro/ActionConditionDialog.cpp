/*
 * Provides the shared frame around type-specific condition options and controls when edits reach
 * the condition. A derived constructor adds its rows to the options layout and then calls
 * FinishSetUp; Run shows the dialog, and OK leads to accept. There the checks and the derived
 * Apply come first, and the name and description are stored only once nothing has thrown. The
 * condition is held by reference, so it must outlive the dialog.
 */
#include "platform/zentaro/ActionConditionDialog.h"

#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionCondition.h"
#include "platform/zentaro/ActionConditionSelfSet.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tessaro {

ActionConditionDialog::ActionConditionDialog(ActionCondition& condition, const QString& title, bool edit,
                                             QWidget* parent)
    : QDialog(parent), m_condition(condition), m_edit(edit), m_nameEdit(new QLineEdit(this)),
      m_descriptionEdit(new QLineEdit(this)), m_options(new QFormLayout()), m_message(new QLabel(this)),
      m_buttons(new QDialogButtonBox(this))
{
    setWindowTitle(title);
    m_nameEdit->setObjectName(QStringLiteral("name"));
    m_descriptionEdit->setObjectName(QStringLiteral("description"));
    m_message->setObjectName(QStringLiteral("message"));
    m_buttons->setObjectName(QStringLiteral("buttons"));

    m_nameEdit->setMaxLength(MaxFunctionNameLength);
    m_nameEdit->setText(condition.GetName().toQString());
    // Limits typing to the length that accept also checks.
    m_descriptionEdit->setMaxLength(ActionConditionSelfSet::MaxDescriptionLength);
    m_descriptionEdit->setText(condition.GetDescription().toQString());
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_message->hide();

    if (edit) {
        m_buttons->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        connect(m_buttons, &QDialogButtonBox::accepted, this, &ActionConditionDialog::accept);
    } else {
        m_buttons->setStandardButtons(QDialogButtonBox::Close);
    }
    // Cancel and Close both have the reject role, so this one connection serves both modes.
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* names = new QFormLayout();
    names->addRow(QStringLiteral("Name:"), m_nameEdit);
    names->addRow(QStringLiteral("Description:"), m_descriptionEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(names);
    layout->addLayout(m_options);
    layout->addWidget(m_message);
    layout->addStretch(1);
    layout->addWidget(m_buttons);
}

// Works on the children that exist at the time of the call, so a control added later would stay
// editable. The search is recursive and also reaches controls nested in other widgets.
void ActionConditionDialog::FinishSetUp()
{
    if (m_edit)
        return;
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->setReadOnly(true);
    for (QPlainTextEdit* edit : findChildren<QPlainTextEdit*>())
        edit->setReadOnly(true);
    for (QAbstractSpinBox* box : findChildren<QAbstractSpinBox*>())
        box->setReadOnly(true);
    // A combo box or check box cannot be read-only: it is disabled instead (an editable combo
    // box's line edit was made read-only above, which is not enough to stop picking).
    for (QComboBox* box : findChildren<QComboBox*>())
        box->setEnabled(false);
    // The dialog's own buttons are spared, otherwise Close would be disabled as well.
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        if (!m_buttons->isAncestorOf(button))
            button->setEnabled(false);
}

bool ActionConditionDialog::Run()
{
    return exec() == QDialog::Accepted && m_edit;
}

// Without the edit flag this ends as a rejection, so nothing is written. With it, a refusal
// returns before the base class accept, which keeps the dialog open.
void ActionConditionDialog::accept()
{
    if (!m_edit) {
        reject();
        return;
    }
    const CString name(m_nameEdit->text().trimmed());
    const CString description(m_descriptionEdit->text());
    try {
        CString message;
        if (!CheckFunctionNameSyntax(name, message))
            throw CCustomException(message);
        if (description.GetLength() > ActionConditionSelfSet::MaxDescriptionLength)
            throw CCustomException("The description is too long.");
        // Comes after the frame's own checks, so a bad name or description is refused before the
        // derived dialog writes its options. The new name is passed in because the condition still
        // has its old one here.
        Apply(name);
    } catch (const CException& error) {
        m_message->setText(error.GetErrorMessage().toQString());
        m_message->show();
        return;
    }
    // Reached only when Apply has succeeded, so options, name and description change together.
    m_condition.SetName(name);
    m_condition.SetDescription(description);
    QDialog::accept();
}

} // namespace tessaro
