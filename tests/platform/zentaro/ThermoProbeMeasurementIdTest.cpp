// Measurement sources and measurement-id lists are outside input: a source splits at its last
// blank or tab into a probe name (which may hold blanks) and a measurement name; everything that
// is not fully understood is refused without touching the outputs; and what is written reads
// back as the same ids.
#include "platform/zentaro/ThermoProbeMeasurementId.h"
#include "platform/zentaro/ThermoProbeTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace tessaro {
namespace {

// Runs tables of texts through the parser and back through the functions that write them, for
// single sources and for lists. Outputs are filled beforehand with values no case expects, so a
// refused text that still changed them is noticed. The list text is built from the single-source
// form, joined by semicolons, so the rules checked first for one source also decide which list
// entries are accepted.
TEST(ThermoProbeMeasurementId, SourcesSplitAtTheLastBlank)
{
    // Blanks around the text and before the measurement are dropped, and letter case in the
    // measurement is ignored. Both "avr" and "avg" mean the average. In "condition Oven max min"
    // only the last word is the measurement, so "max" stays in the name.
    const struct
    {
        const char* source;
        const char* name;
        int code;
    } cases[] = {
        {"point 1 val", "point 1", ThermoProbeMeasurementValue},
        {"  area 2   MAX ", "area 2", ThermoProbeMeasurementMax},
        {"All Areas\tavr", "All Areas", ThermoProbeMeasurementAvg},
        {"condition Oven max min", "condition Oven max", ThermoProbeMeasurementMin},
        {"delta 1-A2 val", "delta 1-A2", ThermoProbeMeasurementValue},
        {"x avg", "x", ThermoProbeMeasurementAvg},
    };
    for (const auto& c : cases) {
        CString name("untouched");
        int code = -5;
        ASSERT_TRUE(ParseThermoProbeMeasurementSource(CString(c.source), name, code)) << c.source;
        EXPECT_EQ(name, CString(c.name)) << c.source;
        EXPECT_EQ(code, c.code) << c.source;
    }
}

TEST(ThermoProbeMeasurementId, BadSourcesLeaveTheOutputs)
{
    // These lack a name or a measurement, have something after it, or end in a number that is not
    // accepted: 31 is out of range, 007 has leading zeros and 99999999999 does not fit a 32-bit
    // int.
    for (const char* source : {"", "   ", "val", " val", "point 1", "point 1 value", "point 1 val x", "\tmax",
                               "point 1 val;", "point 1 31", "point 1 -1", "point 1 007", "a 99999999999"}) {
        CString name("untouched");
        int code = -5;
        EXPECT_FALSE(ParseThermoProbeMeasurementSource(CString(source), name, code)) << source;
        EXPECT_EQ(name, CString("untouched")) << source;
        EXPECT_EQ(code, -5) << source;
    }
}

// A code without an internal name is written as its number, and only such a code is read from a
// number: a named code has one text.
TEST(ThermoProbeMeasurementId, CodesWithoutNamesTravelAsNumbers)
{
    // Every code up to and including the last must survive being written and read, whether it
    // travels as a name or as a number.
    for (int code = 0; code <= ThermoProbeMeasurementLast; ++code) {
        const CString source = MakeThermoProbeMeasurementSource(CString("area 1"), code);
        CString name;
        // Outside the loop's range, so a parse that reports success without storing a code fails
        // the comparison below.
        int read = -1;
        ASSERT_TRUE(ParseThermoProbeMeasurementSource(source, name, read)) << source.GetString();
        EXPECT_EQ(read, code);
        EXPECT_EQ(name, CString("area 1"));
        const bool named = !InternalName(static_cast<e_ThermoProbeMeasurement>(code)).IsEmpty();
        // The number is accepted exactly when the code has no name; otherwise one id could be
        // written in two ways.
        EXPECT_EQ(
            ParseThermoProbeMeasurementSource(CString("area 1 ") + CString(std::to_string(code)), name, read),
            !named)
            << code;
    }
}

TEST(ThermoProbeMeasurementId, MakeRefusesWhatCannotBeParsedBack)
{
    EXPECT_EQ(MakeThermoProbeMeasurementSource(CString(" point 1 "), ThermoProbeMeasurementValue),
              CString("point 1 val"));
    // Refusal is an empty string, which the parser refuses in turn.
    EXPECT_EQ(MakeThermoProbeMeasurementSource(CString("  "), ThermoProbeMeasurementValue), CString());
    EXPECT_EQ(MakeThermoProbeMeasurementSource(CString("point 1"), -1), CString());
    // The last code is itself valid, so the first one refused is one above it.
    EXPECT_EQ(MakeThermoProbeMeasurementSource(CString("point 1"), ThermoProbeMeasurementLast + 1),
              CString());
    // An id can be built with any contents; IsValid applies the same limits on name and code
    // afterwards.
    EXPECT_FALSE((ThermoProbeMeasurementId{CString("point 1"), 31}.IsValid()));
    EXPECT_FALSE((ThermoProbeMeasurementId{CString(" "), 0}.IsValid()));
    EXPECT_TRUE((ThermoProbeMeasurementId{CString("point 1"), 0}.IsValid()));
}

TEST(ThermoProbeMeasurementId, ListTextRoundTripsWithEscapes)
{
    // The repeated id checks that a list keeps its order and its duplicates. The second name holds
    // both characters that need an escape.
    const std::vector<ThermoProbeMeasurementId> ids{
        {CString("point 1"), ThermoProbeMeasurementValue},
        {CString("condition a;b\\c"), ThermoProbeMeasurementMax},
        {CString("point 1"), ThermoProbeMeasurementValue},
    };
    const CString text = ToString(ids);
    // Without the C++ escapes the middle entry reads condition a\;b\\c max: a backslash goes
    // before each semicolon and backslash of the name, so only a bare semicolon separates entries.
    EXPECT_EQ(text, CString("point 1 val;condition a\\;b\\\\c max;point 1 val"));
    std::vector<ThermoProbeMeasurementId> read;
    ASSERT_TRUE(FromString(text, read));
    EXPECT_EQ(read, ids);

    // Ids without a source are not written.
    EXPECT_EQ(
        ToString({{CString(""), 0}, {CString("area 1"), ThermoProbeMeasurementMin}, {CString("x"), 99}}),
        CString("area 1 min"));
    // An empty text is a valid empty list, and reading it replaces the three ids left from above.
    ASSERT_TRUE(FromString(CString(), read));
    EXPECT_TRUE(read.empty());
}

TEST(ThermoProbeMeasurementId, BadListTextsLeaveTheIds)
{
    const std::vector<ThermoProbeMeasurementId> before{{CString("point 1"), ThermoProbeMeasurementValue}};
    const CString tooLong = CString("a max;") + CString('x', MaxThermoProbeMeasurementListText);
    // A semicolon at either end or two in a row leaves an empty entry, which is an error although
    // a wholly empty text is not. A final backslash has nothing to escape, and one bad entry
    // refuses the whole list.
    for (const CString& text : {CString("point 1 val;"), CString(";point 1 val"), CString("a max;;b min"),
                                CString("point 1 val\\"), CString("point 1 val;area 1"), tooLong}) {
        // A fresh copy for each text, so that one failure does not carry over into the next case.
        std::vector<ThermoProbeMeasurementId> ids = before;
        EXPECT_FALSE(FromString(text, ids)) << text.Left(40).GetString();
        EXPECT_EQ(ids, before);
    }
}

TEST(ThermoProbeMeasurementId, MeasuredValuesGiveTheIdsThatParse)
{
    const std::vector<NorvalyMeasurementValue> values{
        {CString("point 1 val"), 30.0}, {CString("garbage"), 1.0}, {CString("All Lines max"), 2.0}};
    // Names that do not parse are skipped without failing the rest, the order is kept, and the
    // measured numbers play no part.
    EXPECT_EQ(FromMeasurementValues(values),
              (std::vector<ThermoProbeMeasurementId>{{CString("point 1"), ThermoProbeMeasurementValue},
                                                     {CString("All Lines"), ThermoProbeMeasurementMax}}));
}

} // namespace
} // namespace tessaro
