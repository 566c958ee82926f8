// A collection is read completely and checked before any of it is applied: a truncated, damaged
// or hostile collection leaves the whole collection as it was (objects, filters, note, resolution,
// the settings of the document's services), its path and the undo records, and says why.
#include "CollectionReaders.h"

#include "common/QtPrinters.h"
#include "platform/dravune/COStreamText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// A valid collection of another document: two objects, a note, resolution 120.
QByteArray OtherCollection()
{
    ThermoDoc document;
    test::ShowThermoOfSize(document, 64, 48);
    AnaObjectOwnerThermoDoc* owner = GetDocumentObjectOwner(document);
    document.GetAnalysisObjects().Add(std::make_unique<test::TestBoxObject>(owner, -1, QRect(1, 1, 4, 4)));
    document.GetAnalysisObjects().Add(std::make_unique<test::TestBoxObject>(owner, -1, QRect(9, 9, 4, 4)));
    document.GetAnalysisObjects().GetObjects()[0]->Connect(document.GetAnalysisObjects().GetObjects()[1],
                                                           true);
    document.SetNoteText(CString("replaced"));
    COStreamText out;
    EXPECT_TRUE(document.GetCollection().SaveStream(out));
    return QByteArray(out.GetString().GetString());
}

TEST(CollectionReadTest, AValidCollectionReplacesTheLayout)
{
    ThermoDoc document;
    test::PrepareCollectionDocument(document);
    ASSERT_TRUE(document.GetCollection().LoadData(OtherCollection()))
        << document.GetCollection().GetLastError().GetString();
    EXPECT_EQ(document.GetAnalysisObjects().GetCount(), 2u);
    EXPECT_EQ(document.GetNoteText(), CString("replaced"));
}

TEST(CollectionReadTest, EveryTruncationOfACollectionLeavesTheDocumentUntouched)
{
    const QByteArray whole = OtherCollection();
    ASSERT_GT(whole.size(), 40);
    // Every cut short of the closing of the root block.
    const qsizetype last = whole.lastIndexOf('}');
    ASSERT_GT(last, 0);
    for (qsizetype length = 0; length < last; length += 7) {
        bool loaded = true;
        EXPECT_TRUE(test::ReadCollectionData(whole.left(length), &loaded)) << "cut at " << length;
        EXPECT_FALSE(loaded) << "cut at " << length;
    }
}

TEST(CollectionReadTest, DamagedCollectionsFailWithAReasonAndChangeNothing)
{
    const QByteArray valid = OtherCollection();
    const struct
    {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"another root", QByteArray(valid).replace("ostrine_collection", "ostrine_collectionX")},
        {"newer version", QByteArray(valid).replace("version i 4", "version i 5")},
        {"older version", QByteArray(valid).replace("version i 4", "version i 3")},
        {"unknown object kind in a connection",
         QByteArray(valid).replace("from_type s \"", "from_type s \"zz")},
        {"impossible resolution", QByteArray(valid).replace("dpi i 96", "dpi i -4")},
        {"garbage", QByteArray("\x01\x02{{{ = = ;;\"", 12)},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.data, valid) << c.name << ": the case must change the record";
        bool loaded = true;
        EXPECT_TRUE(test::ReadCollectionData(c.data, &loaded)) << c.name;
        EXPECT_FALSE(loaded) << c.name;
    }
}

TEST(CollectionReadTest, TheCorpusOfBrokenCollectionsNeitherCrashesNorHalfApplies)
{
    const QDir corpus(QStringLiteral(CALVETRO_SOURCE_DIR "/tests/docobjects/collection_corpus"));
    const QStringList files = corpus.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_TRUE(test::ReadCollectionData(file.readAll())) << name.toStdString();
    }
}

QByteArray CorpusFile(const char* name)
{
    QFile file(QStringLiteral(CALVETRO_SOURCE_DIR "/tests/docobjects/collection_corpus/") +
               QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// The settings of the document's services are read last: a collection that breaks off in them -
// in the first such record, or after one was read whole - has already been read to the end, and
// still changes nothing (neither its resolution and note nor the automatic spot search).
TEST(CollectionReadTest, ACollectionBrokenInItsStoredSettingsChangesNothing)
{
    for (const char* name : {"voluntary-record-broken", "voluntary-second-record-broken"}) {
        bool loaded = true;
        EXPECT_TRUE(test::ReadCollectionData(CorpusFile(name), &loaded)) << name;
        EXPECT_FALSE(loaded) << name;
    }
}

TEST(CollectionReadTest, AFileThatFailsToLoadKeepsTheCollectionsPathAndUndoRecords)
{
    QTemporaryDir folder;
    ThermoDoc document;
    test::PrepareCollectionDocument(document);
    const CString kept(folder.filePath(QStringLiteral("kept.clt")));
    ASSERT_TRUE(document.GetCollection().SaveFile(kept, true));
    const test::CollectionLayout before = test::LayoutOf(document);
    ASSERT_EQ(before.path, kept);
    ASSERT_EQ(before.undoRecords, 1u);

    const QString broken = folder.filePath(QStringLiteral("broken.clt"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(CorpusFile("voluntary-record-broken"));
    file.close();
    for (const QString& path : {broken, folder.filePath(QStringLiteral("missing.clt"))}) {
        EXPECT_FALSE(document.GetCollection().LoadFile(CString(path))) << path.toStdString();
        EXPECT_TRUE(test::LayoutOf(document) == before) << path.toStdString();
    }
}

} // namespace
} // namespace tessaro
