#pragma once
// MainMenuBuilder turns the main frame's command-bar definitions into Qt objects: the menu bar
// with its menus and sub-menus, the toolbars with their buttons and special controls, and the
// keyboard accelerators. There is one QAction per command id, shared by the menu, the toolbars
// and the shortcuts, carrying the id (CommandDispatcher::SetCommandId); the frame hands the
// actions to its CommandDispatcher. Texts are translated through the function passed in.
// It also removes the controls of unavailable commands from built bars.
#include "app/CommandBarDefinitions.h"

#include "platform/framework/CommandTarget.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <map>
#include <set>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace tessaro {

// Translates a resource text ("KEY_English", "**(KEY_English) ...", or untranslated text) into
// the text shown in the current language.
using TextTranslator = std::function<QString(const QString& resourceText)>;

class MainMenuBuilder
{
public:
    // Actions are created as children of `owner` (the main frame), which also receives the
    // actions that carry shortcuts. `definitions` and `owner` must outlive the builder.
    MainMenuBuilder(const CommandBarDefinitions& definitions, TextTranslator translate, QWidget& owner);

    // The program's translator: CTranslatorCSV's resolution of any resource text.
    static TextTranslator ProgramTranslator();

    // The one action of a command, created on first request.
    QAction* Action(CommandId id);
    // The action of a command, or null when none was created.
    QAction* FindAction(CommandId id) const;
    // Every action created, in order of creation.
    QList<QAction*> Actions() const;

    // Appends the top-level menus, their items, separators and sub-menus to the menu bar.
    void BuildMenuBar(QMenuBar& menuBar);
    // The drop-down menu of a split button (the graphs button 33520 drops down the Analysis
    // menu's "Analysis Graphs"): the menu bar's own sub-menu, or one built on its own by
    // BuildToolbars when the menu bar was not built; null for other commands.
    QMenu* DropDownMenu(CommandId id) const;
    // Adds one hidden toolbar per definition to the frame's top area; returns them in order.
    // Each toolbar's object name is "ToolBar<bar id>" and ToolbarId gives its bar id (the
    // conventions of CommandBars, which therefore finds these bars by id).
    std::vector<QToolBar*> BuildToolbars(QMainWindow& frame);
    // Gives every command of the accelerator table its key sequences (creating actions for
    // commands without a menu item) and adds those actions to the owner, so the keys work
    // anywhere in its window.
    void InstallAccelerators();

    // The bar id of a toolbar built here, or 0.
    static int ToolbarId(const QToolBar& bar);
    // The command id of a control: the command of a button or menu item, or the id of a
    // special control (label 32265, edit box 33521); 0 for separators and plain labels.
    static CommandId ControlId(const QAction& action);
    // The widget of a special control (the title label or the image-name edit box) of a toolbar.
    static QWidget* FindControlWidget(const QToolBar& bar, CommandId id);
    // Removes every control of the given commands from a menu bar, menu or toolbar, going into
    // sub-menus and drop-downs. Where something was removed, separators left at the start or
    // end or next to each other are removed too, and a sub-menu left empty goes as well.
    static void RemoveCommands(QWidget& bar, const std::set<CommandId>& ids);

private:
    void AddMenuEntries(QMenu& menu, const std::vector<MenuEntry>& entries);
    QToolBar* BuildToolbar(QMainWindow& frame, const ToolbarDefinition& definition);
    void AddToolbarControl(QToolBar& bar, const ToolbarDefinition& definition, const ToolbarControl& control);

    const CommandBarDefinitions& m_definitions;
    TextTranslator m_translate;
    QWidget& m_owner;
    std::map<CommandId, QPointer<QAction>> m_actions;
    QList<QPointer<QAction>> m_order;
    std::map<const MenuEntry*, QPointer<QMenu>> m_subMenus; // built sub-menus by definition
};

} // namespace tessaro
