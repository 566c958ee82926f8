/*
 * Shows the code of a Python condition for editing or for reading only. The constructor builds the
 * controls for the chosen mode, and accept stands between the OK button and the end of the dialog
 * to refuse blank code. The caller reads the text with GetCode after an accepted exec.
 */
#include "platform/bridges/ActionConditionPythonDialog.h"

#include "platform/bridges/ActionConditionPython.h"
#include "platform/bridges/PythonCodeEdit.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tessaro {

ActionConditionPythonDialog::ActionConditionPythonDialog(const CString& code, bool edit, QWidget* parent)
    : QDialog(parent), m_code(new PythonCodeEdit(code.toQString(), this)), m_message(new QLabel(this)),
      m_buttons(new QDialogButtonBox(
          edit ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Close, this))
{
    setWindowTitle(QStringLiteral("Python condition"));
    setObjectName(QStringLiteral("ActionConditionPythonDialog"));
    m_code->setObjectName(QStringLiteral("code"));
    m_code->setReadOnly(!edit);
    m_message->setObjectName(QStringLiteral("message"));
    m_buttons->setObjectName(QStringLiteral("buttons"));
    auto* hint = new QLabel(GetPythonConditionHint().toQString(), this);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setWordWrap(true);
    hint->setForegroundRole(QPalette::PlaceholderText);
    m_message->setWordWrap(true);
    // Takes no room in the layout until accept has something to say.
    m_message->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Python code of the condition:"), this));
    layout->addWidget(m_code, 1);
    layout->addWidget(hint);
    layout->addWidget(m_message);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &ActionConditionPythonDialog::accept);
    // Close has the reject role as Cancel has, so the read-only dialog ends here as well.
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(520, 360);
}

CString ActionConditionPythonDialog::GetCode() const
{
    return CString(m_code->toPlainText());
}

void ActionConditionPythonDialog::accept()
{
    // Blanks and line breaks alone count as empty. The trimming serves the test only; GetCode
    // returns the text with its indentation, which Python needs.
    if (GetCode().Trim().IsEmpty()) {
        m_message->setText(QStringLiteral("Enter the code that sets 'result'."));
        m_message->show();
        m_code->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace tessaro
