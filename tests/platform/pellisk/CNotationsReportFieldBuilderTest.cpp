// Notations as report fields: the field scheme of a set (groups mirroring the tree, one frame
// field per entry, keys that stay apart whatever the names hold), the values and table rows of an
// image's notations under the keys of the set's scheme, and notations that cannot be read.
#include "platform/pellisk/CNotationsReportFieldBuilder.h"
#include "platform/framework/Exceptions.h"
#include "platform/pellisk/CLegacyNotations.h"
#include "platform/quillet/CNotationsTableData.h"
#include "platform/quillet/CReportFieldScheme.h"
#include "platform/quillet/CReportFieldValueCollection.h"

#include "common/QtPrinters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace tessaro {
namespace {

using ::testing::ElementsAre;

// Inspection (a heading with a value) / Inspector, Object / Site = Plant 3, Object / Component,
// Finding = Loose.
CLegacyNotations MakeInspectionSet()
{
    CLegacyNotations set;
    // Inspection has a value of its own and a child, while Object is only a heading. The two are
    // treated alike in the scheme but differently in the table rows.
    set.SetValue({"Inspection"}, "Yearly");
    set.SetValue({"Inspection", "Inspector"}, "");
    set.SetValue({"Object", "Site"}, "Plant 3");
    set.SetValue({"Object", "Component"}, "");
    set.SetValue({"Finding"}, "Loose");
    return set;
}

// The builder takes notations as their saved text and parses them itself, so the tests pass the
// output of SaveToData.
CString NotationsText(const CLegacyNotations& notations)
{
    return CString(notations.SaveToData().toStdString());
}

std::vector<CString> FieldKeys(const std::vector<CReportFieldTraitsPtr>& fields)
{
    std::vector<CString> keys;
    for (const CReportFieldTraitsPtr& field : fields)
        keys.push_back(field->GetKey());
    return keys;
}

TEST(NotationsReportFieldBuilderTest, TheSchemeOfASetMirrorsItsTreeWithOneFrameFieldPerEntry)
{
    const CReportFieldSchemePtr scheme = CReportFieldScheme::Create();
    CNotationsReportFieldBuilder::CreateFieldScheme(MakeInspectionSet(), *scheme);

    // The frame fields are one flat list in tree order, each parent before its children. Object
    // gets a field too, although it has no value.
    EXPECT_THAT(FieldKeys(scheme->GetFrameFields()),
                ElementsAre(CString("NOTATION:Inspection"), CString("NOTATION:Inspection/Inspector"),
                            CString("NOTATION:Object"), CString("NOTATION:Object/Site"),
                            CString("NOTATION:Object/Component"), CString("NOTATION:Finding")));
    EXPECT_TRUE(scheme->GetObjectFields().empty());
    ASSERT_EQ(scheme->GetGroups().size(), 1u);
    const CReportFieldGroup& group = *scheme->GetGroups()[0];
    EXPECT_EQ(group.GetCaption(), CString("Notations"));
    // A group lists only the entries directly at its level. An entry with children appears twice,
    // as a field here and as a subgroup below, so Inspection and Object make two subgroups and
    // Finding makes none.
    EXPECT_THAT(
        FieldKeys(group.GetFields()),
        ElementsAre(CString("NOTATION:Inspection"), CString("NOTATION:Object"), CString("NOTATION:Finding")));
    ASSERT_EQ(group.GetSubGroups().size(), 2u);
    EXPECT_EQ(group.GetSubGroups()[0]->GetCaption(), CString("Inspection"));
    EXPECT_EQ(group.GetSubGroups()[1]->GetCaption(), CString("Object"));
    EXPECT_THAT(FieldKeys(group.GetSubGroups()[1]->GetFields()),
                ElementsAre(CString("NOTATION:Object/Site"), CString("NOTATION:Object/Component")));
    EXPECT_TRUE(group.GetSubGroups()[1]->GetSubGroups().empty());

    struct Case
    {
        const char* key;
        const char* longCaption;
        const char* description;
        const char* sample;
    };
    // The long caption joins the path with blanks and the description joins it with " / ". The
    // sample is the value in the set, or the word Sample where that value is empty, as for
    // Component.
    const Case cases[] = {
        {"NOTATION:Object/Site", "Object Site", "Object / Site", "Plant 3"},
        {"NOTATION:Object/Component", "Object Component", "Object / Component", "Sample"},
        {"NOTATION:Finding", "Finding", "Finding", "Loose"},
    };
    for (const Case& c : cases) {
        const CReportFieldTraits* field = scheme->FindField(CString(c.key));
        ASSERT_NE(field, nullptr) << c.key;
        EXPECT_EQ(field->GetIndexType(), ReportFieldIndexFrame);
        EXPECT_EQ(field->GetLongCaption(), CString(c.longCaption));
        EXPECT_EQ(field->GetDescription(), CString(c.description));
        EXPECT_EQ(field->GetSample(), CString(c.sample));
    }
}

TEST(NotationsReportFieldBuilderTest, NamesHoldingTheSeparatorOrItsEscapeGiveKeysOfTheirOwn)
{
    const std::pair<QStringList, const char*> cases[] = {
        {{"a", "b"}, "NOTATION:a/b"},           {{"a/b"}, "NOTATION:a\\/b"},
        {{"a\\", "b"}, "NOTATION:a\\\\/b"},     {{"a\\/b"}, "NOTATION:a\\\\\\/b"},
        {{"a\\", "/b"}, "NOTATION:a\\\\/\\/b"},
    };
    std::set<CString> keys;
    for (const auto& [path, key] : cases) {
        EXPECT_EQ(CNotationsReportFieldBuilder::MakeFieldKey(path), CString(key))
            << path.join(QLatin1Char('|')).toStdString();
        keys.insert(CNotationsReportFieldBuilder::MakeFieldKey(path));
    }
    // A set keeps equal keys once, so five different keys for five paths show that none of them
    // collide.
    EXPECT_EQ(keys.size(), std::size(cases));
}

TEST(NotationsReportFieldBuilderTest, AnImagesNotationsGiveValuesUnderTheKeysOfTheSetsScheme)
{
    // The image has the whole tree of the set, with Component filled in and with Weather, an entry
    // the set does not know.
    CLegacyNotations image = MakeInspectionSet();
    image.SetValue({"Object", "Component"}, "Breaker 2");
    image.SetValue({"Weather"}, "Rain");
    CNotationsReportFieldBuilder builder;
    IReportNotationFields& fields = builder;
    CReportFieldValueCollection values;
    CNotationsTableData table;

    fields.CompileFieldValues(2, NotationsText(image), values);
    fields.CompileNotationsTableData(2, NotationsText(image), table);

    const CReportFieldSchemePtr scheme = CReportFieldScheme::Create();
    CNotationsReportFieldBuilder::CreateFieldScheme(MakeInspectionSet(), *scheme);
    // The scheme is built from the set and the values from the image, and they meet only through
    // the key. Each field the scheme offers must therefore find its value under frame 2, or a
    // template made with the set would stay blank.
    for (const CReportFieldTraitsPtr& field : scheme->GetFrameFields())
        EXPECT_NE(values.Find(2, field->GetKey(), 0), nullptr) << field->GetKey();
    // Six entries come from the set and the seventh is Weather: an entry outside the scheme still
    // gives a value.
    ASSERT_EQ(values.GetEntries().size(), 7u);
    EXPECT_EQ(*values.Find(2, CString("NOTATION:Object/Component"), 0),
              CReportFieldValue(CString("Component"), CString("Breaker 2")));
    EXPECT_EQ(*values.Find(2, CString("NOTATION:Weather"), 0),
              CReportFieldValue(CString("Weather"), CString("Rain")));
    // An empty entry gives a value with a caption and no text. It is not left out, so a lookup can
    // tell an entry that was not filled in from one that does not exist.
    EXPECT_EQ(*values.Find(2, CString("NOTATION:Inspection/Inspector"), 0),
              CReportFieldValue(CString("Inspector"), CString()));

    using Row = CNotationsTableData::Row;
    // There are six rows for seven values, because Object has children and no value of its own and
    // so gets no row. Inspection has children too but keeps its row for Yearly, and Inspector is a
    // leaf and keeps its row although it is empty.
    EXPECT_THAT(table.GetRows(), ElementsAre(Row{2, CString("Inspection"), CString("Yearly")},
                                             Row{2, CString("Inspection / Inspector"), CString()},
                                             Row{2, CString("Object / Site"), CString("Plant 3")},
                                             Row{2, CString("Object / Component"), CString("Breaker 2")},
                                             Row{2, CString("Finding"), CString("Loose")},
                                             Row{2, CString("Weather"), CString("Rain")}));
}

TEST(NotationsReportFieldBuilderTest, NoNotationsGiveNothingAndUnreadableOnesThrowAddingNothing)
{
    struct Case
    {
        const char* text;
        bool readable;
    };
    // Empty text means no notations and is no error, just like a file with a version and no
    // entries. The refused texts are one cut off in the middle, one with another version and one
    // that is not JSON at all.
    const Case cases[] = {
        {"", true},
        {"{\"calvetro-notations\": 1}", true},
        {"{\"calvetro-notations\": 1, \"entries\": [{\"name\": \"Site\"", false},
        {"{\"calvetro-notations\": 2, \"entries\": [{\"name\": \"Site\", \"value\": \"x\"}]}", false},
        {"north wall", false},
    };
    CNotationsReportFieldBuilder builder;
    for (const Case& c : cases) {
        // Both containers are made anew for each case, so the checks for emptiness at the end
        // speak of this text alone. After a throw they show that no part of the notations was
        // added before the error was found.
        CReportFieldValueCollection values;
        CNotationsTableData table;
        if (c.readable) {
            builder.CompileFieldValues(0, CString(c.text), values);
            builder.CompileNotationsTableData(0, CString(c.text), table);
        } else {
            EXPECT_THROW(builder.CompileFieldValues(0, CString(c.text), values), CFormatException) << c.text;
            EXPECT_THROW(builder.CompileNotationsTableData(0, CString(c.text), table), CFormatException);
        }
        EXPECT_TRUE(values.IsEmpty()) << c.text;
        EXPECT_TRUE(table.IsEmpty()) << c.text;
    }
}

} // namespace
} // namespace tessaro
