// Object records: what the base writes, the round trip of every class built here (the base with
// its attachments, label_data and group_data) and records from outside that carry unknown,
// hostile or malformed content.
#include "analysis/AnaObjectRecord.h"
#include "AnaObjectTestSupport.h"
#include "analysis/AnalysisObjects.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/dravune/IPersistentImpl.h"
#include "platform/framework/Exceptions.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace tessaro {
namespace {

using test::TestBoxObject;
using test::TestObjectOwner;

// A persistent class of another family, which object records must never create.
int g_foreignCreated = 0;
// Stands in for any persistent class that is not an object attachment. Its constructor counts
// instances, so a test can prove that the record reader never built one, even if the instance was
// destroyed again at once.
class ForeignPersistent : public IPersistentImpl<ForeignPersistent>
{
public:
    ForeignPersistent() { ++g_foreignCreated; }

protected:
    void SaveImpl(IOStream&) const override {}
    bool LoadImpl(IIStream&, const CString&) override { return false; }
};
// Registers the key at start-up. Without this the key would be merely unknown, and the test of
// foreign factories would no longer reach the case it is about.
IPersistentImpl<ForeignPersistent>::Factory s_foreignFactory("test_foreign_record");

// The keys of the object's block in the order written.
std::vector<CString> BlockKeys(CStreamMemory& stream)
{
    // Reads from the start whatever the position, and leaves the stream at the end of the block,
    // so callers must rewind before reading the record again.
    stream.Rewind();
    std::vector<CString> keys;
    CString key;
    EXPECT_TRUE(stream.ReadKey(key));
    stream.EnterBlock();
    // The values are not read: the next ReadKey steps over them, nested blocks included, so that
    // only the keys of this level are collected.
    while (stream.ReadKey(key))
        keys.push_back(key);
    return keys;
}

// A record written by hand: the kind key, then the block that `body` writes.
std::unique_ptr<CStreamMemory> MakeRecord(const char* kindKey, const std::function<void(IOStream&)>& body)
{
    auto stream = std::make_unique<CStreamMemory>();
    stream->BeginBlock(kindKey);
    body(*stream);
    stream->EndBlock();
    // Writing leaves the position at the end. The rewind lets a test pass the stream straight to
    // the loader.
    stream->Rewind();
    return stream;
}

TEST(AnaObjectRecordTest, APlainObjectIsWrittenAsItsKindKeyAndIndexAlone)
{
    TestObjectOwner owner;
    TestBoxObject box(&owner, 4, QRect(1, 2, 3, 4));
    CStreamMemory stream;
    ASSERT_TRUE(SaveAnaObject(box, stream));
    // Values at their defaults are left out, so there is no "hidden" key here. The rectangle is
    // not part of the base record either, and "box_note" comes from the test class, which writes
    // it even when empty.
    EXPECT_EQ(BlockKeys(stream), (std::vector<CString>{"index", "box_note"}));
    stream.Rewind();
    CString key;
    ASSERT_TRUE(stream.ReadKey(key));
    EXPECT_EQ(key, CString(TestBoxObject::Key));
}

TEST(AnaObjectRecordTest, EveryClassRoundTripsWithItsAttachmentsInNameOrder)
{
    TestObjectOwner owner;
    TestBoxObject box(&owner, 6, QRect());
    box.SetHidden(true);
    box.note = "north wall";
    // Attached label link first, group second: written in name order regardless.
    box.SetAttachment(
        PersistentPtr<AnaObjectAttachment>(new AnalysisObjects::label_data(TestBoxObject::Kind, 2)));
    box.SetAttachment(PersistentPtr<AnaObjectAttachment>(new AnalysisObjects::group_data(9)));
    CStreamMemory stream;
    ASSERT_TRUE(SaveAnaObject(box, stream));
    // "group_id" sorts before "labeled_object". The class's own key comes last because its
    // SaveBody calls the base first.
    EXPECT_EQ(BlockKeys(stream),
              (std::vector<CString>{"index", "hidden", "group_id", "labeled_object", "box_note"}));

    stream.Rewind();
    std::unique_ptr<AnaObject> read;
    ASSERT_TRUE(LoadAnaObject(read, &owner, stream));
    // The caller names no class: the kind key of the record selects it through the registry, and
    // the cast checks that the right one was built.
    auto* copy = dynamic_cast<TestBoxObject*>(read.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetOwner(), &owner);
    EXPECT_EQ(copy->GetIndex(), 6);
    EXPECT_TRUE(copy->IsHidden());
    EXPECT_EQ(copy->note, CString("north wall"));
    EXPECT_TRUE(copy->TestAttribute(AnaObject::AttrValidated)); // read objects are brought up to date
    ASSERT_NE(GetGroupData(*copy), nullptr);
    EXPECT_EQ(GetGroupData(*copy)->GetGroup(), 9);
    ASSERT_NE(GetLabelData(*copy), nullptr);
    EXPECT_EQ(GetLabelData(*copy)->GetKind(), TestBoxObject::Kind);
    EXPECT_EQ(GetLabelData(*copy)->GetIndex(), 2);
    // This call also drops the object read before, so copy points to nothing from here on and must
    // not be used below.
    EXPECT_FALSE(LoadAnaObject(read, &owner, stream)); // end of input: nothing more
    EXPECT_EQ(read, nullptr);

    // The same through Clone, and into an existing object (undo).
    std::unique_ptr<AnaObject> clone = box.Clone(&owner);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(static_cast<TestBoxObject&>(*clone).note, CString("north wall"));
    // Starts with index 0, so the 6 checked below can only come from the record. The stream is
    // rewound first because the failed read above left it at its end.
    TestBoxObject target(&owner, 0, QRect());
    stream.Rewind();
    EXPECT_TRUE(LoadAnaObjectInPlace(target, stream));
    EXPECT_EQ(target.GetIndex(), 6);
}

TEST(AnaObjectRecordTest, ARecordWithoutIndexLeavesTheObjectUnnumbered)
{
    // An empty block is a valid record. A missing index gives -1, whereas a negative index written
    // in the record is a format error, as the hostile cases show.
    auto stream = MakeRecord(TestBoxObject::Key, [](IOStream&) {});
    std::unique_ptr<AnaObject> read;
    ASSERT_TRUE(LoadAnaObject(read, nullptr, *stream));
    EXPECT_EQ(read->GetIndex(), -1);
}

TEST(AnaObjectRecordTest, ALabelLinkToAKindWithoutClassIsWrittenWithAnEmptyTypeAndReadAsKindZero)
{
    TestBoxObject box(nullptr, 0, QRect());
    // Kind 21 has no key, so there is no type name to write for it. The kind is therefore lost on
    // the way: 21 goes out and 0 comes back, but the attachment itself survives.
    box.SetAttachment(PersistentPtr<AnaObjectAttachment>(new AnalysisObjects::label_data(21, 3)));
    CStreamMemory stream;
    ASSERT_TRUE(SaveAnaObject(box, stream));
    stream.Rewind();
    std::unique_ptr<AnaObject> read;
    ASSERT_TRUE(LoadAnaObject(read, nullptr, stream));
    ASSERT_NE(GetLabelData(*read), nullptr);
    EXPECT_EQ(GetLabelData(*read)->GetKind(), 0);
}

TEST(AnaObjectRecordTest, UnknownKeysAreSkippedAndForeignFactoriesAreNotCreated)
{
    // The recorder sees only what is logged while it lives, so it has to exist before the record
    // is loaded.
    test::WarningRecorder log;
    // The counter is shared by the whole test program, so it is reset rather than assumed to be
    // zero.
    g_foreignCreated = 0;
    auto stream = MakeRecord(TestBoxObject::Key, [](IOStream& out) {
        out.WriteInt("index", 2);
        out.WriteStr("no_such_key", "x");
        out.BeginBlock("test_foreign_record"); // a registered factory of another family
        out.WriteInt("payload", 1);
        out.EndBlock();
        // A block inside an unknown block: skipping has to follow the nesting down and back up,
        // not stop at the first end of a block.
        out.BeginBlock("nested_unknown");
        out.BeginBlock("deeper");
        out.EndBlock();
        out.EndBlock();
        // Written last on purpose: it is read correctly only if each skipped entry before it was
        // passed exactly to its end.
        out.WriteStr("box_note", "kept");
    });
    std::unique_ptr<AnaObject> read;
    ASSERT_TRUE(LoadAnaObject(read, nullptr, *stream));
    EXPECT_EQ(read->GetIndex(), 2);
    EXPECT_EQ(static_cast<TestBoxObject&>(*read).note, CString("kept"));
    EXPECT_EQ(g_foreignCreated, 0);
    // Exactly one warning: the unknown keys are passed over silently, and only the registered
    // factory of another family is reported.
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].Find("test_foreign_record"), -1);
}

