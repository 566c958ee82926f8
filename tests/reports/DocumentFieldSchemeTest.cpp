// The program's field scheme: its groups and field lists, and the values it compiles from a
// document: every image of a report frame under its position (the current one first, none past
// the end of the sequence), the comments of an image without notes, notations that cannot be
// read costing only the notation values, and the notation fields of the notation library
// installed at start-up: the image's own notations laid over the active set of its folder.
#include "ReportFieldsTestSupport.h"

#include "app/CMainFrame.h"
#include "app/CalvetroApp.h"
#include "app/NotationsBriefcase.h"
#include "common/QtPrinters.h"
#include "common/TestImages.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/CorrectionCapabilities.h"
#include "platform/pellisk/CLegacyNotations.h"
#include "platform/pellisk/CNotationsBriefcase.h"
#include "platform/pellisk/CNotationsReportFieldBuilder.h"
#include "platform/quillet/CNotationsTableData.h"
#include "platform/quillet/IReportNotationFields.h"
#include "reports/DocumentFieldScheme.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace tessaro {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Reduces field traits to their keys without reordering them, so the matchers below check the
// order of a field list as well as its content.
std::vector<CString> Keys(const std::vector<CReportFieldTraitsPtr>& fields)
{
    std::vector<CString> keys;
    for (const CReportFieldTraitsPtr& field : fields)
        keys.push_back(field->GetKey());
    return keys;
}

// The capability mask decides whether IMG_EMIS and IMG_AMB are offered. With mask 0 these two drop
// out and the other ten frame fields keep their order, while groups and object fields are expected
// to be the same for both masks.
TEST(DocumentFieldSchemeTest, TheSchemeListsTheGroupsAndTheFrameAndObjectFieldsInOrder)
{
    struct Case
    {
        std::uint32_t capabilities;
        std::vector<const char*> frameFields;
    };
    const Case cases[] = {
        {GetAllSupportedCorrectionParameters(),
         {"IMG_FILENAME", "CAMERA", "IMG_SIZE", "IMG_DATE", "IMG_TIME", "IMG_EMIS", "IMG_AMB", "IMG_MAX",
          "IMG_MIN", "IMG_TSMAX", "IMG_TSMIN", "IMG_MESSAGE"}},
        {0,
         {"IMG_FILENAME", "CAMERA", "IMG_SIZE", "IMG_DATE", "IMG_TIME", "IMG_MAX", "IMG_MIN", "IMG_TSMAX",
          "IMG_TSMIN", "IMG_MESSAGE"}},
    };
    for (const Case& c : cases) {
        const DocumentFieldScheme fields(c.capabilities);
        const CReportFieldScheme& scheme = *fields.GetScheme();
        // The two lists are filled in step, so the same index means the same group in both: index
        // 4 is "Hot/Cold Spot" and has one subgroup.
        std::vector<CString> captions;
        std::vector<std::size_t> subGroups;
        for (const CReportFieldGroupPtr& group : scheme.GetGroups()) {
            captions.push_back(group->GetCaption());
            subGroups.push_back(group->GetSubGroups().size());
        }
        EXPECT_THAT(captions, ElementsAre(CString("Image"), CString("Camera"), CString("Comments"),
                                          CString("Spot"), CString("Hot/Cold Spot"), CString("Line"),
                                          CString("Area"), CString("Delta")));
        // In the order of the captions above, Camera, Comments and Delta have no subgroup and the
        // other five have one each.
        EXPECT_THAT(subGroups, ElementsAre(1u, 0u, 0u, 1u, 1u, 1u, 1u, 0u));
        std::vector<CString> expected;
        for (const char* key : c.frameFields)
            expected.push_back(CString(key));
        EXPECT_THAT(Keys(scheme.GetFrameFields()), ElementsAreArray(expected)) << c.capabilities;
        EXPECT_THAT(Keys(scheme.GetObjectFields()), ElementsAre(CString("SPT_VAL"), CString("LN_MAX"),
                                                                CString("AR_MAX"), CString("CNX_DIF")));
        const CReportFieldTraits* comments = scheme.FindField(CString("COMMENTS"));
        // An assertion that ends the test, because the next two lines dereference the pointer.
        ASSERT_NE(comments, nullptr);
        EXPECT_EQ(comments->GetWeight(), 10.0);
        EXPECT_EQ(comments->GetDescription(), CString("Text comments saved with the image."));
    }
}

