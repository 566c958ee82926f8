// Frame rates with units, time lengths, and the text form of connection parameters.
#include "platform/zentaro/FrameRateUnit.h"
#include "platform/zentaro/ThermoSourceParameters.h"

#include <gtest/gtest.h>

#include <string>

using namespace tessaro;

namespace {

// Checks the conversions between a rate in some unit and frames per second, the writing of time
// lengths, and the round trip of connection parameters through their text form. A table of rates
// drives the parameterised test, which runs a row in both directions; the plain tests cover what
// the table leaves out, such as rates not above zero, unit values outside the enumeration and
// malformed texts. The tests share no state, so their order does not matter.
struct RateCase
{
    double rate;
    e_FrameRateUnit unit;
    double fps;
};

class FrameRateConversion : public testing::TestWithParam<RateCase>
{};

TEST_P(FrameRateConversion, RatesConvertToFramesPerSecondAndBack)
{
    const RateCase& c = GetParam();
    EXPECT_NEAR(FrameRateWithUnitToFPS(c.rate, c.unit), c.fps, 1e-12);
    // A rate such as 1/300 has no exact binary form, so both directions compare within a
    // tolerance. Five minutes per frame is 300 s per frame, and 1/300 frames/s must lead back to
    // 5.
    EXPECT_NEAR(FPSToFrameRate(c.fps, c.unit), c.rate, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Table, FrameRateConversion,
                         testing::Values(RateCase{30.0, FrameRateUnitFramesPerSecond, 30.0},
                                         RateCase{0.5, FrameRateUnitFramesPerSecond, 0.5},
                                         RateCase{2.0, FrameRateUnitSecondsPerFrame, 0.5},
                                         RateCase{5.0, FrameRateUnitMinutesPerFrame, 1.0 / 300.0},
                                         RateCase{1.0, FrameRateUnitHoursPerFrame, 1.0 / 3600.0},
                                         RateCase{2.0, FrameRateUnitDaysPerFrame, 1.0 / 172800.0}),
                         [](const testing::TestParamInfo<RateCase>& info) {
                             // The index keeps the names unique, since two rows share the unit
                             // frames per second and gtest refuses duplicate test names.
                             return FrameRateUnitToString(info.param.unit).toQString().toStdString() + "_" +
                                    std::to_string(info.index);
                         });

TEST(FrameRate, RatesThatAreNotAboveZeroOrOfUnknownUnitsGiveZero)
{
    // Zero seconds per frame has no finite rate; the result is 0, not an infinity.
    EXPECT_EQ(FrameRateWithUnitToFPS(0.0, FrameRateUnitSecondsPerFrame), 0.0);
    EXPECT_EQ(FrameRateWithUnitToFPS(-3.0, FrameRateUnitFramesPerSecond), 0.0);
    EXPECT_EQ(FrameRateWithUnitToFPS(5.0, static_cast<e_FrameRateUnit>(9)), 0.0);
    EXPECT_EQ(FPSToFrameRate(0.0, FrameRateUnitMinutesPerFrame), 0.0);
}

TEST(FrameRate, UnitsHaveStoredNamesAndDisplayTexts)
{
    for (int u = 0; u < FrameRateUnitCount; ++u) {
        const auto unit = static_cast<e_FrameRateUnit>(u);
        // Start from a unit other than the expected one, so a read that returns true without
        // writing is caught. This counts on frames per second being the unit numbered 0.
        e_FrameRateUnit read = u == 0 ? FrameRateUnitDaysPerFrame : FrameRateUnitFramesPerSecond;
        ASSERT_TRUE(StringToFrameRateUnit(FrameRateUnitToString(unit), read));
        EXPECT_EQ(read, unit);
        EXPECT_FALSE(FrameRateUnitToDisplayString(unit).IsEmpty());
    }
    e_FrameRateUnit unit = FrameRateUnitHoursPerFrame;
    // An unknown name must leave the target as it was.
    EXPECT_FALSE(StringToFrameRateUnit("fortnights", unit));
    EXPECT_EQ(unit, FrameRateUnitHoursPerFrame);

    CString text;
    EXPECT_TRUE(FrameRateWithUnitToString(12.5, FrameRateUnitFramesPerSecond, text, 1));
    EXPECT_EQ(text, CString("12.5 frames/s"));
    // With 0 as the last argument the number stands alone, without its unit.
    EXPECT_TRUE(FrameRateWithUnitToString(5, FrameRateUnitMinutesPerFrame, text, 0));
    EXPECT_EQ(text, CString("5"));
    // Unlike the name reader above, a failure here does overwrite its output, with the placeholder
    // text.
    EXPECT_FALSE(FrameRateWithUnitToString(5, static_cast<e_FrameRateUnit>(7), text, 1));
    EXPECT_EQ(text, CString("--"));
}

TEST(FrameRate, TimeLengthsAreWrittenInTheLargestFittingUnits)
{
    // The length is frames divided by rate: 100 / 30 is 3.3 s, 100 / 0.4 is 250 s or 4 min 10 s,
    // 7500 s is 2 h 5 min, and 100 h is 4 d 4 h.
    EXPECT_EQ(TimeLengthString(100, 30), CString("3.3 s"));
    EXPECT_EQ(TimeLengthString(100, 0.4), CString("4 min 10 s"));
    EXPECT_EQ(TimeLengthString(100, 1.0 / 75), CString("2 h 5 min"));
    EXPECT_EQ(TimeLengthString(100, 1.0 / 3600), CString("4 d 4 h"));
    EXPECT_EQ(TimeLengthString(100, 0), CString("--"));
}

TEST(SourceParameters, TheTextFormKeepsEveryCharacter)
{
    const ThermoSourceParameters parameters = {
        {"Path", "/data/a;b=c\\d.irs"}, {"Loop", "1"}, {"Empty", ""}, {"Name", "Caf\xC3\xA9"}};
    const CString text = WriteToString(parameters);
    // The pairs come out sorted by key, and a backslash goes before a semicolon, equals sign or
    // backslash inside a value. An empty value keeps its key.
    EXPECT_EQ(text, CString("Empty=;Loop=1;Name=Caf\xC3\xA9;Path=/data/a\\;b\\=c\\\\d.irs"));
    ThermoSourceParameters read;
    ASSERT_TRUE(ReadFromString(text, read));
    EXPECT_EQ(read, parameters);

    // An empty text is valid and means no parameters; it also clears what the map held from the
    // read before.
    ASSERT_TRUE(ReadFromString("", read));
    EXPECT_TRUE(read.empty());
}

TEST(SourceParameters, MalformedTextsAreRefusedAndLeaveNothing)
{
    // In order: no equals sign, an empty key, a repeated key, a second unescaped equals sign, a
    // backslash with nothing after it, and an empty pair.
    for (const char* text : {"Width", "=5", "Width=5;Width=6", "a=b=c", "a=b\\", "a=1;;b=2"}) {
        // The map starts filled, so the test sees that a failed read empties it.
        ThermoSourceParameters read = {{"old", "value"}};
        EXPECT_FALSE(ReadFromString(text, read)) << text;
        EXPECT_TRUE(read.empty()) << text;
    }
    ThermoSourceParameters read;
    EXPECT_FALSE(ReadFromString(CString(std::string(MaxParameterTextLength + 1, 'a').c_str()), read));

    double value = 7;
    // Spaces around a number are accepted; trailing letters and infinity are not.
    const ThermoSourceParameters numbers = {{"Rate", " 12.5 "}, {"Bad", "12x"}, {"Inf", "inf"}};
    EXPECT_TRUE(GetParameterNumber(numbers, "Rate", value));
    EXPECT_EQ(value, 12.5);
    EXPECT_FALSE(GetParameterNumber(numbers, "Bad", value));
    EXPECT_FALSE(GetParameterNumber(numbers, "Inf", value));
    EXPECT_FALSE(GetParameterNumber(numbers, "Missing", value));
    // The refused reads left the last good value in place.
    EXPECT_EQ(value, 12.5);
}

} // namespace
