// Standard output and error go to the file while redirected, and back afterwards.
#include "app/RedirectIOToFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace tessaro;

TEST(RedirectIOToFile, AppendsBothStreamsToTheFileAndGivesThemBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("stdout_i2.txt");
    {
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier run\n");
    }
    {
        RedirectIOToFile redirect(path);
        ASSERT_TRUE(redirect.IsRedirected());
        std::printf("to stdout\n");
        std::fflush(stdout);
        std::fprintf(stderr, "to stderr\n");
    }
    std::printf("%s", ""); // the console is ours again: nothing more reaches the file
    std::fflush(stdout);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("earlier run\nto stdout\nto stderr\n"));
}

TEST(RedirectIOToFile, UnwritableFileLeavesTheStreamsAlone)
{
    RedirectIOToFile redirect("/nonexistent-folder/for/sure/stdout.txt");
    EXPECT_FALSE(redirect.IsRedirected());
}
