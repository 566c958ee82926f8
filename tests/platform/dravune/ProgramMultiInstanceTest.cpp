/*
 * Checks how several holders share out instance numbers within one folder. The fixture gives each
 * holder the same temporary folder and base name, so they compete, and the order in which a test
 * creates and ends them decides who gets which index. The index then shows up in the suffix,
 * profile, application and log names.
 */
#include "platform/dravune/ProgramMultiInstance.h"

#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace tessaro;

class ProgramMultiInstanceTest : public ::testing::Test
{
protected:
    // The folder is new for each test, so locks from one test can't take an index away in another.
    std::unique_ptr<ProgramMultiInstance> Make(int max = 10)
    {
        return std::make_unique<ProgramMultiInstance>(max, dir.path(), QStringLiteral("calvetro-test"));
    }
    QTemporaryDir dir;
};

TEST_F(ProgramMultiInstanceTest, HoldersGetTheLowestFreeIndex)
{
    auto first = Make();
    auto second = Make();
    auto third = Make();
    EXPECT_EQ(first->GetInstanceIndex(), 0);
    EXPECT_EQ(second->GetInstanceIndex(), 1);
    EXPECT_EQ(third->GetInstanceIndex(), 2);

    second.reset(); // index 1 is freed when its holder ends
    auto fourth = Make();
    EXPECT_EQ(fourth->GetInstanceIndex(), 1);
}

TEST_F(ProgramMultiInstanceTest, NoFreeIndexGivesMinusOne)
{
    auto first = Make(2);
    auto second = Make(2);
    auto third = Make(2);
    // A limit of 2 allows the indexes 0 and 1, and both are still held here.
    EXPECT_EQ(third->GetInstanceIndex(), -1);
}

TEST_F(ProgramMultiInstanceTest, ALockLeftByADeadProcessIsTakenOver)
{
    // A lock file naming a process that does not exist, as a crash leaves it.
    QFile stale(dir.path() + "/calvetro-test-instance-0.lock");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // The host must be this machine, because a process number means nothing elsewhere.
    stale.write("2147483646\ncalvetro-test\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    auto holder = Make();
    EXPECT_EQ(holder->GetInstanceIndex(), 0);
}

TEST_F(ProgramMultiInstanceTest, PerInstanceNamesCarryTheSuffix)
{
    auto first = Make();
    auto second = Make();
    auto third = Make();
    EXPECT_EQ(first->GetInstanceSuffix(), CString(""));
    // The number shown is the index plus one: index 1 gives "_i2".
    EXPECT_EQ(second->GetInstanceSuffix(), CString("_i2"));
    EXPECT_EQ(third->GetInstanceSuffix(), CString("_i3"));
    EXPECT_EQ(first->ModifyProfileName("Calvetro"), CString("Calvetro"));
    EXPECT_EQ(second->ModifyProfileName("Calvetro"), CString("Calvetro_i2"));
    EXPECT_EQ(first->ModifyAppName("Calvetro"), CString("Calvetro"));
    EXPECT_EQ(second->ModifyAppName("Calvetro"), CString("Calvetro [2]"));
    EXPECT_EQ(first->GetStdOutLogName(), CString("stdout.txt"));
    EXPECT_EQ(third->GetStdOutLogName(), CString("stdout_i3.txt"));
}
