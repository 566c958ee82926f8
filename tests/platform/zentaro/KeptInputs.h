#pragma once
// Replays the kept inputs of a reader's fuzz target (the files of a corpus folder below the
// source tree) as a regular test: every file through the reader, which answers an empty text when
// the reader kept its rules, else what it broke.
#include "tests/common/TestData.h"

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace tessaro::test {

// Reads every file of the folder through the reader; expects at least `least` files.
template <class Reader>
void ReplayKeptInputs(const char* folder, Reader reader, int least = 4)
{
    QDirIterator it(SourcePath(QString::fromUtf8(folder)), QDir::Files);
    int count = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        ++count;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(reader(file.readAll()), QString()) << path.toStdString();
    }
    EXPECT_GE(count, least) << folder;
}

} // namespace tessaro::test
