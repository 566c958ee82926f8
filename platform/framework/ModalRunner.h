#pragma once
// ModalRunner: the one place where the program's modal dialogs, context menus and file choices
// run. Run executes a dialog modally, or hands it to the player that tests and screenshot scripts
// install to act for the user (fill controls, press OK, answer Cancel); the player answers the
// dialog's result. RunMenu does the same for a context menu (the menu player answers the chosen
// entry), and ChooseOpenFile and ChooseSaveFile ask for a file with a file dialog run through Run
// (a player acts on the QFileDialog: selects the file and answers Accepted). Code
// that shows a dialog or menu modally calls these instead of exec, so no class needs a test seam
// of its own.
//
// User-interface thread only. A player stays installed until it is replaced; ModalPlayerScope
// installs one for the length of a scope and puts the previous one back.
#include <QDialog>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QPoint;
class QWidget;

namespace tessaro {

class ModalRunner
{
public:
    using Player = std::function<int(QDialog& dialog)>;
    using MenuPlayer = std::function<QAction*(QMenu& menu, const QPoint& global)>;

    // Runs the dialog (exec) or gives it to the player; answers QDialog::Accepted or Rejected
    // (or the result the dialog ended with).
    static int Run(QDialog& dialog);
    // Runs the menu at the screen point (exec) or gives it to the menu player; answers the chosen
    // entry, or null.
    static QAction* RunMenu(QMenu& menu, const QPoint& global);
    // Asks for an existing file with a QFileDialog (run through Run) and answers its path, or an
    // empty text when the user cancels.
    static QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& folder,
                                  const QString& filter);
    // Asks for a file to write with a QFileDialog (run through Run; it asks before replacing a
    // file) proposing `proposedPath`; answers the chosen path, or an empty text on cancel.
    static QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& proposedPath,
                                  const QString& filter);

    // Installs the player (empty: dialogs run modally) and answers the one it replaces.
    static Player SetPlayer(Player player);
    // Installs the menu player (empty: menus run modally) and answers the one it replaces.
    static MenuPlayer SetMenuPlayer(MenuPlayer player);
};

// Installs a player, or a menu player, while it lives.
class ModalPlayerScope
{
public:
    explicit ModalPlayerScope(ModalRunner::Player player)
        : m_previous(ModalRunner::SetPlayer(std::move(player))), m_forMenus(false)
    {}
    explicit ModalPlayerScope(ModalRunner::MenuPlayer player)
        : m_previousMenu(ModalRunner::SetMenuPlayer(std::move(player))), m_forMenus(true)
    {}
    ~ModalPlayerScope()
    {
        if (m_forMenus)
            ModalRunner::SetMenuPlayer(std::move(m_previousMenu));
        else
            ModalRunner::SetPlayer(std::move(m_previous));
    }
    ModalPlayerScope(const ModalPlayerScope&) = delete;
    ModalPlayerScope& operator=(const ModalPlayerScope&) = delete;

private:
    ModalRunner::Player m_previous;
    ModalRunner::MenuPlayer m_previousMenu;
    bool m_forMenus;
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