// Records that must fail with a format error and create nothing.
struct HostileCase
{
    const char* name;
    const char* kindKey;
    // Writes the content of the block. It may write nothing when the kind key itself is what makes
    // the record fail.
    std::function<void(IOStream&)> body;
};

class HostileRecordTest : public ::testing::TestWithParam<HostileCase>
{};

TEST_P(HostileRecordTest, FailsWithAFormatErrorAndLeavesNoObject)
{
    auto stream = MakeRecord(GetParam().kindKey, GetParam().body);
    // Starts with a live object, so the null check at the end proves that the loader clears the
    // caller's pointer even when it throws.
    std::unique_ptr<AnaObject> read(new TestBoxObject(nullptr, 0, QRect()));
    EXPECT_THROW(LoadAnaObject(read, nullptr, *stream), CFormatException);
    EXPECT_EQ(read, nullptr);
}

// Each case breaks one rule. INT_MAX is refused as an index, and index plus one, the number shown
// in labels, would not fit an int. The text "3" is not converted to a number, and "group_id" must
// hold a block, not a plain value.
INSTANTIATE_TEST_SUITE_P(Records, HostileRecordTest,
                         ::testing::Values(HostileCase{"UnknownKind", "no_such_kind", [](IOStream&) {}},
                                           HostileCase{"IndexAtTheTopOfTheRange", TestBoxObject::Key,
                                                       [](IOStream& out) { out.WriteInt("index", INT_MAX); }},
                                           HostileCase{"NegativeIndex", TestBoxObject::Key,
                                                       [](IOStream& out) { out.WriteInt("index", -7); }},
                                           HostileCase{"IndexOfTheWrongType", TestBoxObject::Key,
                                                       [](IOStream& out) { out.WriteStr("index", "3"); }},
                                           HostileCase{"AttachmentWithoutBlock", TestBoxObject::Key,
                                                       [](IOStream& out) { out.WriteInt("group_id", 3); }}),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             // GoogleTest appends this to the test name, so each case name must be
                             // unique and made of letters and digits without spaces.
                             return std::string(info.param.name);
                         });

