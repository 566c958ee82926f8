#pragma once
// CommandBars: the tool bars of a main window addressed by bar id, built from lists of command ids,
// and the saving and restoring of the window's bar and dock layout. Every button is a QAction that
// carries its command id (CommandDispatcher), so the frame's dispatcher routes and updates it.
#include "platform/framework/CString.h"
#include "platform/framework/CommandTarget.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <vector>

class QAction;
class QMainWindow;
class QSettings;
class QString;
class QToolBar;
class QWidget;

namespace tessaro {

class CommandBars
{
public:
    explicit CommandBars(QMainWindow& window);

    // Adds a tool bar at the top of the window. Its object name is built from the id, which is
    // what the layout is saved under. An existing bar with that id is returned as it is.
    QToolBar* AddToolBar(int barId, const CString& title);
    // Adds a bar and one button per id; 0 in the list makes a separator. `makeButton` supplies
    // the action for an id (text, icon, special controls); without it a button named after the id
    // is made. Each action gets its command id.
    using ButtonFactory = std::function<QAction*(CommandId id, QToolBar& bar)>;
    QToolBar* BuildToolBar(int barId, const CString& title, const std::vector<CommandId>& ids,
                           const ButtonFactory& makeButton = {});
    QToolBar* GetToolBar(int barId) const;
    int GetToolBarId(const QToolBar* bar) const;
    QList<QToolBar*> GetToolBars() const;

    // The first control of a command on any bar (and, when `menus`, in the menu bar's menus).
    QAction* FindControl(CommandId id, bool menus = false) const;
    // Removes every control of a command from every bar; with `recursive`, from the menus too.
    // Answers how many were removed.
    int RemoveControl(CommandId id, bool recursive);

    // Sets a bar's icon size in pixels; with `scaleForDpi`, `size` is for 96 dots per inch and is
    // scaled by the bar's logical DPI (integer division).
    static void SetIconSize(QToolBar* bar, int size, bool scaleForDpi);

    // The layout of bars and docks (positions, sizes, visibility), tagged with a layout version.
    static QByteArray SaveLayout(const QMainWindow& window);
    // Applies a saved layout; false when it is empty, of another version or unreadable (the
    // window keeps its layout).
    static bool RestoreLayout(QMainWindow& window, const QByteArray& layout);
    // The same through a settings store under `key`; saving checks the store's status.
    static bool SaveLayout(const QMainWindow& window, QSettings& settings, const QString& key);
    static bool RestoreLayout(QMainWindow& window, QSettings& settings, const QString& key);

    static constexpr int kLayoutVersion = 1;

private:
    QMainWindow& m_window;
};

} // namespace tessaro
