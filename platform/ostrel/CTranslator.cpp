#include "platform/ostrel/CTranslator.h"

#include "platform/framework/KeyedDialog.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace tessaro {

void CTranslator::TranslateControls(QWidget* widget)
{
    KeyedDialog::TranslateControls(widget);
}

void CTranslator::TranslateCommandBars(QMainWindow* window)
{
    if (!window)
        return;
    // Menus are top-level widgets of their own, not children of the menu bar's widget tree.
    const auto menus = window->findChildren<QMenu*>();
    for (QMenu* menu : menus)
        KeyedDialog::TranslateControls(menu);
    if (window->menuWidget())
        KeyedDialog::TranslateControls(window->menuWidget());
    const auto bars = window->findChildren<QToolBar*>();
    for (QToolBar* bar : bars)
        KeyedDialog::TranslateControls(bar);
}

} // namespace tessaro
