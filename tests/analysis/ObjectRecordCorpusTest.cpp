#include "ObjectRecordReaders.h"
#include "common/TestData.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace tessaro::test {
namespace {

// Broken, hostile and odd object records (seeds and findings of the object-record fuzz target):
// each must read or fail with a format error, never crash, hang or throw anything else.
TEST(ObjectRecordCorpusTest, EveryCorpusInputReadsOrFailsCleanly)
{
    const QDir corpus(SourcePath(QStringLiteral("tests/analysis/object_record_corpus")));
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_NO_THROW(ReadObjectRecords(file.readAll())) << name.toStdString();
    }
}

TEST(ObjectRecordCorpusTest, TheValidSeedsReadTheirObjects)
{
    const QDir corpus(SourcePath(QStringLiteral("tests/analysis/object_record_corpus")));
    for (const auto& [name, count] :
         {std::pair{"text_valid_pair", 2}, std::pair{"text_many_linked", 50},
          std::pair{"text_foreign_factory_keys", 1}, std::pair{"text_measure_objects", 4}}) {
        QFile file(corpus.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(ReadObjectRecords(file.readAll()), count) << name;
    }
}

} // namespace
} // namespace tessaro::test
