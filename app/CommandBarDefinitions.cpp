/*
 * Turns five small text files into the program's menus, toolbars, captions, icons, accelerators
 * and strings, and answers lookups on the result. The built-in texts come out of the compiled-in
 * resources, pass through one parser per file, and end in a single object that is built on first
 * use and kept. The parsers share a line reader that splits statements into tokens and reports
 * errors with file and line. Parsing is all or nothing: the first bad statement throws, so a
 * finished object has passed every check made here. Lookups return pointers into that object, or
 * null or an empty value when nothing matches.
 */
#include "app/CommandBarDefinitions.h"

#include "platform/framework/Exceptions.h"

#include <QFile>
#include <QRegularExpression>

#include <functional>

// The resource's registration function lives in the global namespace.
static void RegisterCommandBarResources()
{
    // The macro declares the resource's function where it is used; inside a namespace the
    // declaration would name a different function and the link would fail.
    Q_INIT_RESOURCE(CommandBarDefinitions);
}

namespace tessaro {

namespace {

const QString kResourceFolder = QStringLiteral(":/calvetro/commandbars/");
// Compared with the number of open menus before another is opened, so eight levels are accepted
// and a ninth is refused. It also bounds the recursion of FindEntryIn.
constexpr int kMaxMenuDepth = 8;
constexpr int kMaxCommandId = 0xFFFF;

// The static local makes the registration run once, even with several threads calling. Both
// BuiltinSources and Icon call this, because definitions parsed from other texts can be asked for
// an icon before the built-in texts were ever read.
void EnsureResourcesRegistered()
{
    static const bool registered = [] {
        RegisterCommandBarResources();
        return true;
    }();
    (void)registered;
}

struct Token
{
    QString text;
    // Kept apart from the text so that a quoted "12" is not taken for an id and an unquoted word
    // is not taken for a text.
    bool quoted = false;
};

// Splits a resource file into lines of tokens: words and quoted texts. Blank lines and lines
// whose first character (after blanks) is '#' are skipped. Errors name the file and the line.
class LineReader
{
public:
    // Splitting keeps blank lines, so the index into m_lines stays in step with the line numbers
    // of the file. A carriage return left at a line's end counts as a blank in Tokenize.
    LineReader(QString source, const QString& text) : m_source(std::move(source)), m_lines(text.split('\n'))
    {}

    // The next statement's tokens; false at the end of the text.
    bool Next(std::vector<Token>& tokens)
    {
        while (m_index < m_lines.size()) {
            // Advanced before the line is read, so that an error thrown inside Tokenize already
            // names the right line. For the first line m_index becomes 1 and m_lines[0] is read.
            ++m_index;
            Tokenize(m_lines[m_index - 1], tokens);
            if (!tokens.empty())
                return true;
        }
        return false;
    }

    [[noreturn]] void Fail(const QString& message) const { FailAt(m_index, message); }
    [[noreturn]] void FailAt(qsizetype line, const QString& message) const
    {
        // The message is inserted last, so a percent sign in file text it quotes is not taken for
        // a place marker.
        throw CFormatException(CString(QStringLiteral("%1:%2: %3").arg(m_source).arg(line).arg(message)));
    }
    // The number of the line of the last statement read.
    qsizetype Line() const { return m_index; }

    void ExpectCount(const std::vector<Token>& tokens, std::size_t count) const
    {
        // The count includes the keyword: an "item" line is checked against 3 tokens and its error
        // speaks of 2 arguments.
        if (tokens.size() != count)
            Fail(QStringLiteral("'%1' takes %2 arguments").arg(tokens[0].text).arg(count - 1));
    }

    // A command id: 1 to 65535, or 0 too when zero is allowed (a toolbar separator).
    int Id(const Token& token, bool zeroAllowed = false) const
    {
        bool ok = false;
        // For a quoted token ok stays false, so it is refused whatever it contains. Text that is
        // not a decimal number or does not fit an int also leaves ok false; 70000 converts but
        // fails the upper limit.
        const int value = token.quoted ? -1 : token.text.toInt(&ok, 10);
        if (!ok || value < (zeroAllowed ? 0 : 1) || value > kMaxCommandId)
            Fail(QStringLiteral("'%1' is not a valid id").arg(token.text));
        return value;
    }

    QString Text(const Token& token) const
    {
        // Only the quotes are required; an empty quoted text passes.
        if (!token.quoted)
            Fail(QStringLiteral("expected a quoted text instead of '%1'").arg(token.text));
        return token.text;
    }

