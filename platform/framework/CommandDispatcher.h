#pragma once
// CommandDispatcher: joins Qt actions to the command routing chain. Every menu and toolbar action
// carries its numeric command id; a triggered action is routed to the root target's OnCmdMsg, and
// the actions' enabled, checked and text states are refreshed from the same chain before a menu
// opens and on the idle pass (toolbars, shortcuts). Only changed states are written to an action.
#include "platform/framework/CString.h"
#include "platform/framework/CommandTarget.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace tessaro {

class CmdUI;

class CommandDispatcher : public QObject
{
    Q_OBJECT
public:
    // `root` is the first target of every routing (usually the frame that owns the bars); it must
    // outlive the dispatcher.
    explicit CommandDispatcher(CommandTarget& root, QObject* parent = nullptr);
    ~CommandDispatcher() override;

    // The command id an action carries (0 = none).
    static void SetCommandId(QAction* action, CommandId id);
    static CommandId GetCommandId(const QAction* action);

    // Routes triggered() of the action and includes it in UpdateAll. Actions without a command id
    // are ignored; adding an action twice changes nothing.
    void AddAction(QAction* action);
    void RemoveAction(QAction* action);
    // Adds every action with a command id shown by the widget (toolbar, menu bar, menu), going into
    // sub-menus; menus found on the way are watched (WatchMenu).
    void AddWidgetActions(QWidget* widget);
    // Refreshes a menu's actions just before it opens.
    void WatchMenu(QMenu* menu);

    // Runs a command: its update state is asked first and a disabled command is not executed (a
    // shortcut can fire between two update passes). True when some target executed it. Exceptions
    // thrown by a handler end here and go to the error handler.
    bool Execute(CommandId id);
    // Asks the routing chain for one command's state without touching any action.
    bool QueryState(CommandId id, CmdUI& ui);
    // Refreshes the given actions, or every action added (the idle pass).
    void UpdateActions(const QList<QAction*>& actions);
    void UpdateAll();

    // The one rule of whether a command may run and is shown enabled: not when a handler disabled
    // it, nor when no target answered its update and nobody enabled it. Menus, toolbars,
    // accelerators, context menus and the command targets that run commands themselves ask it.
    static bool IsEnabled(const CmdUI& ui, bool handled);
    // Writes the collected state to an action; a command that no target answered is disabled
    // (IsEnabled). Only properties whose value changes are set. Every window that shows command
    // actions of its own (menus, toolbars, context menus) applies their states with it.
    static void ApplyState(QAction& action, const CmdUI& ui, bool handled);

    // Receives the message of an exception thrown by a command handler. The default writes a
    // warning to the Qt log; the application shows it or writes it to its event log.
    using ErrorHandler = std::function<void(const CString& message)>;
    static void SetErrorHandler(ErrorHandler handler);

private:
    void UpdateAction(QAction& action);

    CommandTarget& m_root;
    QHash<QAction*, QMetaObject::Connection> m_connections;
    QList<QPointer<QAction>> m_actions;
    QList<QPointer<QMenu>> m_menus;
};

} // namespace tessaro