TEST(AnaObjectRecordTest, ARecordWhoseValueIsNotABlockFails)
{
    CStreamMemory stream;
    // The kind key is valid but its value is a plain number. MakeRecord cannot produce this, since
    // it always opens a block.
    stream.WriteInt(TestBoxObject::Key, 3);
    stream.Rewind();
    std::unique_ptr<AnaObject> read;
    EXPECT_THROW(LoadAnaObject(read, nullptr, stream), CFormatException);
    EXPECT_EQ(read, nullptr);
}

TEST(AnaObjectRecordTest, NonPersistentObjectsAreNeitherWrittenNorCloned)
{
    class Transient : public TestBoxObject
    {
    public:
        // The flag is cleared in the constructor because a new object is persistent by default.
        // Both calls below then refuse through their return value, without throwing.
        Transient() : TestBoxObject(nullptr, 0, QRect()) { m_flags &= ~std::uint32_t(FlagPersistent); }
    } transient;
    CStreamMemory stream;
    EXPECT_FALSE(SaveAnaObject(transient, stream));
    EXPECT_EQ(transient.Clone(nullptr), nullptr);
}

TEST(AnaObjectClassInfoTest, TheRegistryFindsRecordsByKeyAndKindAndRefusesDoubles)
{
    const AnaObjectClassInfo* info = FindAnaObjectClass(TestBoxObject::Key);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(FindAnaObjectClassByKind(TestBoxObject::Kind), info);
    EXPECT_EQ(&GetAnaObjectClassByKind(TestBoxObject::Kind), info);
    EXPECT_EQ(FindAnaObjectClass("Test_Box"), nullptr); // keys are case-sensitive
    // The lookup by reference never gives null: a kind without a class yields an empty record with
    // kind 0, whose Create returns null. The pointer lookups return null instead.
    const AnaObjectClassInfo& none = GetAnaObjectClassByKind(21);
    EXPECT_TRUE(none.GetName().IsEmpty());
    EXPECT_EQ(none.GetKind(), 0);
    EXPECT_EQ(none.Create(nullptr, 0), nullptr);
    {
        // One record repeats the key under a new kind, the other repeats the kind under a new key,
        // and either clash is enough to be refused. The inner scope destroys both, so the check
        // after it also covers what their destructors do to the registry.
        AnaObjectClassInfoImpl<TestBoxObject> sameKey(TestBoxObject::Key, 30, nullptr);
        AnaObjectClassInfoImpl<TestBoxObject> sameKind("test_box_again", TestBoxObject::Kind, nullptr);
        EXPECT_FALSE(sameKey.IsRegistered());
        EXPECT_FALSE(sameKind.IsRegistered());
    }
    EXPECT_EQ(FindAnaObjectClass(TestBoxObject::Key), info); // the refused ones removed nothing
    std::unique_ptr<AnaObject> made = info->Create(nullptr, 5);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetKind(), TestBoxObject::Kind);
    EXPECT_EQ(made->GetIndex(), 5);
}

