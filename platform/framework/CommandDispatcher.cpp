/*
 * Turns triggered Qt actions into commands sent through the root target, and writes the answers to
 * update queries back onto the actions. Execution and refresh both go through QueryState and
 * IsEnabled, so what an action shows and what may run follow one rule. The id travels as a dynamic
 * property of the action, so the lambdas and menu watchers need nothing but the pointer.
 * Exceptions derived from CException or std::exception stop here and reach a process-wide handler.
 */
#include "platform/framework/CommandDispatcher.h"

#include "platform/framework/CmdUI.h"
#include "platform/framework/Exceptions.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <QtGlobal>

#include <exception>

namespace tessaro {

namespace {

constexpr const char* kCommandIdProperty = "calvetroCommandId";

// The function-local static is built on first use, so a handler can be set even while other static
// objects are still being constructed.
CommandDispatcher::ErrorHandler& ErrorHandlerSlot()
{
    static CommandDispatcher::ErrorHandler handler;
    return handler;
}

void ReportError(const CString& message)
{
    if (const auto& handler = ErrorHandlerSlot())
        handler(message);
    else
        qWarning("Command failed: %s", message.GetString());
}

} // namespace

CommandDispatcher::CommandDispatcher(CommandTarget& root, QObject* parent) : QObject(parent), m_root(root) {}

CommandDispatcher::~CommandDispatcher()
{
    for (const auto& connection : std::as_const(m_connections))
        QObject::disconnect(connection);
}

void CommandDispatcher::SetCommandId(QAction* action, CommandId id)
{
    if (action)
        action->setProperty(kCommandIdProperty, QVariant::fromValue(id));
}

CommandId CommandDispatcher::GetCommandId(const QAction* action)
{
    if (!action)
        return 0;
    // An action that never got an id yields an invalid QVariant, reported as 0, which the rest of
    // the class treats as no command.
    const QVariant value = action->property(kCommandIdProperty);
    return value.isValid() ? value.value<CommandId>() : 0;
}

void CommandDispatcher::AddAction(QAction* action)
{
    // m_connections doubles as the set of known actions; a second connection would run the command
    // twice for one trigger.
    if (!action || GetCommandId(action) == 0 || m_connections.contains(action))
        return;
    m_connections.insert(action, connect(action, &QAction::triggered, this,
                                         [this, action] { Execute(GetCommandId(action)); }));
    // By the time destroyed is emitted Qt has cleared the QPointers to the action, so its list
    // entry is found by isNull; the hash key serves only as an address here.
    connect(action, &QObject::destroyed, this, [this, action] {
        m_connections.remove(action);
        m_actions.removeIf([](const QPointer<QAction>& p) { return p.isNull(); });
    });
    m_actions.append(action);
}

void CommandDispatcher::RemoveAction(QAction* action)
{
    const auto it = m_connections.find(action);
    if (it == m_connections.end())
        return;
    QObject::disconnect(*it);
    m_connections.erase(it);
    m_actions.removeIf([action](const QPointer<QAction>& p) { return p.isNull() || p == action; });
}

void CommandDispatcher::AddWidgetActions(QWidget* widget)
{
    if (!widget)
        return;
    if (auto* menu = qobject_cast<QMenu*>(widget))
        WatchMenu(menu);
    const auto actions = widget->actions();
    for (QAction* action : actions) {
        AddAction(action);
        if (QMenu* sub = action->menu())
            AddWidgetActions(sub);
    }
}

void CommandDispatcher::WatchMenu(QMenu* menu)
{
    if (!menu)
        return;
    for (const auto& watched : std::as_const(m_menus))
        if (watched == menu)
            return;
    m_menus.removeIf([](const QPointer<QMenu>& p) { return p.isNull(); });
    m_menus.append(menu);
    // The action list is read at each opening, so entries added since the last one are also routed
    // before they can be clicked.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        const auto actions = menu->actions();
        for (QAction* action : actions)
            if (GetCommandId(action) != 0)
                AddAction(action);
        UpdateActions(actions);
    });
}

bool CommandDispatcher::QueryState(CommandId id, CmdUI& ui)
{
    // A throwing handler counts as unanswered, yet whatever it stored in ui before the throw
    // remains.
    try {
        return m_root.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui);
    } catch (const CException& e) {
        ReportError(e.GetErrorMessage());
    } catch (const std::exception& e) {
        ReportError(CString(e.what()));
    }
    return false;
}

bool CommandDispatcher::Execute(CommandId id)
{
    if (id == 0)
        return false;
    CmdUI state(id);
    const bool answered = QueryState(id, state);
    if (!IsEnabled(state, answered))
        return false;
    try {
        return m_root.OnCmdMsg(id, CN_COMMAND, nullptr);
    } catch (const CException& e) {
        ReportError(e.GetErrorMessage());
    } catch (const std::exception& e) {
        ReportError(CString(e.what()));
    }
    return false;
}

void CommandDispatcher::UpdateAction(QAction& action)
{
    const CommandId id = GetCommandId(&action);
    if (id == 0)
        return;
    CmdUI ui(id);
    const bool handled = QueryState(id, ui);
    ApplyState(action, ui, handled);
}

void CommandDispatcher::UpdateActions(const QList<QAction*>& actions)
{
    for (QAction* action : actions)
        if (action)
            UpdateAction(*action);
}

void CommandDispatcher::UpdateAll()
{
    // Copy: an update handler may add or delete actions.
    const auto actions = m_actions;
    for (const auto& action : actions)
        if (action)
            UpdateAction(*action);
}

bool CommandDispatcher::IsEnabled(const CmdUI& ui, bool handled)
{
    // An unset optional compares unequal to false, so a handled query without an Enable call
    // passes; Enable(false) fails whether handled or not.
    return (handled || ui.IsEnableChanged()) && ui.GetEnabled() != false;
}

void CommandDispatcher::ApplyState(QAction& action, const CmdUI& ui, bool handled)
{
    // A target that answered without a word on the state leaves the action as it is.
    if (ui.IsEnableChanged() || !handled) {
        const bool enabled = IsEnabled(ui, handled);
        if (action.isEnabled() != enabled)
            action.setEnabled(enabled);
    }
    // The radio mark is read last and overrides the check mark: SetCheck(1) with SetRadio(false)
    // ends unchecked.
    std::optional<bool> checked;
    if (const auto& check = ui.GetCheck())
        checked = *check != 0;
    if (const auto& radio = ui.GetRadio())
        checked = *radio;
    if (checked) {
        // Qt ignores setChecked on an action that is not checkable. setChecked emits toggled but
        // not triggered, so a refresh does not run the command.
        if (!action.isCheckable())
            action.setCheckable(true);
        if (action.isChecked() != *checked)
            action.setChecked(*checked);
    }
    if (const auto& text = ui.GetText()) {
        const QString value = text->toQString();
        if (action.text() != value)
            action.setText(value);
    }
}

void CommandDispatcher::SetErrorHandler(ErrorHandler handler)
{
    ErrorHandlerSlot() = std::move(handler);
}

} // namespace tessaro
