/*
 * Builds a small form with one spin box on the stack, runs it modally and hands the number to the
 * caller only when the dialog was accepted.
 */
#include "platform/dravune/GetFrameRateUI.h"

#include "platform/framework/ModalRunner.h"
#include "platform/framework/TextTranslation.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

#include <algorithm>

namespace tessaro {

int GetFrameRateUI(int& rate, int proposal)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("FrameRateDialog"));
    dialog.setWindowTitle(TextTranslation::Lookup(QStringLiteral("CV0991"), QStringLiteral("Video Clip")));
    auto* layout = new QFormLayout(&dialog);
    auto* spin = new QSpinBox(&dialog);
    spin->setObjectName(QStringLiteral("FrameRate"));
    spin->setRange(1, 100);
    // A proposal of 0 starts at 1, one of 250 at 100, and one of 25 stays as it is.
    spin->setValue(std::clamp(proposal, 1, 100));
    layout->addRow(TextTranslation::Lookup(QStringLiteral("CV0992"), QStringLiteral("Frames per second:")),
                   spin);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    // Any result but Accepted returns before rate is assigned, so the caller's value survives a
    // cancel.
    if (ModalRunner::Run(dialog) != QDialog::Accepted)
        return 0;
    rate = spin->value();
    return 1;
}

} // namespace tessaro
