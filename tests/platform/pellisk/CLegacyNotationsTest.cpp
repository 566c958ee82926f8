// Notation trees: the two-layer operations, the strict set-file reader with its limits, the
// collection record with and without a tree, and the editor model's layers.
#include "NotationsCheck.h"

#include "common/TestData.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/pellisk/CLegacyNotationsModel.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// A set: Object/Site = Plant 3, Object/Component = "", Finding = Loose.
CLegacyNotations MakeSet()
{
    CLegacyNotations set;
    set.SetValue({"Object", "Site"}, "Plant 3");
    set.SetValue({"Object", "Component"}, "");
    set.SetValue({"Finding"}, "Loose");
    // SetValue marks notations as changed, so the mark is reset here. The read-only test relies on
    // it: it expects IsChanged to be false after refused edits, which holds only when the set
    // starts out unchanged.
    set.ClearChanged();
    return set;
}

QString ValueAt(const CLegacyNotations& notations, const QStringList& path)
{
    const CNotationEntry* entry = notations.Find(path);
    return entry ? entry->value : QStringLiteral("<none>");
}

TEST(LegacyNotationsTest, SubtractKeepsOnlyWhatDiffersFromTheBase)
{
    // The image starts as a full copy of the set and then differs in two ways: Component goes from
    // "" to "Breaker 2", and Extra/Weather is a path the set lacks. Subtract has to drop Site and
    // Finding, whose values equal the base, and keep the other two, with Object staying as the
    // parent of Component.
    CLegacyNotations image = MakeSet();
    image.SetValue({"Object", "Component"}, "Breaker 2");
    image.SetValue({"Extra", "Weather"}, "Rain");
    image.Subtract(MakeSet());
    EXPECT_EQ(ValueAt(image, {"Object", "Site"}), "<none>");
    EXPECT_EQ(ValueAt(image, {"Finding"}), "<none>");
    EXPECT_EQ(ValueAt(image, {"Object", "Component"}), "Breaker 2");
    EXPECT_EQ(ValueAt(image, {"Extra", "Weather"}), "Rain");

    // With nothing different, the headings must go as well: once Site and Component are dropped,
    // an Object left behind without children would make GetEntries non-empty.
    CLegacyNotations same = MakeSet();
    same.SetEditValue("note");
    same.Subtract(MakeSet());
    EXPECT_TRUE(same.GetEntries().empty());
    EXPECT_EQ(same.GetEditValue(), CString("note")); // the note is the image's own
}

TEST(LegacyNotationsTest, OverlayLaysTheImageOverTheSet)
{
    // One entry overrides a value of the set and one is new under a heading the set already has,
    // so both ways of merging meet inside Object.
    CLegacyNotations image;
    image.SetValue({"Object", "Site"}, "Plant 9");
    image.SetValue({"Object", "Floor"}, "2");
    image.SetEditValue("hot joint");
    const CLegacyNotations shown = CLegacyNotations::Overlay(MakeSet(), image);
    EXPECT_EQ(ValueAt(shown, {"Object", "Site"}), "Plant 9");
    EXPECT_EQ(ValueAt(shown, {"Finding"}), "Loose");
    EXPECT_EQ(ValueAt(shown, {"Object", "Floor"}), "2");
    EXPECT_EQ(shown.GetEditValue(), CString("hot joint"));
    // The set's order first, then what only the image has.
    ASSERT_EQ(shown.GetEntries().front().children.size(), 3u);
    // Object holds Site, Component and Floor. The count of three above shows that the image's Site
    // replaced the set's Site instead of being added beside it, and it also guards the call to
    // back().
    EXPECT_EQ(shown.GetEntries().front().children.back().name, "Floor");
}

TEST(LegacyNotationsTest, ReadOnlyNotationsRefuseEntriesButTakeTheNote)
{
    // Read-only covers the tree but not the note. A refused SetValue or Remove returns false and
    // must leave both the value and the changed mark alone, while SetEditValue still works and
    // sets the mark.
    CLegacyNotations notations = MakeSet();
    notations.SetReadOnly(true);
    EXPECT_FALSE(notations.SetValue({"Finding"}, "Cracked"));
    EXPECT_FALSE(notations.Remove({"Finding"}));
    EXPECT_EQ(ValueAt(notations, {"Finding"}), "Loose");
    EXPECT_FALSE(notations.IsChanged());
    notations.SetEditValue("still mine");
    EXPECT_TRUE(notations.IsChanged());
}

TEST(LegacyNotationsTest, ASetFileReadsBackAsWritten)
{
    CLegacyNotations read;
    ASSERT_TRUE(read.LoadFromData(MakeSet().SaveToData()));
    EXPECT_EQ(read, MakeSet());
}

