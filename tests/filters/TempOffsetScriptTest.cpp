// The offset-script language: the messages of every refusal, the two script kinds' calculators,
// table lookups in step and linear mode, begin words and the parser's limits.
#include "filters/TempOffsetScript.h"

#include "common/TestImages.h"
#include "platform/zentaro/ThermoProbeTypes.h"
#include "tests/filters/TempOffsetTestAccess.h"

#include <gtest/gtest.h>

#include <string>

namespace tessaro {
namespace {

using test::TableOutsideAccess;

// Feeds literal script texts to the validator and the parser and compares verdicts, messages and
// offsets with fixed expectations. The message cases share one parameterised test, and each run
// builds its own document from DocumentAccess(), whose readings some expected texts quote, so the
// readings and those texts have to change together. The other tests parse a script into a
// calculator and query it through the same kind of access object, or cast it to the table type to
// see its pairs. Object numbers count from 1 in script text and from 0 in measurement ids and
// access keys.
constexpr const char* kTableUsage =
    "Syntax error.\nUsage: table [linear] <measurement> <value_pair> <value_pair>...\n"
    "       <measurement>: area|point|line <object_index> min|max|avg|val\n"
    "       <value_pair>: <measurement_value> : <offset_value>";
// Compared as a whole string like the table usage, so spacing and line breaks count as much as the
// words.
constexpr const char* kReferenceUsage =
    "Syntax error.\nUsage: reference area|point|line <object_index> min|max|avg|val <temperature value>";

// A document with area 1 reading 36 (max) and spot 1 reading 30 (value) on a raw image.
TableOutsideAccess DocumentAccess()
{
    TableOutsideAccess access;
    // Key order is probe type, index, measurement, the reverse of a FilterMeasurementId
    // initialiser. The key holds plain ints, so swapped parts would still compile and the lookup
    // would just find nothing.
    access.values[{ThermoProbeTypeArea, 0, ThermoProbeMeasurementMax}] = 36.0;
    access.values[{ThermoProbeTypePoint, 0, ThermoProbeMeasurementValue}] = 30.0;
    // Reference scripts need an image that takes reference correction; with a temperature image
    // they are refused for the image format.
    access.image = test::RawImage(4, 4, [](int, int) { return std::uint16_t(20000); });
    return access;
}

struct MessageCase
{
    // Becomes the suffix of the test's name, so it must be unique and hold only characters that
    // gtest allows there, with no blanks.
    const char* name;
    // True validates the script as the main offset, false as a filter; a reference script passes
    // only with true.
    bool mainOffset;
    const char* script;
    // False passes a null access, so the script is judged with no document to look measurements up
    // in.
    bool withAccess;
    const char* message; // empty: accepted without a message
};

class ScriptMessageTest : public ::testing::TestWithParam<MessageCase>
{};

TEST_P(ScriptMessageTest, ValidationGivesThePartsMessage)
{
    const MessageCase& c = GetParam();
    TableOutsideAccess access = DocumentAccess();
    CString error;
    const bool accepted =
        ValidateTempOffsetScript(c.mainOffset, CString(c.script), c.withAccess ? &access : nullptr, &error);
    EXPECT_EQ(error, CString(c.message));
    // Ties the verdict to the text: a refusal with no message fails here. That is why the script
    // over the length cap, refused silently, has a test of its own.
    EXPECT_EQ(accepted, std::string(c.message).empty());
    // The result does not depend on whether a message was asked for.
    EXPECT_EQ(
        ValidateTempOffsetScript(c.mainOffset, CString(c.script), c.withAccess ? &access : nullptr, nullptr),
        accepted);
}

// The two limit cases sit on either side of 100 °C: against the reading of 36, a reference of 136
// differs by exactly 100 and passes, while 136.5 differs by 100.5 and is refused. RepeatedEntry
// writes two pairs, but both measure 10, so they count as one entry. Object numbers 0 and
// 99999999999 are digits in the right place, so they give a different message from the usage text.
INSTANTIATE_TEST_SUITE_P(
    Messages, ScriptMessageTest,
    ::testing::Values(
        MessageCase{"StepTable", false, "table area 1 max 10:0 20:1", true, ""},
        MessageCase{"UpperCase", false, "TABLE LINEAR AREA 1 MAX 10:0 20:1", true, ""},
        MessageCase{"PairsOnLines", false, "table linear point 1 val\n20 : -0.5\n30 : 0.5 \n\n", true, ""},
        MessageCase{"Reference", true, "reference point 1 val 36.5", true, ""},
        MessageCase{"ReferenceAtTheLimit", true, "reference area 1 max 136", true, ""},
        MessageCase{"InvalidBeginWord", false, "tabel area 1 max 10:0 20:1", true,
                    "Script begin word is invalid, should be: 'table' or 'reference'."},
        MessageCase{"LeadingBlank", false, " table area 1 max 10:0 20:1", true,
                    "Script begin word is invalid, should be: 'table' or 'reference'."},
        MessageCase{"EmptyScript", true, "", true,
                    "Script begin word is invalid, should be: 'table' or 'reference'."},
        MessageCase{"ReferenceOutsideMain", false, "Reference point 1 val 30", true,
                    "Script 'Reference' can only be used as the main offset, not as a filter."},
        MessageCase{"TableSyntax", false, "table area 1 max 10:0 20", true, kTableUsage},
        MessageCase{"TrailingPoint", false, "table area 1 max 5.:0 20:1", true, kTableUsage},
        MessageCase{"Exponent", false, "table area 1 max 1e1:0 20:1", true, kTableUsage},
        MessageCase{"UnknownMeasure", false, "table area 1 maximum 10:0 20:1", true, kTableUsage},
        MessageCase{"ReferenceSyntax", true, "reference area 1 max", true, kReferenceUsage},
        MessageCase{"ReferenceTrailingText", true, "reference area 1 max 30 K", true, kReferenceUsage},
        MessageCase{"ObjectZero", false, "table area 0 max 10:0 20:1", true, "Unexpected regex error."},
        MessageCase{"ObjectNumberTooLarge", true, "reference area 99999999999 max 30", true,
                    "Unexpected regex error."},
        MessageCase{"TableMeasurementMissing", false, "table area 3 max 10:0 20:1", true,
                    "Measurement 'area 3 max' does not exist or is not supported."},
        MessageCase{"ReferenceMeasurementMissing", true, "reference line 2 avg 30", true,
                    "Measurement 'line 2 avg' does not exist or is not supported."},
        MessageCase{"OneEntry", false, "table area 1 max 10:0", true,
                    "Table must contain at least two entries."},
        MessageCase{"RepeatedEntry", false, "table area 1 max 10:0 10:5", false,
                    "Table must contain at least two entries."},
        MessageCase{
            "ReferenceTooFar", true, "reference area 1 max 136.5", true,
            "Difference between the reference value (136.5 °C) and the measured value (area 1 max = 36.0 "
            "°C) is too big (>100.0 °C). Correction won't be possible."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TempOffsetScript, AReferenceOnAnImageWithoutReferenceCorrectionIsRefused)
{
    TableOutsideAccess access = DocumentAccess();
    access.image = test::TemperatureImage(4, 4, test::Constant(20.0));
    CString error;
    // Reference and reading are both 36, so the difference limit cannot be the cause of the
    // refusal.
    EXPECT_FALSE(ValidateTempOffsetScript(true, CString("reference area 1 max 36"), &access, &error));
    EXPECT_EQ(error, CString("Reference correction is not implemented for this image format."));
}

// The parser gets only the text, so it cannot know whether the script is meant as the main offset
// or whether the measurement exists. Those checks belong to validation; the calculator meets the
// document only when it is queried.
TEST(TempOffsetScript, ParsingIgnoresTheMainOffsetRuleAndTheDocument)
{
    const TempOffsetCalculatorPtr reference = ParseTempOffsetScript(CString("reference point 1 val 36.5"));
    ASSERT_TRUE(reference);
    EXPECT_TRUE(reference->IsReference());
    FilterMeasurementId id;
    // Object 1 of the script becomes index 0 in the id, and formatting the id adds the 1 back.
    EXPECT_EQ(reference->GetMeasurement(&id), 1);
    EXPECT_EQ(id, (FilterMeasurementId{ThermoProbeMeasurementValue, 0, ThermoProbeTypePoint}));
    EXPECT_EQ(FormatMeasurementId(id), CString("point 1 val"));

    TableOutsideAccess access = DocumentAccess();
    double measured = 0.0;
    double wanted = 0.0;
    ASSERT_TRUE(reference->GetReference(access, measured, &wanted));
    EXPECT_EQ(measured, 30.0);
    EXPECT_EQ(wanted, 36.5);
    // A reference calculator still answers the table query, with a neutral 0.
    EXPECT_EQ(reference->GetTableOffset(access), 0.0);

    access.values.clear(); // a measurement gone after parsing is no error: no reference
    EXPECT_FALSE(reference->GetReference(access, measured, &wanted));
    EXPECT_EQ(ParseTempOffsetScript(CString("unknown area 1 max")), nullptr);
}

struct LookupCase
{
    double x;
    double step;
    double linear;
};

// Both tables hold 10:0 and 20:1. Step mode keeps the offset of the last entry at or below x, so
// 15 gives 0 and 20 gives 1. Linear mode follows the slope of 0.1 per degree and carries it past
// both ends: 15 gives 0.5, 5 gives -0.5 and 25 gives 1.5.
TEST(TempOffsetScript, TablesLookUpAsStepsOrLinearly)
{
    const auto step = ParseTempOffsetScript(CString("table area 1 max 10:0 20:1"));
    // The pairs are written in descending order to show that the order in the text does not affect
    // the lookup.
    const auto linear = ParseTempOffsetScript(CString("table linear area 1 max 20:1 10:0"));
    ASSERT_TRUE(step && linear);
    const auto* stepTable = dynamic_cast<const TempOffsetCalculatorTable*>(step.Get());
    const auto* linearTable = dynamic_cast<const TempOffsetCalculatorTable*>(linear.Get());
    // Stops the test if a cast failed, since the lines below dereference both pointers.
    ASSERT_TRUE(stepTable && linearTable);
    EXPECT_FALSE(stepTable->IsLinear());
    EXPECT_TRUE(linearTable->IsLinear());
    for (const LookupCase& c : {LookupCase{5, 0, -0.5}, LookupCase{10, 0, 0}, LookupCase{15, 0, 0.5},
                                LookupCase{20, 1, 1}, LookupCase{25, 1, 1.5}}) {
        EXPECT_DOUBLE_EQ(stepTable->Lookup(c.x), c.step) << c.x;
        EXPECT_DOUBLE_EQ(linearTable->Lookup(c.x), c.linear) << c.x;
    }
    // Through the measurement; none gives 0.
    TableOutsideAccess access = DocumentAccess();
    // Replaces the reading of 36 with one between the entries, where the linear offset is 0 + (15
    // - 10) * 0.1 = 0.5.
    access.values[{ThermoProbeTypeArea, 0, ThermoProbeMeasurementMax}] = 15.0;
    EXPECT_DOUBLE_EQ(linear->GetTableOffset(access), 0.5);
    access.values.clear();
    EXPECT_EQ(linear->GetTableOffset(access), 0.0);
    double measured = 0.0;
    EXPECT_FALSE(linear->GetReference(access, measured, nullptr));
}

TEST(TempOffsetScript, RepeatedMeasuredValuesKeepTheirFirstPairAndNumbersReadInTheCLocale)
{
    // Covers the looser spellings: "avr" for avg, a plus sign, a number starting with its point,
    // and blanks around the colon. The pair 10:7 is dropped because 10 already has its offset.
    const auto table = ParseTempOffsetScript(CString("table area 1 avr 10:+.5 10:7 -2.25 : -1"));
    ASSERT_TRUE(table);
    const auto* typed = dynamic_cast<const TempOffsetCalculatorTable*>(table.Get());
    ASSERT_TRUE(typed);
    // These numbers are exact in binary, so the maps can be compared with plain equality.
    EXPECT_EQ(typed->GetTable(), (std::map<double, double>{{-2.25, -1.0}, {10.0, 0.5}}));
    FilterMeasurementId id;
    table->GetMeasurement(&id);
    EXPECT_EQ(id.measurement, ThermoProbeMeasurementAvg);
}

TEST(TempOffsetScript, BeginWordsAndTheRegistry)
{
    EXPECT_EQ(GetScriptBeginWord(CString("table\tarea")), CString("table"));
    EXPECT_EQ(GetScriptBeginWord(CString("reference")), CString("reference"));
    // A leading blank gives an empty word rather than being skipped, which matches the refusal of
    // the LeadingBlank case above.
    EXPECT_EQ(GetScriptBeginWord(CString(" table")), CString());
    // Must stop the test on a mismatch, because the next lines index both entries.
    ASSERT_EQ(GetTempOffsetScriptParsers().size(), 2u);
    EXPECT_EQ(GetTempOffsetScriptParsers()[0]->GetBeginWord(), CString("table"));
    EXPECT_EQ(GetTempOffsetScriptParsers()[1]->GetBeginWord(), CString("reference"));
    EXPECT_TRUE(GetTempOffsetScriptParsers()[1]->IsMainOffsetOnly());
    // The search ignores case and returns the registry's own parser, so the pointers can be
    // compared.
    EXPECT_EQ(FindTempOffsetScriptParser(CString("TaBlE area")), GetTempOffsetScriptParsers()[0].Get());
}

TEST(TempOffsetScript, ScriptsOverTheLengthCapAreRefusedWithoutAMessage)
{
    std::string script = "table area 1 max 10:0 20:1";
    // The added pairs are well formed and merely repeat 30, so the length is the only reason left
    // to refuse the script.
    while (int(script.size()) <= kMaxTempOffsetScriptLength)
        script += " 30:2";
    CString error;
    EXPECT_FALSE(ValidateTempOffsetScript(false, CString(script), nullptr, &error));
    // Callers cannot take an empty message as acceptance; only the return value tells.
    EXPECT_TRUE(error.IsEmpty());
    EXPECT_EQ(ParseTempOffsetScript(CString(script)), nullptr);
}

TEST(TempOffsetScript, MeasurementTextsNameKnownWordsAndObjectsFromOne)
{
    FilterMeasurementId id;
    // Runs of blanks and tabs both separate the words, and object 3 is stored as index 2.
    EXPECT_TRUE(ParseMeasurementText(CString("line  3\tmin"), id));
    EXPECT_EQ(id, (FilterMeasurementId{ThermoProbeMeasurementMin, 2, ThermoProbeTypeLine}));
    // In turn: object number zero, an unknown probe word, an unknown measurement, a number that is
    // none, a missing word and an empty text.
    for (const char* refused : {"line 0 min", "circle 1 min", "line 1 median", "line x min", "line 1", ""})
        EXPECT_FALSE(ParseMeasurementText(CString(refused), id)) << refused;
}

} // namespace
} // namespace tessaro
