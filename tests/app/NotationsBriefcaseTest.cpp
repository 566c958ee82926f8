// The notations briefcase: the best folder match of the selected-notations list, the list file
// (written on every selection, three-cell lines skipped), the fall-back to ".Default" and to the
// empty set "---", a held set outliving its re-read, a changed set file dropping its copy and
// telling listeners, and the starting notations of an image.
#include "NotationsListCheck.h"

#include "app/ActiveNotationsDialog.h"
#include "app/CMainFrame.h"
#include "app/NotationsBriefcase.h"
#include "common/TestData.h"
#include "platform/dravune/AtomicFile.h"
#include "platform/ostrel/CTableFile.h"
#include "platform/framework/ModalRunner.h"
#include "platform/pellisk/CLegacyNotationsPreviewWnd.h"
#include "platform/pellisk/CNotationsBriefcase.h"
#include "platform/pellisk/CNotationsBriefcaseDialog.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Checks how a folder's selected notations set is matched, stored and loaded. The first tests
// drive SelectedNotationsList alone. The fixture then gives a NotationsBriefcase a temporary
// folder and listens to it: sets are saved through the inner briefcase and looked up by image
// path, and the value of the entry "Finding" tells which set answered. Later tests cover the
// dialog, the holder that CMainFrame reaches, and a folder of list files put through the shared
// round-trip check.
TEST(SelectedNotationsListTest, FindBestCountsEqualComponentsFromTheRightAndTheEarlierPairWinsATie)
{
    SelectedNotationsList list;
    list.Select("data/site a", "Pump");
    list.Select("site a", "Motor");
    // Both stored keys end in "site a", so that key alone scores one against each and the earlier
    // pair, Pump, wins. A longer path scores two only where "data" also matches, and a last
    // component that differs scores nothing, which leaves ".Default".
    const struct
    {
        const char* key;
        const char* set;
    } cases[] = {
        {"data/site a", "Pump"},  // two equal components against one
        {"other/site a", "Pump"}, // one each: the earlier pair
        {"site a", "Pump"},
        {"site b", ".Default"},
        {"/home/kim/site b", ".Default"},
        {"/home/kim/data/site a", "Pump"},
        {"site A", ".Default"}, // case-sensitive
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.FindBest(c.key), c.set) << c.key;
    EXPECT_EQ(SelectedNotationsList().FindBest("/any"), ".Default");
}

TEST(SelectedNotationsListTest, FolderKeysAreAbsoluteWithoutATrailingSeparator)
{
    // A relative image path is resolved against the working directory, so the expected key has to
    // be built from it at run time.
    const QString current = QDir::currentPath();
    const struct
    {
        QString path;
        QString key;
    } cases[] = {
        {"/data/site a/wall.irt", "/data/site a"},
        {"/data//site a/./wall.irt", "/data/site a"},
        {"/wall.irt", "/"},
        {"relative/wall.irt", current + "/relative"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectedNotationsList::MakeNotationsKey(c.path), c.key) << c.path.toStdString();
    // Without trailing separators, folders that share nothing else share no component.
    EXPECT_EQ(SelectedNotationsList::CountMatchingTailComponents("/a/x", "/b/y"), 0);
}

TEST(SelectedNotationsListTest, ReplacingKeepsThePlaceAndANewFolderIsAppended)
{
    // The place in the list matters because a tie goes to the earlier pair: moving "/a" to the end
    // on replacement would change which set such a folder gets.
    SelectedNotationsList list;
    list.Select("/a", "One");
    list.Select("/b", "Two");
    list.Select("/a", "Three");
    list.Select("/c", "Four");
    const std::vector<SelectedNotationsList::Pair> expected = {
        {"/a", "Three"}, {"/b", "Two"}, {"/c", "Four"}};
    EXPECT_EQ(list.GetPairs(), expected);
}

TEST(SelectedNotationsListTest, LinesWithoutExactlyTwoCellsAreSkipped)
{
    SelectedNotationsList list;
    // A colon separates cells, so "/b" has three and "/c" has one. The quotes keep the colon of
    // "/d:e" inside its cell, which leaves that line with two.
    list.ReadFromData("/a:One\n/b:Two:extra\n/c\n\"/d:e\":Three\n");
    const std::vector<SelectedNotationsList::Pair> expected = {{"/a", "One"}, {"/d:e", "Three"}};
    EXPECT_EQ(list.GetPairs(), expected);
}

// The fixture is itself the listener, and m_changes counts the notices it gets. It must be removed
// from the briefcase before either of them goes away.
class NotationsBriefcaseTest : public ::testing::Test, public NotationsBriefcaseEventSink
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        m_briefcase = std::make_unique<NotationsBriefcase>(m_data.path());
        m_briefcase->AddSink(*this);
    }
    void TearDown() override
    {
        // One test destroys the briefcase itself after removing the listener, so the pointer can
        // be null here.
        if (m_briefcase)
            m_briefcase->RemoveSink(*this);
    }
    void OnBriefcaseChanged() override { ++m_changes; }

    // Saves through the inner briefcase, past the copies already loaded. Saving alone does not
    // raise m_changes: the dialog test saves two sets and still counts one change after its
    // selection.
    void WriteSet(const QString& name, const char* finding)
    {
        CLegacyNotations set;
        set.SetValue({"Finding"}, QString::fromUtf8(finding));
        ASSERT_TRUE(m_briefcase->GetBriefcase().SaveSet(name, set));
    }
    // The shared pointer stays in a local because the entry found belongs to the set. A set
    // without the entry gives a null string, which differs from the texts the tests store.
    QString Finding(const QString& imagePath, QString* name = nullptr)
    {
        const auto set = m_briefcase->GetSelectedNotations(imagePath, name);
        const CNotationEntry* entry = set->Find({"Finding"});
        return entry ? entry->value : QString();
    }
    QString ListPath() const { return m_data.filePath("selected_notations.list"); }

    QTemporaryDir m_data;
    std::unique_ptr<NotationsBriefcase> m_briefcase;
    int m_changes = 0;
};

