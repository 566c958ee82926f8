#pragma once
// ModalRunner: the one place where the program's modal dialogs run. Run executes a dialog
// modally, or hands it to the player that tests and screenshot scripts install to act for the
// user (fill controls, press OK, answer Cancel); the player answers the dialog's result. Code that
// shows a dialog modally calls Run instead of exec, so no dialog class needs a test seam of its own.
//
// User-interface thread only. A player stays installed until it is replaced; ModalPlayerScope
// installs one for the length of a scope and puts the previous one back.
#include <QDialog>

#include <functional>

namespace tessaro {

class ModalRunner
{
public:
    using Player = std::function<int(QDialog& dialog)>;

    // Runs the dialog (exec) or gives it to the player; answers QDialog::Accepted or Rejected
    // (or the result the dialog ended with).
    static int Run(QDialog& dialog);
    // Installs the player (empty: dialogs run modally) and answers the one it replaces.
    static Player SetPlayer(Player player);
};

// Installs a player while it lives.
class ModalPlayerScope
{
public:
    explicit ModalPlayerScope(ModalRunner::Player player)
        : m_previous(ModalRunner::SetPlayer(std::move(player)))
    {}
    ~ModalPlayerScope() { ModalRunner::SetPlayer(std::move(m_previous)); }
    ModalPlayerScope(const ModalPlayerScope&) = delete;
    ModalPlayerScope& operator=(const ModalPlayerScope&) = delete;

private:
    ModalRunner::Player m_previous;
};

// A player for dialogs of one class: the dialog is cast to Dialog and given to `play`; a dialog of
// another class is rejected.
template <class Dialog>
ModalRunner::Player PlayDialog(std::function<int(Dialog& dialog)> play)
{
    return [play = std::move(play)](QDialog& dialog) {
        auto* typed = dynamic_cast<Dialog*>(&dialog);
        return typed ? play(*typed) : int(QDialog::Rejected);
    };
}

} // namespace tessaro