TEST(AnaObjectClassInfoTest, KindKeysAndObjectIdsTranslateBothWays)
{
    EXPECT_EQ(GetAnaObjectKindKey(1), CString("point"));
    EXPECT_EQ(GetAnaObjectKindKey(22), CString("label"));
    EXPECT_EQ(GetAnaObjectKindKey(21), CString("None"));
    EXPECT_EQ(GetAnaObjectKindFromKey("histogram_polygon"), 11);
    EXPECT_EQ(GetAnaObjectKindFromKey("nothing"), 0);
    // An id is the kind key, a dot and the index as stored, not the index plus one that labels
    // show.
    EXPECT_EQ(MakeAnaObjectId(8, 2), CString("histogram_rect.2"));
    // Starting at -1 makes it visible that the parser sets both values itself.
    int kind = -1;
    int index = -1;
    ParseAnaObjectId("draw_text.14", kind, index);
    EXPECT_EQ(kind, 20);
    EXPECT_EQ(index, 14);
    // Text without a dot overwrites the 20 and 14 left from the call before. Kind 0 is the sign of
    // failure, since index 0 is also valid.
    ParseAnaObjectId("nodot", kind, index);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(index, 0);
}

// The start-up registrations of the object classes follow the kind table: a class registered
// for a kind of the table carries the table's key, and a table key names its own kind.
TEST(AnaObjectClassInfoTest, EveryRegisteredKindOfTheKindTableResolvesToItsKey)
{
    for (int kind = 1; kind <= 23; ++kind) {
        const CString key = GetAnaObjectKindKey(kind);
        // Skips 7 and 21. The test box is registered under kind 7, but the kind table has no key
        // for it, so comparing the two would fail.
        if (key == "None")
            continue;
        EXPECT_EQ(GetAnaObjectKindFromKey(key), kind) << key.GetString();
        // Checks a class only if it is registered; that none is missing is the matter of the next
        // test.
        if (const AnaObjectClassInfo* info = FindAnaObjectClassByKind(kind)) {
            EXPECT_EQ(info->GetName(), key) << kind;
        }
        if (const AnaObjectClassInfo* info = FindAnaObjectClass(key)) {
            EXPECT_EQ(info->GetKind(), kind) << key.GetString();
        }
    }
    // The other direction, starting from the registry, so the test box is covered too: key to
    // record, its kind, and back to the same record.
    for (const CString& key : GetAnaObjectClassKeys()) {
        const AnaObjectClassInfo* info = FindAnaObjectClass(key);
        ASSERT_NE(info, nullptr) << key.GetString();
        EXPECT_EQ(FindAnaObjectClassByKind(info->GetKind()), info) << key.GetString();
    }
}

// The kind registry holds every kind of the program (and the test's own box) once, each under the
// record of its kind key.
TEST(AnaObjectClassInfoTest, TheKindRegistryHoldsEveryObjectKind)
{
    // All kinds from 1 to 23 except 7 and 21, which makes 21 entries. A new object class has to be
    // added here.
    const std::vector<int> programKinds = {1,  2,  3,  4,  5,  6,  8,  9,  10, 11, 12,
                                           13, 14, 15, 16, 17, 18, 19, 20, 22, 23};
    std::vector<int> kinds = GetAnaObjectClassKinds();
    std::erase(kinds, TestBoxObject::Kind);
    // The vectors are compared element by element, so the registry must also report its kinds in
    // ascending order.
    EXPECT_EQ(kinds, programKinds);
    for (const int kind : programKinds) {
        const AnaObjectClassInfo* info = FindAnaObjectClassByKind(kind);
        ASSERT_NE(info, nullptr) << kind;
        EXPECT_EQ(info->GetKind(), kind);
        EXPECT_EQ(FindAnaObjectClass(GetAnaObjectKindKey(kind)), info) << kind;
    }
    // The one extra key is that of the test box, whose kind was erased from the list above.
    EXPECT_EQ(GetAnaObjectClassKeys().size(), programKinds.size() + 1);
}

TEST(AnaObjectClassInfoTest, TheAttachmentFactoriesAreRegistered)
{
    // These are the keys under which the group and label attachments appear in an object's block.
    for (const char* key : {"labeled_object", "group_id"})
        EXPECT_NE(IPersistentFactory::Find(key), nullptr) << key;
}

} // namespace
} // namespace tessaro