TEST_F(NotationsBriefcaseTest, WithoutADefaultSetTheImageGetsTheEmptySetNamedDashes)
{
    QString name;
    EXPECT_TRUE(m_briefcase->GetSelectedNotations("/img/a.irt", &name)->IsEmpty());
    EXPECT_EQ(name, "---");
    // No set "Gone" was saved, so the lookup goes on to ".Default", which is missing too, and ends
    // at the empty set.
    m_briefcase->SelectNotations("/img/a.irt", "Gone");
    EXPECT_TRUE(m_briefcase->GetSelectedNotations("/img/a.irt", &name)->IsEmpty());
    EXPECT_EQ(name, "---");

    ActiveNotationsDialog dialog(*m_briefcase, "/img/a.irt");
    EXPECT_EQ(dialog.GetNameBox()->text(), "---");
}

TEST_F(NotationsBriefcaseTest, TheSelectedSetWinsAndAMissingOneFallsBackToDefault)
{
    WriteSet(".Default", "none");
    WriteSet("Pump", "leak");
    QString name;
    EXPECT_EQ(Finding("/site/a.irt", &name), "none");
    EXPECT_EQ(name, ".Default");
    m_briefcase->SelectNotations("/site/a.irt", "Pump");
    // The selection was made with a.irt but is stored for the folder, so b.irt beside it gets the
    // same set.
    EXPECT_EQ(Finding("/site/b.irt", &name), "leak");
    EXPECT_EQ(name, "Pump");
    m_briefcase->SelectNotations("/other/a.irt", "Missing");
    EXPECT_EQ(Finding("/other/a.irt", &name), "none");
    EXPECT_EQ(name, ".Default");
}

TEST_F(NotationsBriefcaseTest, AHeldDefaultSetStaysValidAfterARequestForAMissingSet)
{
    WriteSet(".Default", "first");
    const std::shared_ptr<const CLegacyNotations> held = m_briefcase->GetSelectedNotations("/a/x.irt");
    WriteSet(".Default", "second");
    m_briefcase->SelectNotations("/b/y.irt", "Missing");
    // The default set is read again for the missing one; the copy held before is untouched.
    EXPECT_EQ(Finding("/b/y.irt"), "second");
    EXPECT_EQ(held->Find({"Finding"})->value, "first");
    // This folder has no selection and resolves to ".Default" as well, so it now sees the copy
    // that was read again for the other folder.
    EXPECT_EQ(Finding("/a/x.irt"), "second");
}

