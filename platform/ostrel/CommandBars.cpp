/*
 * Builds tool bars from command ids, finds and removes a command's controls on bars and in menus,
 * and stores the window's layout. A bar is recognised by a dynamic property holding its id, and
 * GetToolBars filters on it, so tool bars without the property are left out of lookups and
 * removals. Commands are matched through the id that CommandDispatcher keeps on each action. The
 * layout relies on object names, so bars have to exist under their names before RestoreLayout can
 * place them.
 */
#include "platform/ostrel/CommandBars.h"

#include "platform/framework/CommandDispatcher.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QToolBar>

namespace tessaro {

namespace {
const char* const kBarIdProperty = "calvetroBarId";

// Bar 5 is named "ToolBar5". Qt matches saved bars by object name, so changing this pattern would
// cut existing layouts off from their bars.
QString BarObjectName(int barId)
{
    return QStringLiteral("ToolBar%1").arg(barId);
}

// Works through a copy of the action list, since removal changes the menu's own list. Submenus are
// searched first, so matches inside an entry are counted even if that entry is itself removed.
int RemoveFromMenu(QMenu* menu, CommandId id)
{
    int removed = 0;
    const auto actions = menu->actions();
    for (QAction* action : actions) {
        if (QMenu* sub = action->menu())
            removed += RemoveFromMenu(sub, id);
        if (CommandDispatcher::GetCommandId(action) == id) {
            menu->removeAction(action);
            ++removed;
        }
    }
    return removed;
}

// Depth first in menu order: an entry is tested before its submenu, and that submenu before the
// next entry.
QAction* FindInMenu(QMenu* menu, CommandId id)
{
    const auto actions = menu->actions();
    for (QAction* action : actions) {
        if (CommandDispatcher::GetCommandId(action) == id)
            return action;
        if (QMenu* sub = action->menu())
            if (QAction* found = FindInMenu(sub, id))
                return found;
    }
    return nullptr;
}
} // namespace

CommandBars::CommandBars(QMainWindow& window) : m_window(window) {}

QToolBar* CommandBars::AddToolBar(int barId, const CString& title)
{
    if (QToolBar* existing = GetToolBar(barId))
        return existing;
    auto* bar = new QToolBar(title.toQString(), &m_window);
    bar->setObjectName(BarObjectName(barId));
    bar->setProperty(kBarIdProperty, barId);
    m_window.addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

QToolBar* CommandBars::BuildToolBar(int barId, const CString& title, const std::vector<CommandId>& ids,
                                    const ButtonFactory& makeButton)
{
    // An existing bar comes back with its buttons, so building the same id twice appends the new
    // ones after the old.
    QToolBar* bar = AddToolBar(barId, title);
    for (CommandId id : ids) {
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        QAction* action = makeButton ? makeButton(id, *bar) : nullptr;
        // Also reached when the factory answers null for an id; the button then shows the number
        // as its text.
        if (!action)
            action = new QAction(QString::number(id), bar);
        CommandDispatcher::SetCommandId(action, id);
        // A factory may already have put the action on the bar it was handed; such an action keeps
        // its place.
        if (!bar->actions().contains(action))
            bar->addAction(action);
    }
    return bar;
}

QToolBar* CommandBars::GetToolBar(int barId) const
{
    const auto bars = GetToolBars();
    for (QToolBar* bar : bars)
        if (GetToolBarId(bar) == barId)
            return bar;
    return nullptr;
}

// Answers -1 for a null bar and for one without the id property.
int CommandBars::GetToolBarId(const QToolBar* bar) const
{
    const QVariant id = bar ? bar->property(kBarIdProperty) : QVariant();
    return id.isValid() ? id.toInt() : -1;
}

QList<QToolBar*> CommandBars::GetToolBars() const
{
    QList<QToolBar*> bars;
    const auto all = m_window.findChildren<QToolBar*>();
    for (QToolBar* bar : all)
        if (bar->property(kBarIdProperty).isValid())
            bars.append(bar);
    return bars;
}

QAction* CommandBars::FindControl(CommandId id, bool menus) const
{
    const auto bars = GetToolBars();
    for (QToolBar* bar : bars) {
        const auto actions = bar->actions();
        for (QAction* action : actions)
            if (CommandDispatcher::GetCommandId(action) == id)
                return action;
    }
    // QMainWindow::menuBar() creates an empty menu bar when the window has none, so it is called
    // only if menus were asked for.
    if (menus && m_window.menuBar()) {
        const auto actions = m_window.menuBar()->actions();
        for (QAction* action : actions) {
            if (CommandDispatcher::GetCommandId(action) == id)
                return action;
            if (QMenu* menu = action->menu())
                if (QAction* found = FindInMenu(menu, id))
                    return found;
        }
    }
    return nullptr;
}

// Counts places, not distinct actions: one action on two bars and in one menu gives 3 with
// `recursive`, 2 without. Actions are taken off, not deleted, so their owners keep them.
int CommandBars::RemoveControl(CommandId id, bool recursive)
{
    int removed = 0;
    const auto bars = GetToolBars();
    for (QToolBar* bar : bars) {
        const auto actions = bar->actions();
        for (QAction* action : actions) {
            if (CommandDispatcher::GetCommandId(action) == id) {
                bar->removeAction(action);
                ++removed;
            }
        }
    }
    if (recursive && m_window.menuBar()) {
        const auto actions = m_window.menuBar()->actions();
        for (QAction* action : actions) {
            if (QMenu* menu = action->menu())
                removed += RemoveFromMenu(menu, id);
            if (CommandDispatcher::GetCommandId(action) == id) {
                m_window.menuBar()->removeAction(action);
                ++removed;
            }
        }
    }
    return removed;
}

void CommandBars::SetIconSize(QToolBar* bar, int size, bool scaleForDpi)
{
    if (!bar || size <= 0)
        return;
    // Multiplying first keeps the precision: 16 at 120 dpi gives 1920 / 96 = 20, whereas 120 / 96
    // first would give 1.
    const int pixels = scaleForDpi ? size * bar->logicalDpiX() / 96 : size;
    bar->setIconSize(QSize(pixels, pixels));
}

QByteArray CommandBars::SaveLayout(const QMainWindow& window)
{
    return window.saveState(kLayoutVersion);
}

bool CommandBars::RestoreLayout(QMainWindow& window, const QByteArray& layout)
{
    if (layout.isEmpty())
        return false;
    return window.restoreState(layout, kLayoutVersion);
}

bool CommandBars::SaveLayout(const QMainWindow& window, QSettings& settings, const QString& key)
{
    settings.setValue(key, SaveLayout(window));
    // Forces the write now, so that the status read next covers it; setValue alone may leave the
    // value waiting in memory.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool CommandBars::RestoreLayout(QMainWindow& window, QSettings& settings, const QString& key)
{
    const QVariant value = settings.value(key);
    // A missing key yields an invalid value, which cannot convert, so the window is left alone.
    if (!value.canConvert<QByteArray>())
        return false;
    return RestoreLayout(window, value.toByteArray());
}

} // namespace tessaro
