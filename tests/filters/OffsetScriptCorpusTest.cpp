#include "common/TestData.h"
#include "tests/filters/OffsetScriptReaders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace tessaro::test {
namespace {

// Offset scripts, odd and hostile (seeds and findings of the offset-script fuzz target): each must
// parse or be refused, never crash, hang or throw.
TEST(OffsetScriptCorpusTest, EveryCorpusScriptParsesOrIsRefusedCleanly)
{
    const QDir corpus(SourcePath(QStringLiteral("tests/filters/offset_script_corpus")));
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray input = file.readAll();
        EXPECT_NO_THROW(ReadOffsetScript(input)) << name.toStdString();
        // The seeds named valid_* are scripts the program accepts.
        if (name.startsWith(QStringLiteral("valid_"))) {
            EXPECT_TRUE(ReadOffsetScript(input)) << name.toStdString();
        }
    }
}

} // namespace
} // namespace tessaro::test