// The depth counts levels of entries, with the leaf as level 1, so the loop wraps it depth - 1
// times: Nested(3) gives n, n, leaf. The outer file object is not counted, which lets the result
// be compared directly with kMaxDepth.
QByteArray Nested(int depth)
{
    QByteArray text = "{\"name\":\"leaf\"}";
    for (int i = 1; i < depth; ++i)
        text = "{\"name\":\"n\",\"entries\":[" + text + "]}";
    return "{\"calvetro-notations\":1,\"entries\":[" + text + "]}";
}

// The names are numbered because twin names among siblings are refused, which would hide the entry
// limit. Many(2) gives the entries e0 and e1, with a comma before each entry but the first.
QByteArray Many(int count)
{
    QByteArray entries;
    for (int i = 0; i < count; ++i)
        entries += (i ? "," : "") + QByteArray("{\"name\":\"e") + QByteArray::number(i) + "\"}";
    return "{\"calvetro-notations\":1,\"entries\":[" + entries + "]}";
}

TEST(LegacyNotationsTest, TheSetFileReaderIsStrict)
{
    // Depth and number of entries are each tried at the limit and one past it, so a limit that is
    // off by one in either direction fails a row. The other refused rows mostly break a single
    // rule each, and the text in what names the row in the failure message.
    const struct
    {
        const char* what;
        QByteArray data;
        bool reads;
    } cases[] = {
        {"smallest file", R"({"calvetro-notations":1})", true},
        {"an entry", R"({"calvetro-notations":1,"entries":[{"name":"a","value":"b"}]})", true},
        {"not JSON", "Object=Site", false},
        {"an array at the top", "[]", false},
        {"no version", R"({"entries":[]})", false},
        {"another version", R"({"calvetro-notations":2})", false},
        {"an unknown top key", R"({"calvetro-notations":1,"x":1})", false},
        {"an unknown entry key", R"({"calvetro-notations":1,"entries":[{"name":"a","x":1}]})", false},
        {"an empty name", R"({"calvetro-notations":1,"entries":[{"name":""}]})", false},
        {"a number as name", R"({"calvetro-notations":1,"entries":[{"name":1}]})", false},
        {"a number as value", R"({"calvetro-notations":1,"entries":[{"name":"a","value":1}]})", false},
        {"a control character", "{\"calvetro-notations\":1,\"entries\":[{\"name\":\"a\\u0001\"}]}", false},
        {"twin names", R"({"calvetro-notations":1,"entries":[{"name":"a"},{"name":"a"}]})", false},
        {"entries not an array", R"({"calvetro-notations":1,"entries":{}})", false},
        {"deepest allowed", Nested(CLegacyNotations::kMaxDepth), true},
        {"one level too deep", Nested(CLegacyNotations::kMaxDepth + 1), false},
        {"most entries", Many(CLegacyNotations::kMaxEntries), true},
        {"one entry too many", Many(CLegacyNotations::kMaxEntries + 1), false},
        {"too large", QByteArray(CLegacyNotations::kMaxDataSize + 1, ' '), false},
    };
    for (const auto& c : cases) {
        // The target is filled before loading. With empty notations, a reader that cleared its
        // target before refusing the data could not be told from one that left it alone.
        CLegacyNotations notations = MakeSet();
        EXPECT_EQ(notations.LoadFromData(c.data), c.reads) << c.what;
        if (!c.reads) {
            EXPECT_EQ(notations, MakeSet()) << c.what << ": a refused file changes nothing";
        }
    }
}

// Gives the whole stream text, with the record as the block under its only key, which is the form
// ReadRecord below takes apart again.
QByteArray Record(const CLegacyNotations& notations)
{
    COStreamText out;
    notations.WriteRecord(out, "Annotations");
    return QByteArray::fromStdString(out.GetString().str());
}

// CLegacyNotations::ReadRecord reads the value of the key the stream stands on, so the key has to
// be read first.
CLegacyNotations ReadRecord(const QByteArray& data)
{
    CIStreamText in;
    in.OpenFromData(data);
    CString key;
    EXPECT_TRUE(in.ReadKey(key));
    CLegacyNotations read;
    read.ReadRecord(in);
    return read;
}

TEST(LegacyNotationsTest, TheRecordKeepsTreeAndNoteAndOlderRecordsHoldTheNoteOnly)
{
    CLegacyNotations notations = MakeSet();
    // The stream format is itself written in lines, so a note with a line break shows that the
    // text is escaped on writing and restored on reading.
    notations.SetEditValue("line one\nline two");
    EXPECT_EQ(ReadRecord(Record(notations)), notations);

    // This record is written by hand with a note and no tree key. The absent key must count as an
    // empty tree and not as an error.
    COStreamText older;
    older.BeginBlock("Annotations");
    older.WriteStr("note", CString("from an older program"));
    older.EndBlock();
    const CLegacyNotations read = ReadRecord(QByteArray::fromStdString(older.GetString().str()));
    EXPECT_TRUE(read.GetEntries().empty());
    EXPECT_EQ(read.GetEditValue(), CString("from an older program"));
}

