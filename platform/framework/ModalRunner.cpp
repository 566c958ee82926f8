#include "platform/framework/ModalRunner.h"

namespace tessaro {

namespace {

ModalRunner::Player& CurrentPlayer()
{
    static ModalRunner::Player player;
    return player;
}

} // namespace

int ModalRunner::Run(QDialog& dialog)
{
    // A copy: the player may install another one while it runs.
    const Player player = CurrentPlayer();
    return player ? player(dialog) : dialog.exec();
}

ModalRunner::Player ModalRunner::SetPlayer(Player player)
{
    Player previous = std::move(CurrentPlayer());
    CurrentPlayer() = std::move(player);
    return previous;
}

} // namespace tessaro