TEST_F(NotationsBriefcaseTest, EverySelectionIsWrittenAtOnceQuotingAColon)
{
    m_briefcase->SelectNotations("/mnt/c:/images/a.irt", "Pump");
    EXPECT_EQ(m_changes, 1);
    QFile file(ListPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The key contains the separator, so it is quoted; without quotes the line would read back as
    // three cells and be skipped.
    EXPECT_EQ(file.readAll(), QByteArray("\"/mnt/c:/images\":Pump\n"));

    // The listener is removed while the briefcase still exists. Once the first briefcase is gone,
    // what the second one knows can only come from the list file.
    m_briefcase->RemoveSink(*this);
    m_briefcase.reset();
    NotationsBriefcase again(m_data.path());
    EXPECT_EQ(again.GetList().FindBest("/mnt/c:/images"), "Pump");
}

TEST_F(NotationsBriefcaseTest, AnEditedSetFileDropsItsCopyAndTellsListeners)
{
    WriteSet(".Default", "before");
    EXPECT_EQ(Finding("/a/x.irt"), "before");
    // Makes sure that a copy was held at all; otherwise the later check that it is gone would
    // prove nothing.
    ASSERT_TRUE(m_briefcase->IsLoaded(".Default"));
    // "before" and "after!" have the same length, so the edit has to be noticed by something other
    // than the length of the text.
    WriteSet(".Default", "after!");
    m_briefcase->GetBriefcase().CheckForChanges();
    EXPECT_FALSE(m_briefcase->IsLoaded(".Default"));
    EXPECT_EQ(m_changes, 1);
    EXPECT_EQ(Finding("/a/x.irt"), "after!");
}

TEST_F(NotationsBriefcaseTest, AnImageStartsWithAReadOnlyDifferenceToItsSet)
{
    WriteSet(".Default", "none");
    const std::unique_ptr<CLegacyNotations> notations = m_briefcase->CreateNotationsFor("/a/x.irt");
    // The set itself holds a "Finding", yet the image's notations are empty: they hold only what
    // differs from the set, and a new image differs in nothing.
    EXPECT_TRUE(notations->IsEmpty());
    EXPECT_TRUE(notations->IsReadOnly());
}

TEST_F(NotationsBriefcaseTest, TheDialogShowsTheSetAndChangeStoresTheChosenOne)
{
    WriteSet(".Default", "none");
    WriteSet("Pump", "leak");
    ActiveNotationsDialog dialog(*m_briefcase, "/site/a.irt");
    EXPECT_EQ(dialog.GetNameBox()->text(), ".Default");
    // The player takes the user's place: it receives the dialog that would be shown and returns
    // its result code. The cast to a reference throws if OnChange shows a dialog of another type.
    const ModalPlayerScope choose(ModalRunner::Player([](QDialog& shown) {
        auto& briefcaseDialog = dynamic_cast<CNotationsBriefcaseDialog&>(shown);
        EXPECT_TRUE(briefcaseDialog.SelectName("Pump"));
        return int(QDialog::Accepted);
    }));
    dialog.OnChange();
    EXPECT_EQ(dialog.GetNameBox()->text(), "Pump");
    EXPECT_EQ(m_briefcase->GetList().FindBest("/site"), "Pump");
    EXPECT_EQ(m_changes, 1);

    const ModalPlayerScope cancel(ModalRunner::Player([](QDialog&) { return int(QDialog::Rejected); }));
    dialog.OnChange();
    // The count is still the one from the accepted choice, so a cancelled dialog stores no
    // selection.
    EXPECT_EQ(m_changes, 1);
}

TEST(NotationsBriefcaseHolderTest, TheMainFrameReachesTheBriefcaseOfTheLatestHolder)
{
    EXPECT_EQ(CMainFrame::GetNotationsBriefcase(), nullptr);
    QTemporaryDir data;
    {
        // The holder's lifetime decides what the main frame returns: null before it, its briefcase
        // inside this block and null again afterwards. The first check therefore needs every
        // earlier holder in the process to be gone.
        NotationsBriefcaseHolder holder(data.path());
        NotationsBriefcase* briefcase = CMainFrame::GetNotationsBriefcase();
        ASSERT_NE(briefcase, nullptr);
        EXPECT_EQ(briefcase->GetBriefcase().GetBriefcaseFolder(), QDir(data.path()).filePath("Notations"));
        briefcase->InstallNotationsOnce();
        EXPECT_TRUE(briefcase->GetBriefcase().IsNotationsInstalled());
    }
    EXPECT_EQ(CMainFrame::GetNotationsBriefcase(), nullptr);
}

TEST(NotationsListCorpusTest, EveryListFileReadsBackOrReadsEmpty)
{
    // The round trip writes its list here under one fixed name, so each corpus file overwrites the
    // result of the one before and the corpus folder is not written to.
    QTemporaryDir scratch;
    const QDir corpus(test::SourcePath(QStringLiteral("tests/app/notations_list_corpus")));
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    int read = 0;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        int pairs = 0;
        EXPECT_NO_THROW(pairs = test::ReadNotationsListAndRoundTrip(file.readAll(), scratch.path()));
        // A single file may read as empty, so only the sum shows that the reader accepts anything
        // at all.
        read += pairs;
        // A line with three cells adds no pair, and two lines with one key must end as one pair,
        // so one pair is left in either file.
        if (name == QLatin1String("three_cells") || name == QLatin1String("twin_keys")) {
            EXPECT_EQ(pairs, 1);
        }
    }
    EXPECT_GT(read, 0);
}

} // namespace
} // namespace tessaro
