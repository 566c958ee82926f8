// The headless start-up: the first instance writes its build entry into events; a second one
// writes its standard-output log and ends before the entry.
#include "app/HeadlessStartUp.h"
#include "app/SystemLog.h"
#include "common/TestData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tessaro;

// Both start-ups live in one process, and `first` stays alive while `second` runs, so the second
// gets instance index 1.
TEST(HeadlessStartUp, FirstInstanceLogsItsBuildAndASecondEndsEarly)
{
    HeadlessStartUp first;
    ASSERT_EQ(first.GetMultiInstance().GetInstanceIndex(), 0);
    bool firstContinues = false;
    {
        // The command line carries a switch and a path with a space. The switch must not displace
        // the file, which still selects FileOpen.
        firstContinues = first.Run({"-Install", "/tmp/some image.irimg"});
    }
    HeadlessStartUp second;
    const bool secondContinues = second.Run({});
    const QString firstStdOut = first.GetStdOutLogPath();
    const QString secondStdOut = second.GetStdOutLogPath();
    const QString events = SystemLog::Instance().GetCurrentFileName();
    const int secondIndex = second.GetMultiInstance().GetInstanceIndex();

    EXPECT_TRUE(firstContinues);
    EXPECT_TRUE(first.GetCommandLine().IsInstall());
    EXPECT_EQ(first.GetCommandLine().m_nShellCommand, CCommandLineInfo::FileOpen);
    EXPECT_EQ(first.GetCommandLine().m_strFileName, "/tmp/some image.irimg");

    EXPECT_FALSE(secondContinues);
    EXPECT_EQ(secondIndex, 1);
    EXPECT_TRUE(QFileInfo(firstStdOut).isFile()) << firstStdOut.toStdString();
    EXPECT_TRUE(QFileInfo(secondStdOut).isFile()) << secondStdOut.toStdString();
    // Separate paths keep the second instance from writing into the log of the first.
    EXPECT_NE(firstStdOut, secondStdOut);

    EXPECT_TRUE(QFileInfo(events).fileName().startsWith("events_")) << events.toStdString();
    const QString text = test::ReadAll(events);
    // Exactly one entry after both runs: the first wrote it, and the second returned false without
    // adding another.
    EXPECT_EQ(text.count("i: Tessaro Calvetro build 7.6.25"), 1) << text.toStdString();
}
