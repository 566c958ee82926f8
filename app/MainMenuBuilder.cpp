#include "app/MainMenuBuilder.h"

#include "app/CommandIds.h"

#include "platform/dravune/CTranslatorCSV.h"
#include "platform/framework/CommandDispatcher.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace tessaro {

namespace {

// Property and object name of the toolbars built here, as the command bars of the platform
// layer (CommandBars) name theirs, so that they find these bars by id and save their layout.
constexpr char kBarIdProperty[] = "calvetroBarId";
// Property of the widget actions of special controls: their control id. They carry no command
// id, so the command dispatcher leaves them alone (the label stays drawn normally and the edit
// box stays disabled whatever the routing answers).
constexpr char kControlIdProperty[] = "calvetroControlId";
constexpr int kFrameNameEditWidth = 100;

// A pixel size given for 96 dots per inch, at the widget's DPI.
int ScaleForDpi(int pixels, const QWidget& widget)
{
    return pixels * widget.logicalDpiX() / 96;
}

QToolButton* ButtonFor(QToolBar& bar, QAction* action)
{
    return qobject_cast<QToolButton*>(bar.widgetForAction(action));
}

// The menu an action opens in a bar: a sub-menu, or a toolbar button's drop-down.
QMenu* MenuOf(QWidget& bar, QAction* action)
{
    if (QMenu* menu = action->menu())
        return menu;
    auto* toolbar = qobject_cast<QToolBar*>(&bar);
    QToolButton* button = toolbar ? ButtonFor(*toolbar, action) : nullptr;
    return button ? button->menu() : nullptr;
}

// Removes separators at the start, at the end and after another separator.
void TidySeparators(QWidget& bar)
{
    QAction* previous = nullptr; // last kept action
    for (QAction* action : bar.actions()) {
        if (action->isSeparator() && (!previous || previous->isSeparator())) {
            bar.removeAction(action);
            continue;
        }
        previous = action;
    }
    if (previous && previous->isSeparator())
        bar.removeAction(previous);
}

bool RemoveCommandsIn(QWidget& bar, const std::set<CommandId>& ids, std::set<QMenu*>& visited)
{
    bool removed = false;
    for (QAction* action : bar.actions()) {
        if (ids.count(MainMenuBuilder::ControlId(*action)) != 0) {
            bar.removeAction(action);
            removed = true;
            continue;
        }
        QMenu* menu = MenuOf(bar, action);
        if (!menu || !visited.insert(menu).second)
            continue;
        if (RemoveCommandsIn(*menu, ids, visited) && menu->actions().isEmpty() &&
            MainMenuBuilder::ControlId(*action) == 0) {
            // A sub-menu emptied by the removal goes too; a command with a drop-down stays.
            bar.removeAction(action);
            removed = true;
        }
    }
    if (removed)
        TidySeparators(bar);
    return removed;
}

} // namespace

MainMenuBuilder::MainMenuBuilder(const CommandBarDefinitions& definitions, TextTranslator translate,
                                 QWidget& owner)
    : m_definitions(definitions), m_translate(std::move(translate)), m_owner(owner)
{}

TextTranslator MainMenuBuilder::ProgramTranslator()
{
    return [](const QString& text) {
        return CTranslatorCSV::Instance().TranslateKeyed(CString(text)).toQString();
    };
}

QAction* MainMenuBuilder::Action(CommandId id)
{
    if (QAction* existing = FindAction(id))
        return existing;
    auto* action = new QAction(&m_owner); // owned by the frame
    CommandDispatcher::SetCommandId(action, id);
    const QIcon icon = m_definitions.Icon(id);
    if (!icon.isNull())
        action->setIcon(icon);
    const QString caption = m_definitions.CommonCaption(id);
    if (const MenuEntry* entry = m_definitions.FindMenuCommand(id))
        action->setText(m_translate(entry->text));
    else if (!caption.isEmpty())
        action->setText(m_translate(caption));
    m_actions[id] = action;
    m_order.append(action);
    return action;
}

QMenu* MainMenuBuilder::DropDownMenu(CommandId id) const
{
    const auto text = m_definitions.DropDowns().find(id);
    if (text == m_definitions.DropDowns().end())
        return nullptr;
    const auto menu = m_subMenus.find(m_definitions.FindSubMenu(text->second));
    return menu == m_subMenus.end() ? nullptr : menu->second.data();
}

QAction* MainMenuBuilder::FindAction(CommandId id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second.data();
}

QList<QAction*> MainMenuBuilder::Actions() const
{
    QList<QAction*> actions;
    for (const QPointer<QAction>& action : m_order) {
        if (action)
            actions.append(action.data());
    }
    return actions;
}

void MainMenuBuilder::BuildMenuBar(QMenuBar& menuBar)
{
    menuBar.setWindowTitle(m_translate(m_definitions.MenuBarTitle()));
    for (const MenuEntry& top : m_definitions.Menus())
        AddMenuEntries(*menuBar.addMenu(m_translate(top.text)), top.entries);
}

