// The recent-file list: entries of any Linux file name survive the profile, old-style entries are
// still read, image sets keep one folder, equal entries move up, and the File menu shows them.
#include "app/RecentFileList.h"
#include "app/CommandIds.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/CommandDispatcher.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Drives RecentFileList against a throwaway profile, so that what one list stores can be checked
// by constructing a second one. SetUp has to set the profile path before a test builds its first
// list, because the constructor reads the entries; TearDown clears the path again. Several tests
// build the second list while the first is still alive, so a change must reach the profile when it
// is made, not when the list is destroyed. The last test carries the entries on into a QMenu.
class RecentFileListTest : public ::testing::Test
{
protected:
    void SetUp() override { WinAppRegistry::SetProfilePath(m_dir.filePath(QStringLiteral("profile.ini"))); }
    void TearDown() override { WinAppRegistry::SetProfilePath(QString()); }

    QTemporaryDir m_dir;
};

TEST_F(RecentFileListTest, EntriesWithAnyFileNameSurviveTheProfile)
{
    // The names hold characters that a separator-based, percent-escaped or INI format could
    // mistake for its own: semicolons, percent signs, a ready-made "%3B", line breaks, tabs and
    // equals signs.
    const QStringList odd = {
        QStringLiteral("/data/a;b.irt"),          QStringLiteral("/data/100%.irt"),
        QStringLiteral("/data/%3B.irt"),          QStringLiteral("/data/line\nbreak.irt"),
        QStringLiteral("/data/tab\t & more.irt"), QStringLiteral("/data/Grüße ☀.irt"),
        QStringLiteral("/data/=key=value;;.irs"),
    };
    const QStringList set = {QStringLiteral("/shots/one;1.irt"), QStringLiteral("/shots/two%.irt"),
                             QStringLiteral("/shots/;")};
    {
        RecentFileList list;
        for (const QString& path : odd)
            list.Add(CString(path));
        list.AddImageSet(set);
    }
    RecentFileList reread;
    ASSERT_EQ(reread.GetCount(), 8);
    ASSERT_TRUE(reread.IsImageSetEntry(0));
    EXPECT_EQ(reread.GetImageSetPaths(0), set);
    // The newest entry comes first, so the order is reversed: index 1 is odd[6], the last path
    // added, and index 7 is odd[0].
    for (int i = 1; i < 8; ++i) {
        EXPECT_FALSE(reread.IsImageSetEntry(i)) << i;
        EXPECT_EQ(reread.GetPath(i).toQString(), odd[odd.size() - i]) << i;
    }
}

TEST_F(RecentFileListTest, OldStyleEntriesAreStillRead)
{
    {
        WinAppRegistry section(CString("Recent File List"));
        // An old-style set is the folder followed by the file names, split at semicolons. Its
        // percent signs are literal: "b%41.irt" must not turn into "bA.irt".
        section.SetString("File1", CString("/shots;a.irt;b%41.irt"));
        section.SetString("File2", CString("/shots/c%.irt"));
        // File3 is left out on purpose. Reading goes on past the gap, and File4 becomes index 2.
        section.SetString("File4", CString("/gap/after.irt"));
    }
    RecentFileList list;
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetImageSetPaths(0), (QStringList{"/shots/a.irt", "/shots/b%41.irt"}));
    EXPECT_EQ(list.GetPath(1), CString("/shots/c%.irt"));
    EXPECT_EQ(list.GetPath(2), CString("/gap/after.irt"));
    // Written back in the new form, they read the same.
    list.Add(CString("/new.irt"));
    RecentFileList reread;
    EXPECT_EQ(reread.GetImageSetPaths(1), (QStringList{"/shots/a.irt", "/shots/b%41.irt"}));
    EXPECT_EQ(reread.GetPath(2), CString("/shots/c%.irt"));
}