    CommandId CommandIdAt(const Token& token, bool zeroAllowed = false) const
    {
        return static_cast<CommandId>(Id(token, zeroAllowed));
    }

private:
    // Splits one line by hand, left to right. The line item 57 "Say \"Hi\"" gives three tokens:
    // item, 57 and the quoted text Say "Hi". Malformed quoting throws instead of returning a
    // partial list.
    void Tokenize(const QString& line, std::vector<Token>& tokens) const
    {
        tokens.clear();
        qsizetype i = 0;
        const qsizetype n = line.size();
        while (true) {
            while (i < n && line[i].isSpace())
                ++i;
            if (i >= n)
                return;
            // Only the start of a statement can begin a comment. In "separator # note" the sign is
            // an ordinary word, which makes three tokens and fails the count check.
            if (tokens.empty() && line[i] == '#')
                return;
            Token token;
            if (line[i] == '"') {
                token.quoted = true;
                ++i;
                bool closed = false;
                while (i < n) {
                    const QChar c = line[i++];
                    if (c == '"') {
                        closed = true;
                        break;
                    }
                    if (c == '\\') {
                        // Only a quote and a backslash can be escaped, so a literal backslash must
                        // be doubled. A backslash as the last character of the line is reported
                        // here too, not as an unclosed text.
                        if (i >= n || (line[i] != '"' && line[i] != '\\'))
                            Fail(QStringLiteral("unknown escape in a quoted text"));
                        token.text += line[i++];
                    } else {
                        token.text += c;
                    }
                }
                if (!closed)
                    Fail(QStringLiteral("quoted text not closed"));
                // Without this check two texts written without a blank between them would silently
                // become two tokens.
                if (i < n && !line[i].isSpace())
                    Fail(QStringLiteral("blank expected after a quoted text"));
            } else {
                while (i < n && !line[i].isSpace()) {
                    if (line[i] == '"')
                        Fail(QStringLiteral("quote inside a word"));
                    token.text += line[i++];
                }
            }
            // Reached for an empty quoted text as well, so it still counts as an argument.
            tokens.push_back(std::move(token));
        }
    }

