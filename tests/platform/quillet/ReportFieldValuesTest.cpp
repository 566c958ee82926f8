// The value types of report fields: a field's long caption, the value collection's keying by frame
// position, key and index (a repeated value replaces the earlier one in its place), and a scheme
// finding fields in sub-groups.
#include "platform/quillet/CReportFieldScheme.h"
#include "platform/quillet/CReportFieldValueCollection.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessaro {
namespace {

// Sets three texts and leaves the others at their defaults, so a test names just what it checks.
CReportFieldTraitsPtr Field(const char* key, const char* groupCaption, const char* caption)
{
    CReportFieldTraits::Texts texts;
    texts.key = CString(key);
    texts.groupCaption = CString(groupCaption);
    texts.caption = CString(caption);
    return CReportFieldTraits::Create(texts);
}

TEST(CReportFieldTraitsTest, LongCaptionPutsTheGroupCaptionFirstWhenThereIsOne)
{
    struct Case
    {
        const char* groupCaption;
        const char* caption;
        const char* longCaption;
    };
    // The second row shows that an empty group caption adds no leading space.
    const Case cases[] = {
        {"Image", "Max", "Image Max"},
        {"", "Filename", "Filename"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Field("K", c.groupCaption, c.caption)->GetLongCaption(), CString(c.longCaption))
            << c.caption;
}

TEST(CReportFieldValueCollectionTest, AValueIsKeptPerPositionKeyAndIndexAndARepeatReplacesItInPlace)
{
    CReportFieldValueCollection values;
    values.AddFieldValue(0, CString("SPT_VAL"), 0, CString("A"), CString("20.0 °C"));
    values.AddFieldValue(0, CString("SPT_VAL"), 1, CString("B"), CString("21.0 °C"));
    values.AddFieldValue(1, CString("SPT_VAL"), 0, CString("A"), CString("22.0 °C"));
    // Uses the overload that takes a ready value. Position 0, SPT_VAL and index 0 match the first
    // entry, so four calls leave three entries and the new value stands at place 0.
    values.AddFieldValue(0, CString("SPT_VAL"), 0, CReportFieldValue(CString("A"), CString("25.0 °C")));

    ASSERT_EQ(values.GetEntries().size(), 3u);
    EXPECT_EQ(values.GetEntries()[0].value, CReportFieldValue(CString("A"), CString("25.0 °C")));
    EXPECT_EQ(values.GetEntries()[1].index, 1);
    // ASSERT, since the next line dereferences the result.
    ASSERT_NE(values.Find(1, CString("SPT_VAL"), 0), nullptr);
    EXPECT_EQ(values.Find(1, CString("SPT_VAL"), 0)->GetValue(), CString("22.0 °C"));
    EXPECT_EQ(values.Find(2, CString("SPT_VAL"), 0), nullptr);
    // ESPT_VAL ends in SPT_VAL, so this would catch a search that matches part of a key.
    EXPECT_EQ(values.Find(0, CString("ESPT_VAL"), 0), nullptr);

    CReportFieldValueCollection all;
    all.AddFieldValue(1, CString("SPT_VAL"), 0, CString("A"), CString("old"));
    all.AddFieldValues(values);
    // Adding a collection to itself has the same object as source and target. Each of its keys is
    // already there, so the size must stay 3.
    all.AddFieldValues(all);
    ASSERT_EQ(all.GetEntries().size(), 3u);
    // The entry that held "old" keeps place 0 and takes the value merged for position 1. The two
    // entries of position 0 follow it.
    EXPECT_EQ(all.GetEntries()[0].value.GetValue(), CString("22.0 °C"));
}

TEST(CReportFieldSchemeTest, FindsAFieldInTheGroupsAndTheirSubGroups)
{
    CReportFieldGroupPtr spot = CReportFieldGroup::Create(CString("Spot"), CString());
    CReportFieldGroupPtr parameters = CReportFieldGroup::Create(CString("Temperature params"), CString());
    spot->AddField(Field("SPT_VAL", "Spot", "Value"));
    parameters->AddField(Field("SPT_EMIS", "Spot", "Emissivity"));
    spot->AddSubGroup(parameters);
    // A null field, like the null group below, is dropped and not stored, which the two sizes of 1
    // confirm.
    spot->AddField(nullptr);
    CReportFieldSchemePtr scheme = CReportFieldScheme::Create();
    scheme->AddGroup(spot);
    scheme->AddGroup(nullptr);

    EXPECT_EQ(scheme->GetGroups().size(), 1u);
    // Counts the group's own fields: SPT_EMIS lies in the sub-group and is not included.
    EXPECT_EQ(spot->GetFields().size(), 1u);
    // The scheme was given just the outer group, so this field is found by going down into its
    // sub-group.
    ASSERT_NE(scheme->FindField(CString("SPT_EMIS")), nullptr);
    EXPECT_EQ(scheme->FindField(CString("SPT_EMIS"))->GetLongCaption(), CString("Spot Emissivity"));
    EXPECT_EQ(scheme->FindField(CString("LN_MAX")), nullptr);
}

} // namespace
} // namespace tessaro
