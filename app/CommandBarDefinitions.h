#pragma once
// The program's command-bar resources as data: the main frame's menu bar (menus, items,
// separators and sub-menus with their command ids and resource texts), its toolbars, the
// accelerator table, the toolbar icons and the string-table texts, and the drop-down menus of the
// image window's tool-group buttons. They are kept as small text files under
// resources/commandbars, compiled into the program as a Qt resource and parsed once (Builtin).
// Texts are resource texts ("KEY_English", "**(KEY_English) ...", or untranslated text) and are
// translated when the bars are built.
#include "app/AcceleratorTable.h"

#include <QIcon>
#include <QString>

#include <map>
#include <vector>

namespace tessaro {

struct MenuEntry
{
    enum class Kind
    {
        Command,
        Separator,
        SubMenu
    };
    Kind kind = Kind::Separator;
    CommandId commandId = 0;        // Command only
    QString text;                   // Command and SubMenu
    std::vector<MenuEntry> entries; // SubMenu only
};

struct ToolbarControl
{
    enum class Kind
    {
        Command,
        Separator,
        Label
    };
    Kind kind = Kind::Separator;
    CommandId commandId = 0; // Command only
    QString text;            // Label only
};

struct ToolbarDefinition
{
    int barId = 0;
    QString title;
    int iconSize = 24; // pixels at 96 dots per inch
    std::vector<ToolbarControl> controls;
    std::map<CommandId, QString> captions; // buttons of this bar only that show icon and caption
};

class CommandBarDefinitions
{
public:
    // The texts of the resource files.
    struct Sources
    {
        QString menu;
        QString toolbars;
        QString accelerators;
        QString strings;
        QString toolGroupMenus;
    };

    // Parses the resource texts; throws CFormatException naming the file and line of an error.
    static CommandBarDefinitions Parse(const Sources& sources);
    // The definitions compiled into the program, parsed on first use.
    static const CommandBarDefinitions& Builtin();
    // The texts of the compiled-in resource files.
    static Sources BuiltinSources();

    // The menu bar's own title (a resource text).
    const QString& MenuBarTitle() const { return m_menuBarTitle; }
    // The top-level menus of the menu bar (entries of kind SubMenu), in order.
    const std::vector<MenuEntry>& Menus() const { return m_menus; }
    const std::vector<ToolbarDefinition>& Toolbars() const { return m_toolbars; }
    const ToolbarDefinition* FindToolbar(int barId) const;
    // The caption a command's button shows on a bar (the bar's own, then the one for every bar);
    // empty when the button shows its icon only.
    QString Caption(const ToolbarDefinition& bar, CommandId commandId) const;
    // Caption of a command for every bar, or empty.
    QString CommonCaption(CommandId commandId) const;
    // Split buttons: command id to the text of the menu bar's sub-menu they drop down.
    const std::map<CommandId, QString>& DropDowns() const { return m_dropDowns; }
    // The first sub-menu of the menu bar with the given text, searched depth first, or null.
    const MenuEntry* FindSubMenu(const QString& text) const;
    // The icon of a command from the compiled-in icons; a null icon when it has none.
    QIcon Icon(CommandId commandId) const;
    // The icon file name of a command, or empty.
    QString IconFile(CommandId commandId) const;
    const AcceleratorTable& Accelerators() const { return m_accelerators; }
    // A string-table text by id, or empty.
    QString String(int id) const;
    // The menu entry of a command anywhere in the menu bar, or null.
    const MenuEntry* FindMenuCommand(CommandId commandId) const;
    // The drop-down menus of the image window's tool-group buttons (entries of kind SubMenu), in
    // group order.
    const std::vector<MenuEntry>& ToolGroupMenus() const { return m_toolGroupMenus; }

private:
    QString m_menuBarTitle;
    std::vector<MenuEntry> m_menus;
    std::vector<MenuEntry> m_toolGroupMenus;
    std::vector<ToolbarDefinition> m_toolbars;
    std::map<CommandId, QString> m_commonCaptions;
    std::map<CommandId, QString> m_iconFiles;
    std::map<CommandId, QString> m_dropDowns;
    AcceleratorTable m_accelerators;
    std::map<int, QString> m_strings;
};

} // namespace tessaro