TEST_F(RecentFileListTest, ImageSetsKeepTheFirstFolderAndMoveUpWhenOpenedAgain)
{
    RecentFileList list;
    const QStringList three = {"/f/a.irt", "/f/b.irt", "/f/c.irt"};
    list.AddImageSet(three);
    list.Add(CString("/g/single.irt"));
    // A set is shown as its first file's full path with the number of files in brackets.
    EXPECT_EQ(list.GetDisplayName(1), CString("/f/a.irt,...[3]"));
    list.AddImageSet(three);
    // The same set replaces its older entry instead of adding a third one, and moves from index 1
    // to 0.
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetImageSetPaths(0), three);
    EXPECT_EQ(list.GetEntryText(0), CString("/f a.irt b.irt c.irt"));

    // The first path fixes the folder, so x.irt is dropped. The two files left differ from the
    // earlier set and therefore count as a new, third entry.
    list.AddImageSet({"/f/a.irt", "/elsewhere/x.irt", "/f/d.irt"});
    EXPECT_EQ(list.GetImageSetPaths(0), (QStringList{"/f/a.irt", "/f/d.irt"}));
    // Case matters: these are other files.
    list.Add(CString("/G/SINGLE.irt"));
    EXPECT_EQ(list.GetCount(), 4);
}

TEST_F(RecentFileListTest, KeepsTheNewestEightAndRemovesOnRequest)
{
    RecentFileList list;
    for (int i = 0; i < 10; ++i)
        list.Add(CString(QStringLiteral("/p/%1.irt").arg(i)));
    // Ten paths were added; 0 and 1 fell off the end, which leaves 9 at the front down to 2 at
    // index 7.
    ASSERT_EQ(list.GetCount(), 8);
    EXPECT_EQ(list.GetPath(0), CString("/p/9.irt"));
    EXPECT_EQ(list.GetPath(7), CString("/p/2.irt"));
    list.Add(CString("/p/5.irt"));
    EXPECT_EQ(list.GetPath(0), CString("/p/5.irt"));
    EXPECT_EQ(list.GetCount(), 8);
    list.Remove(0);
    // An index outside the list is ignored. Only /p/5.irt, moved to the front just before, has
    // gone, so 9 leads again and seven entries remain.
    list.Remove(42);
    RecentFileList reread;
    EXPECT_EQ(reread.GetCount(), 7);
    EXPECT_EQ(reread.GetPath(0), CString("/p/9.irt"));
    EXPECT_EQ(reread.GetPath(7), CString());
}

TEST_F(RecentFileListTest, LongPathsAreShortenedAroundTheFileName)
{
    RecentFileList list;
    const QString longPath =
        QStringLiteral("/home/user/measurements/2026/december/building-a/floor-3/room.irt");
    list.Add(CString(longPath));
    const QString shown = list.GetDisplayName(0).toQString();
    EXPECT_LE(shown.size(), RecentFileList::MaxDisplayLength);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/home/..."))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/floor-3/room.irt"))) << shown.toStdString();
    // When the file lies in the folder passed as second argument, the name alone is enough.
    EXPECT_EQ(
        list.GetDisplayName(0, QStringLiteral("/home/user/measurements/2026/december/building-a/floor-3")),
        CString("room.irt"));
}

TEST_F(RecentFileListTest, TheFileMenuShowsTheEntriesAfterTheFirstItem)
{
    QMenu menu;
    QAction* first = menu.addAction(QStringLiteral("Recent File"));
    CommandDispatcher::SetCommandId(first, ID_FILE_MRU_FILE1);
    QAction* exit = menu.addAction(QStringLiteral("Exit"));

    RecentFileList list;
    list.UpdateMenu(*first);
    EXPECT_EQ(first->text(), QStringLiteral("Recent File"));
    list.Add(CString("/p/a&b.irt"));
    list.AddImageSet({"/p/x.irt", "/p/y.irt"});
    list.UpdateMenu(*first);
    const QList<QAction*> actions = menu.actions();
    // The existing first item serves as slot one, DefaultSize - 1 actions are inserted after it,
    // and Exit stays last.
    ASSERT_EQ(actions.size(), 2 + RecentFileList::DefaultSize - 1);
    EXPECT_EQ(actions.back(), exit);
    EXPECT_EQ(first->text(), QStringLiteral("&1 /p/x.irt,...[2]"));
    EXPECT_EQ(CommandDispatcher::GetCommandId(actions[1]), ID_FILE_MRU_FILE1 + 1);
    // Qt takes a single ampersand as the mnemonic mark, so one in a file name is doubled to be
    // shown as itself.
    EXPECT_EQ(actions[1]->text(), QStringLiteral("&2 /p/a&&b.irt"));
    EXPECT_TRUE(actions[1]->isVisible());
    // Slots without an entry stay in the menu but hidden, which lets the next update reuse them.
    EXPECT_FALSE(actions[2]->isVisible());
    list.UpdateMenu(*first); // the same actions again
    EXPECT_EQ(menu.actions().size(), actions.size());
}

} // namespace
} // namespace tessaro