// Notations that give one value, or cannot be read after giving one.
class FakeNotationFields : public IReportNotationFields
{
public:
    explicit FakeNotationFields(bool unreadable) : m_unreadable(unreadable) {}
    void CompileFieldValues(int position, const CString& notations,
                            CReportFieldValueCollection& values) override
    {
        // The value is added before the exception is thrown, so an unreadable fake leaves a
        // half-finished result behind. That lets a test tell whether the scheme takes back what
        // was already added or merely stops. The value itself is the notation text as it was
        // passed in.
        values.AddFieldValue(position, CString("NOTE_SITE"), 0, CString("Site"), notations);
        if (m_unreadable)
            throw CFormatException(CString("broken notations"));
    }
    void CompileNotationsTableData(int position, const CString& notations,
                                   CNotationsTableData& table) override
    {
        // Same order as above: the row is already in the table when the exception leaves.
        table.Add(position, CString("Site"), notations);
        if (m_unreadable)
            throw CFormatException(CString("broken notations"));
    }

private:
    bool m_unreadable;
};

// A document with the frames "a.irt" ... in the sequence workflow.
class DocumentFieldSchemeFramesTest : public ::testing::Test
{
protected:
    // Puts one blank image per name into the sequence and makes frame 0 current, since compiling a
    // frame works on the document's current image. The assertions here return from this helper
    // only; a test that calls it goes on after a failure.
    void Open(std::initializer_list<const char*> names)
    {
        CPreloadImageList frames;
        // The images have the same size and type, so the file name is what tells the frames apart
        // in the compiled values.
        for (const char* name : names)
            frames.push_back(test::InMemoryFrame(name, CThermo::Create(4, 3, CThermo::TypeTemperature)));
        ASSERT_TRUE(m_document.GetImageSequence().AppendImages(frames, WorkflowKindSequence));
        ASSERT_TRUE(m_document.SelectFrameNoLeave(0));
    }
    // The file names compiled, as (position, name), in compilation order.
    std::vector<std::pair<int, CString>> FileNames() const
    {
        std::vector<std::pair<int, CString>> names;
        for (const test::KeyedValue& value : test::ValuesOf(m_values, "IMG_FILENAME"))
            names.emplace_back(value.position, value.value);
        return names;
    }

    // A scheme of the test's own and not the shared instance, so notation fields installed by one
    // test do not reach the next.
    DocumentFieldScheme m_fields{GetAllSupportedCorrectionParameters()};
    ThermoDoc m_document;
    CReportFieldValueCollection m_values;
};

using Named = std::pair<int, CString>;

// A frame's position is its index minus the first index of the report frame. With current 1, first
// 0 and count 3, image 1 is compiled first under position 1, then 0 and 2. With first 2 and count
// 5 only the images 2 and 3 exist, so positions 0 and 1 are filled and the rest is left out.
TEST_F(DocumentFieldSchemeFramesTest, AReportFrameCompilesItsCurrentImageFirstAndLeavesOutImagesPastTheEnd)
{
    struct Case
    {
        int current;
        int first;
        int count;
        std::vector<Named> compiled;
        // Compiling moves the document's current frame and does not restore it: it stays on the
        // image compiled last, for example 2 after the order 1, 0, 2. When nothing is compiled, as
        // with first 4 in a sequence of four, it stays where it was.
        int currentAfter;
    };
    const Case cases[] = {
        {1, 0, 3, {{1, CString("b.irt")}, {0, CString("a.irt")}, {2, CString("c.irt")}}, 2},
        {0, 2, 5, {{0, CString("c.irt")}, {1, CString("d.irt")}}, 3},
        {3, 2, 2, {{1, CString("d.irt")}, {0, CString("c.irt")}}, 2},
        {0, 4, 2, {}, 0},
    };
    Open({"a.irt", "b.irt", "c.irt", "d.irt"});
    for (const Case& c : cases) {
        // The previous case has left the document on another frame, so each case selects its own
        // starting frame.
        ASSERT_TRUE(m_document.SelectFrame(c.current));
        // Without this, values of a larger report frame would survive: the first case fills
        // position 2, which the second case does not write.
        m_values.Clear();

        m_fields.CompileReportFrame(m_document, c.first, c.count, m_values);

        EXPECT_EQ(FileNames(), c.compiled) << c.current << " " << c.first << " " << c.count;
        EXPECT_EQ(m_document.GetCurrentFrame(), c.currentAfter);
    }
}

