// The kind vocabulary: keys, display names, letters, captions and titles of the object kinds, the
// lookup of objects by caption and the connection helpers.
#include "analysis/AnaObjectKind.h"
#include "AnaObjectTestSupport.h"
#include "analysis/AnaObjectClassInfo.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnaProfObj.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

TEST(AnaObjectKindTest, KeysAndKindsMapOneToOneAndCaseSensitively)
{
    std::size_t count = 0;
    const AnaObjectKindKey* table = GetAnaObjectKindKeyTable(count);
    // The exact count guards the table: adding or dropping a kind fails here until the number is
    // changed too.
    ASSERT_EQ(count, 22u);
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(GetAnaObjectKindKey(table[i].kind), CString(table[i].key));
        EXPECT_EQ(GetAnaObjectKindFromKey(table[i].key), table[i].kind);
    }
    // An unknown kind gives the key "None", and an unknown key gives kind 0, so the mapping
    // reverses only for rows of the table: 21 becomes "None", which reads back as 0.
    for (int kind : {7, 21, 99, -1})
        EXPECT_EQ(GetAnaObjectKindKey(kind), CString("None")) << kind;
    for (const char* key : {"None", "Point", "", "none"})
        EXPECT_EQ(GetAnaObjectKindFromKey(key), 0) << key;
}

TEST(AnaObjectKindTest, NamesLettersAndPlurals)
{
    EXPECT_EQ(GetAnaObjectKindDisplayName(3), CString("Line"));
    // Kinds 3 and 4 share one display name, so a kind can be recovered from its key but not from
    // this text.
    EXPECT_EQ(GetAnaObjectKindDisplayName(4), CString("Line"));
    EXPECT_EQ(GetAnaObjectKindDisplayName(9), CString("Area"));
    EXPECT_EQ(GetAnaObjectKindDisplayName(23), CString("Reference Temperature"));
    EXPECT_TRUE(GetAnaObjectKindDisplayName(7).IsEmpty());
    EXPECT_TRUE(GetAnaObjectKindDisplayName(21).IsEmpty());
    EXPECT_TRUE(GetAnaObjectKindDisplayName(24).IsEmpty());
    EXPECT_EQ(GetAnaObjectKindPrefix(2), CString("L"));
    EXPECT_EQ(GetAnaObjectKindPrefix(17), CString("D"));
    // Spots have no prefix because their caption is itself a letter made from the index.
    EXPECT_TRUE(GetAnaObjectKindPrefix(1).IsEmpty());
    EXPECT_EQ(GetAnaObjectKindPluralName(1), CString("Spots"));
    EXPECT_TRUE(GetAnaObjectKindPluralName(3).IsEmpty());
}

TEST(AnaObjectKindTest, CaptionsTitlesAndLookupByCaption)
{
    // Index 2 gives the third letter, "C". The line has index 0 and shows its prefix with index
    // plus one, "L1".
    AnaPointObj spot(nullptr, 2, QPoint());
    AnaProfObj line(nullptr, 0, AnaProfObj::KindLine, QRect(0, 0, 4, 4));
    // A null object stands for the whole image in captions and titles.
    EXPECT_EQ(GetAnaObjectCaption(nullptr, true), CString("I"));
    EXPECT_EQ(GetAnaObjectCaption(nullptr, false), CString("Image"));
    EXPECT_EQ(GetAnaObjectCaption(&spot, true), CString("C"));
    EXPECT_EQ(GetAnaObjectCaption(&spot, false), CString("Spot C"));
    EXPECT_EQ(GetAnaObjectCaption(&line, true), CString("L1"));
    EXPECT_EQ(GetAnaObjectTitle("Profile", &line), CString("Profile - Line 1"));
    EXPECT_EQ(GetAnaObjectTitle("Profile", nullptr), CString("Profile - Image"));
    const std::vector<AnaObject*> objects{&spot, &line};
    EXPECT_EQ(FindAnaObjectByCaption(objects, "L1"), &line);
    EXPECT_EQ(FindAnaObjectByCaption(objects, "C"), &spot);
    // The lookup compares the short caption with its case, and returns null when nothing matches.
    EXPECT_EQ(FindAnaObjectByCaption(objects, "l1"), nullptr);
}

TEST(AnaObjectKindTest, ConnectedObjectsComeOnceForEachDirection)
{
    test::TestBoxObject a(nullptr, 0, QRect()), b(nullptr, 1, QRect()), c(nullptr, 2, QRect()),
        removed(nullptr, 3, QRect());
    b.Connect(&a, true);
    a.Connect(&b, true);
    a.Connect(&c, true);
    removed.Connect(&a, true);
    removed.MarkRemoved();
    EXPECT_TRUE(IsConnectedTo(&a, &a));
    // Only a holds c in its list. AreConnected accepts a link from either side, while
    // IsConnectedTo asks just the first object's own list, apart from an object compared with
    // itself.
    EXPECT_TRUE(AreConnected(&c, &a));
    EXPECT_FALSE(IsConnectedTo(&c, &a));
    const std::vector<AnaObject*> objects{&a, &b, &c, &removed};
    std::vector<AnaObject*> out{&c};
    // A null source adds nothing and leaves what the caller already had in the list.
    CollectConnectedObjects(objects, nullptr, out);
    EXPECT_EQ(out, std::vector<AnaObject*>{&c});
    out.clear();
    CollectConnectedObjects(objects, &a, out);
    // b appears twice, once because a holds b and once because b holds a. c has a link in one
    // direction only. a itself is left out, and so is the removed object, although it still holds
    // a.
    EXPECT_EQ(out, (std::vector<AnaObject*>{&b, &b, &c}));
}

} // namespace
} // namespace tessaro
