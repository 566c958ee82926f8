// The folder of notation sets: reading sets by name (a broken or oddly named one counts as
// missing), the changes a folder check reports, and the sample sets written once.
#include "platform/pellisk/CNotationsBriefcase.h"
#include "platform/dravune/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

class NotationsFolderTest : public ::testing::Test
{
protected:
    // Writes straight into the folder and not through the briefcase, so the briefcase can learn of
    // the file only by looking at the folder.
    void Write(const QString& name, const QByteArray& data)
    {
        AtomicFile::WriteAll(QDir(m_briefcase.GetBriefcaseFolder()).filePath(name), data);
    }
    static QByteArray SetWith(const char* value)
    {
        CLegacyNotations set;
        set.SetValue({"Finding"}, QString::fromUtf8(value));
        return set.SaveToData();
    }
    // The set names each folder check reported.
    std::vector<QStringList> Check()
    {
        // The spy has to exist before the check, since it records only signals sent after its
        // creation. Each signal becomes one list, so an empty result means that no signal was
        // sent.
        QSignalSpy spy(&m_briefcase, &CNotationsBriefcase::SetFilesChanged);
        m_briefcase.CheckForChanges();
        std::vector<QStringList> reported;
        for (const QList<QVariant>& arguments : spy)
            reported.push_back(arguments.at(0).toStringList());
        return reported;
    }

    // Declared before the briefcase, which is built from its path. Members are destroyed in
    // reverse order, so the directory also outlives the briefcase.
    QTemporaryDir m_data;
    CNotationsBriefcase m_briefcase{m_data.path()};
};

TEST_F(NotationsFolderTest, SetsAreReadByNameAndBrokenOrOddNamesCountAsMissing)
{
    ASSERT_FALSE(m_briefcase.GetBriefcaseFolder().isEmpty());
    Write("Pump.wdnotations", SetWith("Leak"));
    Write("Broken.wdnotations", "{");
    Write("other.txt", SetWith("x"));
    EXPECT_EQ(m_briefcase.GetSetNames(), QStringList({"Broken", "Pump"}));
    const auto pump = m_briefcase.LoadSet("Pump");
    ASSERT_TRUE(pump);
    EXPECT_EQ(pump->Find({"Finding"})->value, "Leak");
    // Broken has a file that does not parse and Missing has none. "../Pump" and "a/b" hold a
    // separator, and the empty name names no set.
    for (const char* name : {"Broken", "Missing", "", "../Pump", "a/b"})
        EXPECT_FALSE(m_briefcase.LoadSet(QString::fromUtf8(name))) << name;
}

TEST_F(NotationsFolderTest, AFolderCheckReportsChangedAddedAndRemovedSets)
{
    Write("Pump.wdnotations", SetWith("Leak"));
    Write("Motor.wdnotations", SetWith("Hot"));
    // Takes in the two new files; what it reports does not matter here.
    Check();
    EXPECT_TRUE(Check().empty()) << "nothing changed";

    // Leak and Drip have four letters each, so neither the size nor a coarse time stamp is sure to
    // show the change.
    Write("Pump.wdnotations", SetWith("Drip")); // same size, maybe the same time
    EXPECT_EQ(Check(), std::vector<QStringList>{{"Pump"}});

    Write("Fan.wdnotations", SetWith("Loud"));
    ASSERT_TRUE(QFile::remove(m_briefcase.GetSetPath("Motor")));
    // One added and one removed set arrive in a single signal, sorted by name and not told apart.
    EXPECT_EQ(Check(), std::vector<QStringList>({{"Fan", "Motor"}}));
}

TEST_F(NotationsFolderTest, TheSampleSetsAreWrittenOnceAndAnEditedDefaultStays)
{
    EXPECT_FALSE(m_briefcase.IsNotationsInstalled());
    ASSERT_TRUE(m_briefcase.InstallNotations());
    EXPECT_TRUE(m_briefcase.IsNotationsInstalled());
    ASSERT_TRUE(m_briefcase.LoadSet(".Default"));

    Write(".Default.wdnotations", SetWith("mine"));
    // A second briefcase on the same path shows that the installed state is kept on disk and not
    // in the object. Installing again succeeds without overwriting the edited set.
    CNotationsBriefcase again(m_data.path());
    EXPECT_TRUE(again.IsNotationsInstalled());
    ASSERT_TRUE(again.InstallNotations());
    EXPECT_EQ(again.LoadSet(".Default")->Find({"Finding"})->value, "mine");
}

} // namespace
} // namespace tessaro