void MainMenuBuilder::AddMenuEntries(QMenu& menu, const std::vector<MenuEntry>& entries)
{
    for (const MenuEntry& entry : entries) {
        switch (entry.kind) {
        case MenuEntry::Kind::Separator:
            menu.addSeparator();
            break;
        case MenuEntry::Kind::Command:
            menu.addAction(Action(entry.commandId));
            break;
        case MenuEntry::Kind::SubMenu: {
            QMenu* subMenu = menu.addMenu(m_translate(entry.text));
            AddMenuEntries(*subMenu, entry.entries);
            m_subMenus.emplace(&entry, subMenu);
            break;
        }
        }
    }
}

std::vector<QToolBar*> MainMenuBuilder::BuildToolbars(QMainWindow& frame)
{
    for (const auto& [id, menuText] : m_definitions.DropDowns()) {
        const MenuEntry* entry = m_definitions.FindSubMenu(menuText);
        if (!entry || DropDownMenu(id))
            continue;
        auto* menu = new QMenu(m_translate(entry->text), &frame); // owned by the frame
        AddMenuEntries(*menu, entry->entries);
        m_subMenus[entry] = menu;
    }
    std::vector<QToolBar*> bars;
    for (const ToolbarDefinition& definition : m_definitions.Toolbars())
        bars.push_back(BuildToolbar(frame, definition));
    return bars;
}

QToolBar* MainMenuBuilder::BuildToolbar(QMainWindow& frame, const ToolbarDefinition& definition)
{
    auto* bar = new QToolBar(m_translate(definition.title), &frame); // owned by the frame
    bar->setObjectName(QStringLiteral("ToolBar%1").arg(definition.barId));
    bar->setProperty(kBarIdProperty, definition.barId);
    bar->setMovable(false); // no gripper
    const int iconSize = ScaleForDpi(definition.iconSize, frame);
    bar->setIconSize(QSize(iconSize, iconSize));
    frame.addToolBar(Qt::TopToolBarArea, bar);
    bar->hide();
    for (const ToolbarControl& control : definition.controls)
        AddToolbarControl(*bar, definition, control);
    return bar;
}

void MainMenuBuilder::AddToolbarControl(QToolBar& bar, const ToolbarDefinition& definition,
                                        const ToolbarControl& control)
{
    switch (control.kind) {
    case ToolbarControl::Kind::Separator:
        bar.addSeparator();
        return;
    case ToolbarControl::Kind::Label:
        bar.addWidget(new QLabel(m_translate(control.text), &bar));
        return;
    case ToolbarControl::Kind::Command:
        break;
    }

    const CommandId id = control.commandId;
    if (id == ID_TOOLBAR_TITLE_LABEL) {
        // The toolbar's title, drawn like a default item.
        auto* label = new QLabel(bar.windowTitle(), &bar);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        label->setContentsMargins(4, 0, 4, 0);
        bar.addWidget(label)->setProperty(kControlIdProperty, id);
        return;
    }
    if (id == ID_FRAME_NAME_EDIT) {
        // Shows the current image's name; filled by the frame.
        auto* edit = new QLineEdit(&bar);
        edit->setEnabled(false);
        edit->setFixedWidth(ScaleForDpi(kFrameNameEditWidth, bar));
        bar.addWidget(edit)->setProperty(kControlIdProperty, id);
        return;
    }

    QAction* action = Action(id);
    bar.addAction(action);
    QToolButton* button = ButtonFor(bar, action);
    if (!button)
        return;
    if (QMenu* dropDown = DropDownMenu(id)) {
        // Set on the button, not the shared action, so the menu keeps its own menu action.
        button->setMenu(dropDown);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    const QString caption = m_definitions.Caption(definition, id);
    if (!caption.isEmpty()) {
        action->setIconText(m_translate(caption));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
}

void MainMenuBuilder::InstallAccelerators()
{
    const AcceleratorTable& table = m_definitions.Accelerators();
    for (CommandId id : table.CommandIds()) {
        QAction* action = Action(id);
        action->setShortcuts(table.KeysFor(id));
        m_owner.addAction(action);
    }
}

int MainMenuBuilder::ToolbarId(const QToolBar& bar)
{
    return bar.property(kBarIdProperty).toInt();
}

CommandId MainMenuBuilder::ControlId(const QAction& action)
{
    const CommandId command = CommandDispatcher::GetCommandId(&action);
    if (command != 0)
        return command;
    return action.property(kControlIdProperty).value<CommandId>();
}

QWidget* MainMenuBuilder::FindControlWidget(const QToolBar& bar, CommandId id)
{
    for (QAction* action : bar.actions()) {
        if (action->property(kControlIdProperty).value<CommandId>() == id)
            return bar.widgetForAction(action);
    }
    return nullptr;
}

void MainMenuBuilder::RemoveCommands(QWidget& bar, const std::set<CommandId>& ids)
{
    std::set<QMenu*> visited;
    RemoveCommandsIn(bar, ids, visited);
}

} // namespace tessaro
