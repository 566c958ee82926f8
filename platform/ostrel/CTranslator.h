#pragma once
// CTranslator: translates the keyed texts of command bars and controls through the framework's
// translation hook (see TextTranslation).
class QMainWindow;
class QWidget;

namespace tessaro {

class CTranslator
{
public:
    // Translates the texts of a bar, menu or dialog and of everything inside it.
    static void TranslateControls(QWidget* widget);
    // Translates the menu bar, every tool bar and every dock of a main window.
    static void TranslateCommandBars(QMainWindow* window);
};

} // namespace tessaro
