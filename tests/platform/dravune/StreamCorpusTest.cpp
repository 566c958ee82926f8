#include "StreamTestSupport.h"
#include "common/TestData.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace tessaro::test {
namespace {

// Broken, truncated and odd inputs (many found by fuzzing the readers): each must read or fail
// with a format error, never crash, hang or throw anything else.
TEST(StreamCorpusTest, EveryCorpusInputReadsOrFailsCleanly)
{
    const QDir corpus(SourcePath(QStringLiteral("tests/platform/dravune/stream_corpus")));
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_NO_THROW(ReadThroughAllReaders(file.readAll())) << name.toStdString();
    }
}

} // namespace
} // namespace tessaro::test
