/*
 * Builds and paints the colour controls shared by the object dialogs and runs the colour choice
 * for them, without keeping any state.
 */
#include "objectdialogs/ColorChooser.h"

#include "platform/framework/ModalRunner.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>

namespace tessaro {

bool ColorChooser::Choose(QColor& color, QWidget* parent)
{
    QColorDialog dialog(color, parent);
    if (ModalRunner::Run(dialog) != QDialog::Accepted)
        return false;
    const QColor chosen = dialog.currentColor();
    // The caller's colour is written only after both checks, so a cancelled or invalid choice
    // leaves it as it was.
    if (!chosen.isValid())
        return false;
    color = chosen;
    return true;
}

QPushButton* ColorChooser::MakeSwatch(const char* id, QWidget* parent)
{
    auto* swatch = new QPushButton(parent);
    swatch->setObjectName(QString::fromLatin1(id));
    swatch->setFixedSize(40, 20);
    return swatch;
}

QLineEdit* ColorChooser::MakeColorEdit(const char* id, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(id));
    edit->setReadOnly(true);
    return edit;
}

void ColorChooser::ShowSwatch(QPushButton& swatch, QRgb color)
{
    // The name has the form #rrggbb, so a half-transparent red, 0x80FF0000, is painted as #ff0000.
    swatch.setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;")
                             .arg(QColor::fromRgb(qRed(color), qGreen(color), qBlue(color)).name()));
}

} // namespace tessaro