TEST_F(DocumentFieldSchemeFramesTest, AnImageWithoutNoteTextGetsAnEmptyComment)
{
    Open({"a.irt"});
    m_fields.CompileFrame(0, m_document, m_values);
    EXPECT_THAT(test::ValuesOf(m_values, "COMMENTS"),
                ElementsAre(test::KeyedValue{0, 0, CString("Comments"), CString()}));

    // The values are deliberately not cleared before the second compile. One entry is still
    // expected, so the new comment has to replace the one at position 0 and not be added beside
    // it.
    m_document.SetNoteText(CString("cracked plaster"));
    m_fields.CompileFrame(0, m_document, m_values);
    EXPECT_THAT(test::ValuesOf(m_values, "COMMENTS"),
                ElementsAre(test::KeyedValue{0, 0, CString("Comments"), CString("cracked plaster")}));
}

TEST_F(DocumentFieldSchemeFramesTest, NotationsThatCannotBeReadCostOnlyTheNotationValues)
{
    Open({"a.irt"});
    m_document.SetNoteText(CString("north wall"));
    // The readable pass comes first as a control: it shows that the fake's value and row do
    // arrive, so their absence in the second pass is due to the exception.
    for (const bool unreadable : {false, true}) {
        m_fields.SetNotationFields(std::make_shared<FakeNotationFields>(unreadable));
        m_values.Clear();
        CNotationsTableData table;

        // Neither call may let the exception of the fake out, or the test would fail here.
        m_fields.CompileFrame(0, m_document, m_values);
        m_fields.CompileNotationsTable(0, m_document, table);

        // The fake had already added its value when it threw, so a count of 0 means the scheme
        // discarded the partial result. The file name, the comment and the remaining values
        // checked below must survive.
        EXPECT_EQ(test::ValuesOf(m_values, "NOTE_SITE").size(), unreadable ? 0u : 1u);
        EXPECT_EQ(table.GetRows().size(), unreadable ? 0u : 1u);
        EXPECT_THAT(FileNames(), ElementsAre(Named{0, CString("a.irt")}));
        EXPECT_EQ(test::ValuesOf(m_values, "COMMENTS").size(), 1u);
        EXPECT_EQ(test::ValuesOf(m_values, "U").size(), 1u);
    }
}

// The notation values of a compiled frame, as (key, value) in collection order.
std::vector<std::pair<CString, CString>> NotationValues(const CReportFieldValueCollection& values)
{
    std::vector<std::pair<CString, CString>> found;
    // A compiled frame also holds file name, comment and other values. Filtering by the key prefix
    // lets the tests compare the notation values exactly, order included.
    for (const CReportFieldValueCollection::Entry& entry : values.GetEntries())
        if (entry.key.str().starts_with(CNotationsReportFieldBuilder::kKeyPrefix))
            found.emplace_back(entry.key, entry.value.GetValue());
    return found;
}

// The image's own notations: Finding = Cracked, Weather = Rain, and a note.
std::unique_ptr<CLegacyNotations> MakeOwnNotations()
{
    auto own = std::make_unique<CLegacyNotations>();
    own->SetValue({"Finding"}, "Cracked");
    own->SetValue({"Weather"}, "Rain");
    // The free note has no key of its own: the expected values and table rows below contain
    // Finding and Weather but not this text.
    own->SetEditValue("north wall");
    return own;
}

using KeyValue = std::pair<CString, CString>;

TEST_F(DocumentFieldSchemeFramesTest, WithoutTheNotationLibraryThereAreNoNotationValuesAndWithItTheImagesOwn)
{
    Open({"a.irt"});
    m_document.SetLegacyNotations(MakeOwnNotations(), true);
    m_fields.CompileFrame(0, m_document, m_values);
    EXPECT_THAT(NotationValues(m_values), ElementsAre());
    EXPECT_EQ(test::ValuesOf(m_values, "COMMENTS").size(), 1u);

    // No briefcase is set up in this fixture, so there is no active set to lay the notations over
    // and only the image's own two values are expected.
    m_fields.SetNotationFields(std::make_shared<CNotationsReportFieldBuilder>());
    m_values.Clear();
    CNotationsTableData table;
    m_fields.CompileFrame(0, m_document, m_values);
    m_fields.CompileNotationsTable(0, m_document, table);
    EXPECT_THAT(NotationValues(m_values),
                ElementsAre(KeyValue{CString("NOTATION:Finding"), CString("Cracked")},
                            KeyValue{CString("NOTATION:Weather"), CString("Rain")}));
    EXPECT_THAT(table.GetRows(),
                ElementsAre(CNotationsTableData::Row{0, CString("Finding"), CString("Cracked")},
                            CNotationsTableData::Row{0, CString("Weather"), CString("Rain")}));

    // A null pointer uninstalls the notation fields; compiling still works and gives no notation
    // values.
    m_fields.SetNotationFields(nullptr);
    m_values.Clear();
    m_fields.CompileFrame(0, m_document, m_values);
    EXPECT_THAT(NotationValues(m_values), ElementsAre());
}

