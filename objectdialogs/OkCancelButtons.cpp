/*
 * Builds the OK and Cancel box of a dialog and ties its two signals to the dialog's own ending, so
 * a caller just places the returned box in a layout.
 */
#include "objectdialogs/OkCancelButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace tessaro {

QDialogButtonBox* OkCancelButtons::Create(QDialog& dialog, bool named)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    ok->setText(QStringLiteral("D0000_OK"));
    cancel->setText(QStringLiteral("D0001_Cancel"));
    // Without `named` the choice of a default button is left to Qt.
    if (named) {
        ok->setObjectName(QStringLiteral("OK"));
        ok->setDefault(true);
        cancel->setObjectName(QStringLiteral("Cancel"));
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

} // namespace tessaro
