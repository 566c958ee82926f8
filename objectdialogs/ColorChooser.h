#pragma once
// ColorChooser: the colour controls of the object dialogs: the swatch button that shows a colour,
// the read-only field of its value, and the colour choice, which shows the colour dialog through
// ModalRunner (so tests answer it like any other dialog) starting at the given colour.
// User-interface thread only.
#include <QColor>
#include <QRgb>

class QLineEdit;
class QPushButton;
class QWidget;

namespace tessaro {

class ColorChooser
{
public:
    // Lets the user choose a colour, starting at `color`; true with the chosen colour in `color`,
    // false (and `color` unchanged) when cancelled.
    static bool Choose(QColor& color, QWidget* parent);

    // A 40 x 20 swatch button and a read-only colour field, named with their control ids.
    static QPushButton* MakeSwatch(const char* id, QWidget* parent);
    static QLineEdit* MakeColorEdit(const char* id, QWidget* parent);
    // Paints the swatch in the colour (its alpha left out).
    static void ShowSwatch(QPushButton& swatch, QRgb color);
};

} // namespace tessaro
