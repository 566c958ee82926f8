// Command ids are named once, in app/CommandIds.h: no id number has two names, every command of
// the command-bar resources has its name there, and the program's code writes the names, never
// the numbers of the five-digit ids.
#include "app/CommandBarDefinitions.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tessaro {
namespace {

// Checks the ids by reading the source tree as text while the tests run, since neither a
// constant's name nor the way a number was written survives compiling. NamesByValue turns the
// header into a map from number to names. The tests then check that map for double names, look up
// the ids used by the built-in definitions in it, and search the program's folders for its
// numbers. The source directory fixed at build time must therefore still be readable.
QString SourceDir()
{
    return QStringLiteral(CALVETRO_SOURCE_DIR);
}

// A file that cannot be opened reads as empty text, so callers find no matches instead of getting
// an error.
QString ReadSource(const QString& relative)
{
    QFile file(SourceDir() + QLatin1Char('/') + relative);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Value -> the names CommandIds.h gives it.
std::map<unsigned, std::set<QString>> NamesByValue()
{
    // Matches definitions with a plain decimal value, such as "inline constexpr CommandId ID_X =
    // 7;". New ids must keep this form to be seen by the tests.
    static const QRegularExpression definition(
        QStringLiteral("inline\\s+constexpr\\s+\\w+\\s+(\\w+)\\s*=\\s*(\\d+)\\s*;"));
    std::map<unsigned, std::set<QString>> names;
    for (const QRegularExpressionMatch& match : definition.globalMatch(ReadSource("app/CommandIds.h")))
        names[match.captured(2).toUInt()].insert(match.captured(1));
    return names;
}

// Descends to any depth. A sub-menu adds no id of its own, only those of the commands below it.
void CollectMenuIds(const std::vector<MenuEntry>& entries, std::set<CommandId>& ids)
{
    for (const MenuEntry& entry : entries) {
        if (entry.kind == MenuEntry::Kind::Command)
            ids.insert(entry.commandId);
        CollectMenuIds(entry.entries, ids);
    }
}

TEST(CommandIdsTest, NoIdNumberHasTwoNames)
{
    const auto names = NamesByValue();
    // With an unreadable header or a changed definition style the map would be empty and the loop
    // would pass without checking anything.
    ASSERT_GT(names.size(), 100u);
    for (const auto& [value, named] : names) {
        EXPECT_EQ(named.size(), 1u) << value << " is named "
                                    << QStringList(named.begin(), named.end()).join(", ").toStdString();
    }
}

TEST(CommandIdsTest, EveryCommandOfTheCommandBarsIsNamed)
{
    const CommandBarDefinitions& definitions = CommandBarDefinitions::Builtin();
    std::set<CommandId> ids;
    CollectMenuIds(definitions.Menus(), ids);
    CollectMenuIds(definitions.ToolGroupMenus(), ids);
    for (const ToolbarDefinition& bar : definitions.Toolbars())
        for (const ToolbarControl& control : bar.controls)
            if (control.kind == ToolbarControl::Kind::Command)
                ids.insert(control.commandId);
    // Adds commands that can be reached by keys alone and so appear in no menu or toolbar.
    for (CommandId id : definitions.Accelerators().CommandIds())
        ids.insert(id);
    ASSERT_GT(ids.size(), 100u);
    const auto names = NamesByValue();
    for (CommandId id : ids)
        EXPECT_EQ(names.count(id), 1u) << "command " << id << " has no name in app/CommandIds.h";
}

TEST(CommandIdsTest, CodeWritesTheNamesOfFiveDigitIds)
{
    const auto names = NamesByValue();
    // Line comments are cut before the search, so an id number may be mentioned in them.
    static const QRegularExpression comment(QStringLiteral("//[^\\n]*"));
    // Finds whole numbers from 10000 to 69999. The look-around rejects digits that belong to
    // something longer, so 33246 is found in "(33246)" but not in "133246" or "1.33246".
    static const QRegularExpression number(QStringLiteral("(?<![\\w.])([1-6][0-9]{4})(?![\\w.])"));
    static const QStringList kFolders = {QStringLiteral("app"),      QStringLiteral("document"),
                                         QStringLiteral("analysis"), QStringLiteral("filters"),
                                         QStringLiteral("main"),     QStringLiteral("panes")};
    int files = 0;
    for (const QString& folder : kFolders) {
        QDirIterator it(SourceDir() + QLatin1Char('/') + folder,
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(SourceDir().size() + 1);
            // The header is the one place where the numbers have to be written.
            if (relative == QStringLiteral("app/CommandIds.h"))
                continue;
            ++files;
            QString code = ReadSource(relative);
            code.remove(comment);
            for (const QRegularExpressionMatch& match : number.globalMatch(code)) {
                // A five-digit number is reported only if the header names that value, so
                // unrelated constants pass.
                const auto named = names.find(match.captured(1).toUInt());
                if (named != names.end())
                    ADD_FAILURE() << relative.toStdString() << " writes " << match.captured(1).toStdString()
                                  << " for " << named->second.begin()->toStdString();
            }
        }
    }
    // A missing folder yields no files and no failures, so the count shows that the search really
    // covered the code.
    EXPECT_GT(files, 50);
}

} // namespace
} // namespace tessaro
