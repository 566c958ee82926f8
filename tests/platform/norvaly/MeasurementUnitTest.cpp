// Measurement units: stored texts, display texts, undefined values and the conversions between
// storage and display forms, for each temperature unit of the program-wide converter.
#include "platform/norvaly/MeasurementUnit.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/TempUnitConv.h"

#include <gtest/gtest.h>

#include <string>

#include <limits>

using namespace tessaro;

namespace {

// Sets the unit of the program-wide converter for one scope. The destructor puts the old unit back
// even when an ASSERT leaves the test early, so no unit leaks into the tests that run after it.
class DisplayUnitScope
{
public:
    // The initializer reads the old unit before the body overwrites it; the other way round, the
    // new unit would be saved.
    explicit DisplayUnitScope(TemperatureUnit unit) : m_saved(TempUnitConv::Instance().GetUnit())
    {
        TempUnitConv::Instance().SetUnit(unit);
    }
    ~DisplayUnitScope() { TempUnitConv::Instance().SetUnit(m_saved); }

private:
    TemperatureUnit m_saved;
};

// One value in both forms: stored is independent of the display unit, while shown and symbol are
// what the unit in display makes of it.
struct ConversionCase
{
    e_MeasurementUnit unit;
    TemperatureUnit display;
    double stored;
    double shown;
    const char* symbol;
};

class MeasurementUnitConversion : public testing::TestWithParam<ConversionCase>
{};

TEST_P(MeasurementUnitConversion, StorageAndDisplayFormsConvertBothWays)
{
    const ConversionCase& c = GetParam();
    // Has to live through all three checks, as the symbol depends on the converter's unit just as
    // the numbers do.
    DisplayUnitScope scope(c.display);
    EXPECT_NEAR(StorageToDisplay(c.unit, c.stored), c.shown, 1e-9);
    EXPECT_NEAR(DisplayToStorage(c.unit, c.shown), c.stored, 1e-9);
    EXPECT_EQ(UnitDisplayString(c.unit), CString(c.symbol));
}

// Worked rows: 100 * 1.8 + 32 = 212 for a temperature, but 10 * 1.8 = 18 for a difference; a
// relative area of 0.25 shows as 25 percent. Area, signal, time and number stay as stored whatever
// the temperature unit. The degree sign and its letter are separate literals because C and F are
// hex digits and would be read as part of the escape before them.
INSTANTIATE_TEST_SUITE_P(
    Table, MeasurementUnitConversion,
    testing::Values(ConversionCase{MeasurementUnitTemperature, TemperatureUnit::Celsius, 25.0, 25.0,
                                   "\xC2\xB0"
                                   "C"},
                    ConversionCase{MeasurementUnitTemperature, TemperatureUnit::Fahrenheit, 100.0, 212.0,
                                   "\xC2\xB0"
                                   "F"},
                    ConversionCase{MeasurementUnitTemperature, TemperatureUnit::Kelvin, 0.0, 273.15, "K"},
                    // A difference converts without the offset.
                    ConversionCase{MeasurementUnitTemperatureDelta, TemperatureUnit::Fahrenheit, 10.0, 18.0,
                                   "\xC2\xB0"
                                   "F"},
                    ConversionCase{MeasurementUnitTemperatureDelta, TemperatureUnit::Kelvin, 2.5, 2.5, "K"},
                    ConversionCase{MeasurementUnitRelativeArea, TemperatureUnit::Fahrenheit, 0.25, 25.0, "%"},
                    ConversionCase{MeasurementUnitArea, TemperatureUnit::Fahrenheit, 120.0, 120.0, "px"},
                    ConversionCase{MeasurementUnitSignal, TemperatureUnit::Celsius, 7000.0, 7000.0, "DL"},
                    ConversionCase{MeasurementUnitTime, TemperatureUnit::Celsius, 40.0, 40.0, "ms"},
                    ConversionCase{MeasurementUnitNumber, TemperatureUnit::Kelvin, -3.5, -3.5, ""}),
    [](const testing::TestParamInfo<ConversionCase>& info) {
        // Several rows share a unit, so the index is appended to keep the test names unique, as
        // GoogleTest requires.
        return ToString(info.param.unit).toQString().toStdString() + "_" + std::to_string(info.index);
    });

TEST(MeasurementUnit, DeltaUnitOfATemperatureIsATemperatureDifference)
{
    EXPECT_EQ(DeltaUnit(MeasurementUnitTemperature), MeasurementUnitTemperatureDelta);
    for (int u = 0; u < MeasurementUnitCount; ++u) {
        const auto unit = static_cast<e_MeasurementUnit>(u);
        // Every other unit is its own delta unit.
        if (unit != MeasurementUnitTemperature) {
            EXPECT_EQ(DeltaUnit(unit), unit) << u;
        }
    }
    // A capacity of 1 kelvin shows as 1.8 in Fahrenheit through the delta unit, not as 33.8.
    DisplayUnitScope scope(TemperatureUnit::Fahrenheit);
    EXPECT_NEAR(StorageToDisplay(DeltaUnit(MeasurementUnitTemperature), 1.0), 1.8, 1e-12);
}

TEST(MeasurementUnit, UndefinedAndMissingValuesPassUnchanged)
{
    // Fahrenheit, because its factor and offset would show if a marker value were converted:
    // lowest() * 1.8 overflows to minus infinity.
    DisplayUnitScope scope(TemperatureUnit::Fahrenheit);
    for (int u = 0; u < MeasurementUnitCount; ++u) {
        const auto unit = static_cast<e_MeasurementUnit>(u);
        EXPECT_EQ(ValueUndef(unit), std::numeric_limits<double>::lowest());
        EXPECT_TRUE(IsValueUndef(unit, StorageToDisplay(unit, ValueUndef(unit))));
        EXPECT_TRUE(IsValueUndef(unit, DisplayToStorage(unit, ValueUndef(unit))));
        EXPECT_TRUE(IsNoValue(StorageToDisplay(unit, NoValue)));
        EXPECT_TRUE(IsNoValue(DisplayToStorage(unit, NoValue)));
    }
    // A number that names no unit leaves the value alone instead of failing.
    EXPECT_EQ(StorageToDisplay(static_cast<e_MeasurementUnit>(42), 5.0), 5.0);
}

TEST(MeasurementUnit, StoredTextsRoundTripAndUnknownTextsAreRefused)
{
    for (int u = 0; u < MeasurementUnitCount; ++u) {
        const auto unit = static_cast<e_MeasurementUnit>(u);
        e_MeasurementUnit read = MeasurementUnitState;
        // The start value must differ from the unit under test, or a FromString that wrote nothing
        // would still pass the comparison below.
        if (unit == MeasurementUnitState)
            read = MeasurementUnitNumber;
        ASSERT_TRUE(FromString(ToString(unit), read)) << u;
        EXPECT_EQ(read, unit);
        // The long name is present even for a unit with an empty symbol, such as
        // MeasurementUnitNumber.
        EXPECT_FALSE(UnitDisplayString(unit, UnitDisplayLongName).IsEmpty());
    }
    e_MeasurementUnit unit = MeasurementUnitArea;
    EXPECT_TRUE(FromString(" Temperature ", unit));
    EXPECT_EQ(unit, MeasurementUnitTemperature);
    EXPECT_FALSE(FromString("furlongs", unit));
    // The refused text leaves the output as the call before it set it.
    EXPECT_EQ(unit, MeasurementUnitTemperature);
    EXPECT_TRUE(ToString(static_cast<e_MeasurementUnit>(-1)).IsEmpty());
}

} // namespace