    QString m_source;
    QStringList m_lines;
    qsizetype m_index = 0;
};

// Menus of a menu file; `title` receives the optional title statement (null: none allowed).
std::vector<MenuEntry> ParseMenu(const QString& source, const QString& text, QString* title)
{
    LineReader reader(source, text);
    std::vector<MenuEntry> menus;
    // Each menu is built by value on this stack and moved into its parent at its "end", so no
    // pointer into a growing vector is held.
    std::vector<MenuEntry> open;      // the menus being read, innermost last
    // Pushed and popped together with open, so the last entry belongs to the innermost open menu.
    std::vector<qsizetype> openLines; // the lines that opened them
    std::vector<Token> tokens;
    while (reader.Next(tokens)) {
        const QString& keyword = tokens[0].text;
        // A title is taken only ahead of the first menu and only if the caller passed a place for
        // it. Otherwise the line falls through to the unknown-statement error, as it does in the
        // tool group menus.
        if (keyword == "title" && title && open.empty() && menus.empty() && title->isEmpty()) {
            reader.ExpectCount(tokens, 2);
            *title = reader.Text(tokens[1]);
        } else if (keyword == "menu") {
            reader.ExpectCount(tokens, 2);
            if (open.size() >= kMaxMenuDepth)
                reader.Fail(QStringLiteral("menus nested too deeply"));
            MenuEntry menu;
            menu.kind = MenuEntry::Kind::SubMenu;
            menu.text = reader.Text(tokens[1]);
            open.push_back(std::move(menu));
            openLines.push_back(reader.Line());
        } else if (keyword == "end") {
            reader.ExpectCount(tokens, 1);
            if (open.empty())
                reader.Fail(QStringLiteral("'end' without an open menu"));
            // Taken off the stack before its destination is chosen, so that open.back() is then
            // the parent. With menu A holding menu B, the first "end" puts B into A's entries and
            // the second puts A into the result.
            MenuEntry done = std::move(open.back());
            open.pop_back();
            openLines.pop_back();
            (open.empty() ? menus : open.back().entries).push_back(std::move(done));
        } else if (keyword == "item" || keyword == "separator") {
            if (open.empty())
                reader.Fail(QStringLiteral("'%1' outside a menu").arg(keyword));
            MenuEntry entry;
            if (keyword == "item") {
                reader.ExpectCount(tokens, 3);
                entry.kind = MenuEntry::Kind::Command;
                entry.commandId = reader.CommandIdAt(tokens[1]);
                entry.text = reader.Text(tokens[2]);
            } else {
                // Nothing but the count is checked here; the entry keeps the kind that MenuEntry
                // gives a new object.
                reader.ExpectCount(tokens, 1);
            }
            open.back().entries.push_back(std::move(entry));
        } else {
            reader.Fail(QStringLiteral("unknown statement '%1'").arg(keyword));
        }
    }
    // The end of the text says little about the mistake, so the error points to the line that
    // opened the innermost menu still open.
    if (!open.empty())
        reader.FailAt(openLines.back(),
                      QStringLiteral("menu \"%1\" not closed with 'end'").arg(open.back().text));
    return menus;
}

// Serves both scopes; the caller picks the map. An id may therefore have a common caption and
// another in each toolbar, while a repeat within one map is an error.
void ParseCaption(const LineReader& reader, const std::vector<Token>& tokens,
                  std::map<CommandId, QString>& captions)
{
    reader.ExpectCount(tokens, 3);
    const CommandId id = reader.CommandIdAt(tokens[1]);
    if (!captions.emplace(id, reader.Text(tokens[2])).second)
        reader.Fail(QStringLiteral("second caption for %1").arg(id));
}

void ParseToolbars(const QString& text, std::vector<ToolbarDefinition>& bars,
                   std::map<CommandId, QString>& captions, std::map<CommandId, QString>& icons,
                   std::map<CommandId, QString>& dropDowns)
{
    // Icon appends this name to the resource folder, so no path parts are let in: open.svg passes,
    // sub/open.svg and open.old.svg do not.
    static const QRegularExpression iconName(QStringLiteral("^[A-Za-z0-9_-]+\\.svg$"));
    LineReader reader(QStringLiteral("Toolbars.txt"), text);
    std::vector<Token> tokens;
    // Points into bars, which would dangle if the vector grew. That cannot happen while it is set,
    // because "toolbar" is accepted only when no toolbar is open.
    ToolbarDefinition* bar = nullptr; // the toolbar being read
    qsizetype barLine = 0;            // the line that opened it
    while (reader.Next(tokens)) {
        const QString& keyword = tokens[0].text;
        if (keyword == "caption") {
            ParseCaption(reader, tokens, bar ? bar->captions : captions);
        } else if (keyword == "icon" && !bar) {
            reader.ExpectCount(tokens, 3);
            const CommandId id = reader.CommandIdAt(tokens[1]);
            const QString file = reader.Text(tokens[2]);
            if (!iconName.match(file).hasMatch())
                reader.Fail(QStringLiteral("icon file '%1' is not a plain .svg file name").arg(file));
            if (!icons.emplace(id, file).second)
                reader.Fail(QStringLiteral("second icon for %1").arg(id));
        } else if (keyword == "dropdown" && !bar) {
            reader.ExpectCount(tokens, 3);
            const CommandId id = reader.CommandIdAt(tokens[1]);
            if (!dropDowns.emplace(id, reader.Text(tokens[2])).second)
                reader.Fail(QStringLiteral("second drop-down for %1").arg(id));
        } else if (keyword == "toolbar" && !bar) {
            reader.ExpectCount(tokens, 4);
            ToolbarDefinition definition;
            definition.barId = reader.Id(tokens[1]);
            definition.title = reader.Text(tokens[2]);
            bool ok = false;
            // A quoted size leaves ok false and is refused by the next check, like a word that is
            // not a number.
            definition.iconSize = tokens[3].quoted ? 0 : tokens[3].text.toInt(&ok);
            if (!ok || definition.iconSize < 8 || definition.iconSize > 128)
                reader.Fail(QStringLiteral("icon size '%1' out of 8 to 128").arg(tokens[3].text));
            for (const ToolbarDefinition& other : bars) {
                if (other.barId == definition.barId)
                    reader.Fail(QStringLiteral("second toolbar with id %1").arg(definition.barId));
            }
            bars.push_back(std::move(definition));
            bar = &bars.back();
            barLine = reader.Line();
        } else if (keyword == "controls" && bar) {
            if (tokens.size() < 2)
                reader.Fail(QStringLiteral("'controls' without ids"));
            for (std::size_t i = 1; i < tokens.size(); ++i) {
                ToolbarControl control;
                // Zero is allowed only here and stands for a separator: "controls 57 0 58" adds a
                // command, a separator and a command. Several such lines in one toolbar append in
                // file order.
                control.commandId = reader.CommandIdAt(tokens[i], true);
                control.kind =
                    control.commandId == 0 ? ToolbarControl::Kind::Separator : ToolbarControl::Kind::Command;
                bar->controls.push_back(control);
            }
        } else if (keyword == "label" && bar) {
            reader.ExpectCount(tokens, 2);
            ToolbarControl control;
            control.kind = ToolbarControl::Kind::Label;
            control.text = reader.Text(tokens[1]);
            bar->controls.push_back(std::move(control));
        } else if (keyword == "end" && bar) {
            reader.ExpectCount(tokens, 1);
            bar = nullptr;
        } else {
            reader.Fail(QStringLiteral("unexpected statement '%1'").arg(keyword));
        }
    }
    // Reports the opening line, since the missing "end" has no line of its own.
    if (bar)
        reader.FailAt(barLine, QStringLiteral("toolbar %1 not closed with 'end'").arg(bar->barId));
}

AcceleratorTable ParseAccelerators(const QString& text)
{
    LineReader reader(QStringLiteral("Accelerators.txt"), text);
    std::vector<Accelerator> rows;
    std::vector<Token> tokens;
    while (reader.Next(tokens)) {
        // These lines have no keyword, so the shape is checked directly. The keys must be unquoted
        // and, as blanks part the tokens, written without blanks, as in Ctrl+S.
        if (tokens.size() != 2 || tokens[0].quoted)
            reader.Fail(QStringLiteral("expected '<keys> <command id>'"));
        Accelerator row;
        row.keys = QKeySequence::fromString(tokens[0].text, QKeySequence::PortableText);
        // Refuses text that yields no key, an unknown key, or a sequence of several strokes; a row
        // holds exactly one combination.
        if (row.keys.count() != 1 || row.keys[0].key() == Qt::Key_unknown)
            reader.Fail(QStringLiteral("'%1' is not one key combination").arg(tokens[0].text));
        row.commandId = reader.CommandIdAt(tokens[1]);
        rows.push_back(std::move(row));
    }
    try {
        return AcceleratorTable(std::move(rows));
    } catch (const CFormatException& error) {
        // Gives the table's own complaint the file name. All lines have been read by then, so the
        // line number is that of the file's end, not of the row concerned.
        reader.Fail(QString::fromUtf8(error.what()));
    }
}

std::map<int, QString> ParseStrings(const QString& text)
{
    LineReader reader(QStringLiteral("StringTable.txt"), text);
    std::map<int, QString> strings;
    std::vector<Token> tokens;
    while (reader.Next(tokens)) {
        reader.ExpectCount(tokens, 2);
        // Text ids obey the same range as command ids, 1 to 65535.
        const int id = reader.Id(tokens[0]);
        if (!strings.emplace(id, reader.Text(tokens[1])).second)
            reader.Fail(QStringLiteral("second text for %1").arg(id));
    }
    return strings;
}

// The first entry, depth first, that matches.
const MenuEntry* FindEntryIn(const std::vector<MenuEntry>& entries,
                             const std::function<bool(const MenuEntry&)>& matches)
{
    for (const MenuEntry& entry : entries) {
        // A sub-menu is tested before its own entries, so an outer match wins over one inside it.
        // The returned pointer refers into the searched vector and is valid only as long as that
        // vector is left unchanged.
        if (matches(entry))
            return &entry;
        if (entry.kind == MenuEntry::Kind::SubMenu) {
            if (const MenuEntry* found = FindEntryIn(entry.entries, matches))
                return found;
        }
    }
    return nullptr;
}

QString ReadResource(const QString& name)
{
    QFile file(kResourceFolder + name);
    // A resource that cannot be opened throws, so it cannot pass for an empty file, which the
    // parsers would accept.
    if (!file.open(QIODevice::ReadOnly))
        throw CFileException(CString(file.fileName()), CString(file.errorString()));
    return QString::fromUtf8(file.readAll());
}

} // namespace

CommandBarDefinitions CommandBarDefinitions::Parse(const Sources& sources)
{
    CommandBarDefinitions result;
    // The menus must be read before the drop-downs are checked below, because FindSubMenu searches
    // them.
    result.m_menus = ParseMenu(QStringLiteral("MainMenu.txt"), sources.menu, &result.m_menuBarTitle);
    result.m_toolGroupMenus =
        ParseMenu(QStringLiteral("ToolGroupMenus.txt"), sources.toolGroupMenus, nullptr);
    ParseToolbars(sources.toolbars, result.m_toolbars, result.m_commonCaptions, result.m_iconFiles,
                  result.m_dropDowns);
    // Checked after the whole toolbar file is read, so the error names the command but no line.
    // Only the main menu is searched; a sub-menu found just in the tool group menus does not
    // count.
    for (const auto& [id, menuText] : result.m_dropDowns) {
        if (!result.FindSubMenu(menuText))
            throw CFormatException(CString(
                QStringLiteral("Toolbars.txt: drop-down of %1: no sub-menu \"%2\"").arg(id).arg(menuText)));
    }
    result.m_accelerators = ParseAccelerators(sources.accelerators);
    result.m_strings = ParseStrings(sources.strings);
    return result;
}

CommandBarDefinitions::Sources CommandBarDefinitions::BuiltinSources()
{
    EnsureResourcesRegistered();
    // The order must match the members of Sources. They are all texts, so two swapped entries
    // would still compile and each would reach the wrong parser.
    return Sources{ReadResource(QStringLiteral("MainMenu.txt")), ReadResource(QStringLiteral("Toolbars.txt")),
                   ReadResource(QStringLiteral("Accelerators.txt")),
                   ReadResource(QStringLiteral("StringTable.txt")),
                   ReadResource(QStringLiteral("ToolGroupMenus.txt"))};
}

const CommandBarDefinitions& CommandBarDefinitions::Builtin()
{
    // Parsed on the first call, with other threads waiting for it. If parsing throws, the object
    // stays unset, the exception reaches the caller and the next call tries again.
    static const CommandBarDefinitions definitions = Parse(BuiltinSources());
    return definitions;
}

const ToolbarDefinition* CommandBarDefinitions::FindToolbar(int barId) const
{
    for (const ToolbarDefinition& bar : m_toolbars) {
        if (bar.barId == barId)
            return &bar;
    }
    return nullptr;
}

QString CommandBarDefinitions::Caption(const ToolbarDefinition& bar, CommandId commandId) const
{
    const auto own = bar.captions.find(commandId);
    // A toolbar's own caption wins, even an empty one; the common caption is used only when the
    // toolbar has none for this command.
    return own != bar.captions.end() ? own->second : CommonCaption(commandId);
}

QString CommandBarDefinitions::CommonCaption(CommandId commandId) const
{
    const auto it = m_commonCaptions.find(commandId);
    return it == m_commonCaptions.end() ? QString() : it->second;
}

QString CommandBarDefinitions::IconFile(CommandId commandId) const
{
    const auto it = m_iconFiles.find(commandId);
    return it == m_iconFiles.end() ? QString() : it->second;
}

QIcon CommandBarDefinitions::Icon(CommandId commandId) const
{
    const QString file = IconFile(commandId);
    // Without this test the path would name the icons folder itself.
    if (file.isEmpty())
        return QIcon();
    EnsureResourcesRegistered();
    return QIcon(kResourceFolder + QStringLiteral("icons/") + file);
}

QString CommandBarDefinitions::String(int id) const
{
    const auto it = m_strings.find(id);
    // An unknown id and an id with an empty text give the same result, so callers cannot tell them
    // apart.
    return it == m_strings.end() ? QString() : it->second;
}

const MenuEntry* CommandBarDefinitions::FindMenuCommand(CommandId commandId) const
{
    // A command listed in several menus yields its first place in menu order. The tool group menus
    // are not searched.
    return FindEntryIn(m_menus, [commandId](const MenuEntry& entry) {
        return entry.kind == MenuEntry::Kind::Command && entry.commandId == commandId;
    });
}

const MenuEntry* CommandBarDefinitions::FindSubMenu(const QString& text) const
{
    return FindEntryIn(m_menus, [&text](const MenuEntry& entry) {
        // The texts are compared exactly, including case, so a "dropdown" line must repeat the
        // menu's text character for character.
        return entry.kind == MenuEntry::Kind::SubMenu && entry.text == text;
    });
}

} // namespace tessaro