TEST(LegacyNotationsTest, ABrokenTreeCountsAsNoneAndTheNoteStays)
{
    COStreamText out;
    out.BeginBlock("Annotations");
    out.WriteStr("note", CString("kept"));
    // The tree is well-formed JSON, but it holds an empty name, which the set file reader refuses.
    // The stream around it is intact, so ReadRecord does not throw: it drops the tree and still
    // takes the note.
    out.WriteStr("tree", CString("{\"calvetro-notations\":1,\"entries\":[{\"name\":\"\"}]}"));
    out.EndBlock();
    const CLegacyNotations read = ReadRecord(QByteArray::fromStdString(out.GetString().str()));
    EXPECT_TRUE(read.GetEntries().empty());
    EXPECT_EQ(read.GetEditValue(), CString("kept"));
}

TEST(LegacyNotationsTest, ABrokenStreamFailsTheRecordAndChangesNothing)
{
    CIStreamText in;
    // Here the value under tree is the number 7 and not a string, so the fault lies in the stream
    // itself and not in the text of the tree. That must throw, and the notations filled beforehand
    // show that nothing is taken over halfway.
    in.OpenFromData("calvetro-stream 1\nAnnotations {\n  tree i 7\n}\n");
    CString key;
    ASSERT_TRUE(in.ReadKey(key));
    CLegacyNotations notations = MakeSet();
    EXPECT_THROW(notations.ReadRecord(in), CFormatException);
    EXPECT_EQ(notations, MakeSet());
}

TEST(LegacyNotationsModelTest, EditingWritesTheImageLayerOnlyAndShowsInheritedValuesInItalics)
{
    CLegacyNotationsModel model;
    model.Load(MakeSet(), CLegacyNotations(), true);
    // Column 1 holds the values, so the index found for the path is moved there. The image layer
    // is empty at this point, which means that Plant 3 comes from the set and is shown in italics.
    const QModelIndex site = model.FindIndex({"Object", "Site"}).siblingAtColumn(1);
    ASSERT_TRUE(site.isValid());
    EXPECT_EQ(model.data(site).toString(), "Plant 3");
    EXPECT_TRUE(model.data(site, Qt::FontRole).value<QFont>().italic());

    // The edit lands in the image layer, which then hides the inherited value: the cell shows
    // Plant 4 upright, while GetInherited still holds Plant 3.
    ASSERT_TRUE(model.setData(site, QStringLiteral("Plant 4")));
    EXPECT_EQ(model.data(site).toString(), "Plant 4");
    EXPECT_FALSE(model.data(site, Qt::FontRole).value<QFont>().italic());
    EXPECT_TRUE(model.GetEdited().IsChanged());
    EXPECT_EQ(ValueAt(model.GetEdited(), {"Object", "Site"}), "Plant 4");
    EXPECT_EQ(ValueAt(model.GetInherited(), {"Object", "Site"}), "Plant 3");

    model.Load(MakeSet(), CLegacyNotations(), false);
    EXPECT_FALSE(model.flags(site).testFlag(Qt::ItemIsEditable));
    // The refusal is checked in setData as well as in the flags, because code that calls the model
    // directly does not consult the flags first.
    EXPECT_FALSE(model.setData(model.FindIndex({"Finding"}).siblingAtColumn(1), QStringLiteral("x")));
}

// ---- corpora of the fuzz targets ----------------------------------------------------------

int ReplayCorpus(const char* folder, int (*check)(const QByteArray&))
{
    // Adds up what the check answers for each file, 1 for read and 0 for refused, so the result is
    // the number of files that read. A wrong path would give an empty list and a replay that tests
    // nothing, hence the check that files were found.
    const QDir corpus(test::SourcePath(QStringLiteral("tests/platform/pellisk/") + QLatin1String(folder)));
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    EXPECT_FALSE(files.isEmpty()) << folder;
    int read = 0;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(corpus.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // The checks report a failed round trip by throwing std::logic_error. Catching it here
        // turns it into a failure of this one file, named by the trace above, and the replay goes
        // on with the next.
        EXPECT_NO_THROW(read += check(file.readAll()));
    }
    return read;
}

TEST(LegacyNotationsCorpusTest, EverySetFileReadsBackOrIsRefused)
{
    // At least one file must read. If the reader refused everything, each file would pass on its
    // own and no round trip would ever be tried.
    EXPECT_GT(ReplayCorpus("set_file_corpus", test::ReadSetFileAndRoundTrip), 0);
}

TEST(LegacyNotationsCorpusTest, EveryAnnotationsRecordReadsBackOrFailsCleanly)
{
    EXPECT_GT(ReplayCorpus("annotations_corpus", test::ReadAnnotationsRecordAndRoundTrip), 0);
}

} // namespace
} // namespace tessaro