// A briefcase whose ".Default" set holds Object / Site = Plant 3 and Finding = Loose.
class DocumentFieldSchemeActiveSetTest : public DocumentFieldSchemeFramesTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        m_set.SetValue({"Object", "Site"}, "Plant 3");
        m_set.SetValue({"Finding"}, "Loose");
        // No call selects the set afterwards: storing it under this name is enough for its values
        // to show up in the test below.
        ASSERT_TRUE(CMainFrame::GetNotationsBriefcase()->GetBriefcase().SaveSet(".Default", m_set));
    }

    QTemporaryDir m_data;
    // Must stay declared after the directory, whose path it is built from. Members are destroyed
    // in reverse order, so the holder is also gone before the directory is removed.
    NotationsBriefcaseHolder m_holder{m_data.path()};
    CLegacyNotations m_set;
};

// Finding is in both, and the image's Cracked wins over the set's Loose. Object/Site is only in
// the set and keeps Plant 3. Weather is only in the image and follows after the set's keys. Object
// merely contains Site, yet it gets an entry with an empty value.
TEST_F(DocumentFieldSchemeActiveSetTest, AnImagesNotationValuesAreItsOwnLaidOverTheActiveSetUnderTheSetsKeys)
{
    Open({"a.irt"});
    m_document.SetLegacyNotations(MakeOwnNotations(), true);
    m_fields.SetNotationFields(std::make_shared<CNotationsReportFieldBuilder>());

    m_fields.CompileFrame(0, m_document, m_values);

    const std::vector<KeyValue> shown = {
        {CString("NOTATION:Object"), CString()},
        {CString("NOTATION:Object/Site"), CString("Plant 3")},
        {CString("NOTATION:Finding"), CString("Cracked")},
        {CString("NOTATION:Weather"), CString("Rain")},
    };
    EXPECT_THAT(NotationValues(m_values), ElementsAreArray(shown));
    // The scheme of the set offers a field for every value but the image's additions.
    const CReportFieldSchemePtr scheme = CReportFieldScheme::Create();
    CNotationsReportFieldBuilder::CreateFieldScheme(m_set, *scheme);
    std::vector<CString> offered;
    for (const CReportFieldTraitsPtr& field : scheme->GetFrameFields())
        offered.push_back(field->GetKey());
    // Weather is missing here because the field scheme is built from the set alone and knows
    // nothing of the image.
    EXPECT_THAT(offered, ElementsAre(shown[0].first, shown[1].first, shown[2].first));
}

TEST_F(DocumentFieldSchemeFramesTest, StartUpOfTheReportLibraryInstallsTheNotationFieldsInTheProgramsScheme)
{
    Open({"a.irt"});
    m_document.SetLegacyNotations(MakeOwnNotations(), true);
    DocumentFieldScheme& program = DocumentFieldScheme::Instance();
    // The instance is shared by the whole test program. Emptying it first makes sure that the
    // values found below come from the start-up call.
    program.SetNotationFields(nullptr);
    const auto& initReportLibrary = CalvetroApp::GetServices().initReportLibrary;
    ASSERT_TRUE(initReportLibrary);

    initReportLibrary();
    program.CompileFrame(0, m_document, m_values);
    // Taken out again before the results are checked, so that other tests using the shared
    // instance do not find notation fields installed.
    program.SetNotationFields(nullptr);

    EXPECT_THAT(NotationValues(m_values),
                ElementsAre(KeyValue{CString("NOTATION:Finding"), CString("Cracked")},
                            KeyValue{CString("NOTATION:Weather"), CString("Rain")}));
}

} // namespace
} // namespace tessaro
