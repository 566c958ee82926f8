/*
 * Runs dialogs and menus either through Qt's exec or through an installed player function. Two
 * function-local statics hold the current players, and an empty one means exec. The file choosers
 * build a QFileDialog object and pass it to Run, so a player can act on them as on other dialogs.
 */
#include "platform/framework/ModalRunner.h"

#include <QFileDialog>
#include <QMenu>
#include <QPoint>

namespace tessaro {

namespace {

ModalRunner::Player& CurrentPlayer()
{
    // Created empty on first use, so a player can be installed even during static initialisation.
    static ModalRunner::Player player;
    return player;
}

ModalRunner::MenuPlayer& CurrentMenuPlayer()
{
    static ModalRunner::MenuPlayer player;
    return player;
}

} // namespace

int ModalRunner::Run(QDialog& dialog)
{
    // A copy: the player may install another one while it runs.
    const Player player = CurrentPlayer();
    return player ? player(dialog) : dialog.exec();
}

QAction* ModalRunner::RunMenu(QMenu& menu, const QPoint& global)
{
    const MenuPlayer player = CurrentMenuPlayer();
    return player ? player(menu, global) : menu.exec(global);
}

QString ModalRunner::ChooseOpenFile(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& filter)
{
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (Run(dialog) != QDialog::Accepted)
        return {};
    // value(0) answers an empty string if the list is empty, where indexing would fail.
    return dialog.selectedFiles().value(0);
}

QString ModalRunner::ChooseSaveFile(QWidget* parent, const QString& caption, const QString& proposedPath,
                                    const QString& filter)
{
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Without a proposal no name is preselected. A proposed full path also sets the folder, which
    // is why none is passed above.
    if (!proposedPath.isEmpty())
        dialog.selectFile(proposedPath);
    if (Run(dialog) != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

ModalRunner::Player ModalRunner::SetPlayer(Player player)
{
    // The old player is moved out before the slot is overwritten and then returned, so nested
    // scopes can restore their predecessors in reverse order.
    Player previous = std::move(CurrentPlayer());
    CurrentPlayer() = std::move(player);
    return previous;
}

ModalRunner::MenuPlayer ModalRunner::SetMenuPlayer(MenuPlayer player)
{
    MenuPlayer previous = std::move(CurrentMenuPlayer());
    CurrentMenuPlayer() = std::move(player);
    return previous;
}

} // namespace tessaro
