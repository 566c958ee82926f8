/*
 * Checks the conversion between the internal temperature unit, Celsius, and the display units, and
 * the texts made from it. The first tests build converters of their own and so depend on no shared
 * state. The text functions instead read one global converter, which the tests change through a
 * scope object that puts the old settings back. For an image that shows signals, these functions
 * leave the converter aside and give counts with their own unit.
 */
#include "platform/norvaly/TempUnitConv.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/ValueText.h"

#include <gtest/gtest.h>

using namespace tessaro;

namespace {

// Restores the global converter after a test.
class GlobalUnitScope
{
public:
    // Saves the current settings in the initialiser list, before the body changes them. The object
    // needs a name in the test: an unnamed temporary would be destroyed at once and restore the
    // settings before the first check.
    GlobalUnitScope(TemperatureUnit unit, int precision)
        : m_unit(TempUnitConv::Instance().GetUnit()), m_precision(TempUnitConv::Instance().GetPrecision())
    {
        TempUnitConv::Instance().SetUnit(unit);
        TempUnitConv::Instance().SetPrecision(precision);
    }
    // Runs on an early return from a failed ASSERT too, so a failing test doesn't change the unit
    // for those after it.
    ~GlobalUnitScope()
    {
        TempUnitConv::Instance().SetUnit(m_unit);
        TempUnitConv::Instance().SetPrecision(m_precision);
    }

private:
    TemperatureUnit m_unit;
    int m_precision;
};

struct ConversionCase
{
    TemperatureUnit unit;
    double internal;
    double display;
};

} // namespace

TEST(TempUnitConvTest, InternalUnitIsCelsiusAndRelatesToKelvinByOffsetAndScale)
{
    EXPECT_DOUBLE_EQ(TempUnitConv::KelvinToInternal(273.15), 0.0);
    // The linear form, offset plus scale times kelvin: -273.15 + 1 * 300 = 26.85.
    EXPECT_NEAR(TempUnitConv::GetOffset() + TempUnitConv::GetScale() * 300.0, 26.85, 1e-12);
    EXPECT_DOUBLE_EQ(TempUnitConv::InternalToKelvin(-273.15), 0.0);
    EXPECT_DOUBLE_EQ(TempUnitConv::CelsiusToInternal(21.5), 21.5);
}

TEST(TempUnitConvTest, ConvertsToEveryDisplayUnitAndBack)
{
    // 100 checks scale and offset together (100 * 1.8 + 32 = 212), while -40 is the point where
    // Celsius and Fahrenheit agree. Each row is run in both directions.
    const ConversionCase cases[] = {
        {TemperatureUnit::Celsius, 23.62, 23.62},    {TemperatureUnit::Fahrenheit, 100.0, 212.0},
        {TemperatureUnit::Fahrenheit, -40.0, -40.0}, {TemperatureUnit::Kelvin, 0.0, 273.15},
        {TemperatureUnit::Kelvin, -273.15, 0.0},
    };
    for (const ConversionCase& c : cases) {
        const TempUnitConv converter(c.unit, 2);
        EXPECT_NEAR(converter.ToDisplay(c.internal), c.display, 1e-9);
        EXPECT_NEAR(converter.FromDisplay(c.display), c.internal, 1e-9);
    }
    // A difference is only scaled, without the offset: 10 * 1.8 = 18, not 50. For kelvin it stays
    // the same.
    EXPECT_NEAR(TempUnitConv(TemperatureUnit::Fahrenheit, 1).DeltaToDisplay(10.0), 18.0, 1e-12);
    EXPECT_NEAR(TempUnitConv(TemperatureUnit::Kelvin, 1).DeltaToDisplay(10.0), 10.0, 1e-12);
    EXPECT_NEAR(TempUnitConv(TemperatureUnit::Fahrenheit, 1).DeltaFromDisplay(18.0), 10.0, 1e-12);
}

TEST(TempUnitConvTest, FormatsWithPrecisionAndUnit)
{
    const TempUnitConv celsius(TemperatureUnit::Celsius, 1);
    // A precision of -1 means the converter's own, here one decimal; any other value in these
    // calls overrides it.
    EXPECT_EQ(celsius.Format(23.62, -1, false), CString("23.6"));
    // The literal is split because a hex escape takes every hex digit that follows: "\xB0C" would
    // be read as a single escape. The same goes for F, but not for K.
    EXPECT_EQ(celsius.Format(23.62, 2, true), CString("23.62 \xC2\xB0"
                                                      "C"));
    EXPECT_EQ(celsius.Format(23.62, 0, false), CString("24"));
    EXPECT_EQ(celsius.Format(-0.04, 1, false), CString("0.0")); // no "-0.0"
    EXPECT_EQ(TempUnitConv(TemperatureUnit::Kelvin, 2).Format(0.0, -1, true), CString("273.15 K"));
    // 37 degrees Celsius are 98.6 Fahrenheit, rounded to 99 only after the conversion.
    EXPECT_EQ(TempUnitConv(TemperatureUnit::Fahrenheit, 0).Format(37.0, -1, true), CString("99 \xC2\xB0"
                                                                                           "F"));
    TempUnitConv clamped(TemperatureUnit::Celsius, 42);
    EXPECT_EQ(clamped.GetPrecision(), TempUnitConv::MaxPrecision);
}

TEST(ValueTextTest, TemperatureTextsFollowTheGlobalConverter)
{
    const GlobalUnitScope scope(TemperatureUnit::Fahrenheit, 1);
    CThermoPtr thermo = CThermo::Create(2, 2, CThermo::TypeRadiometricRaw);
    ASSERT_TRUE(thermo->IsTemperatureSelected());
    EXPECT_EQ(T2S(thermo, 100.0, -1), CString("212.0"));
    // Without an image the value counts as a temperature and still goes through the global
    // converter.
    EXPECT_EQ(T2S(nullptr, 100.0, 0), CString("212"));
    EXPECT_EQ(T2SU(thermo, 100.0, 2, true), CString("212.00 \xC2\xB0"
                                                    "F"));
    EXPECT_EQ(T2SU(thermo, 100.0, 2, false), CString("212.00"));
    EXPECT_EQ(ValueUnit(thermo), CString("\xC2\xB0"
                                         "F"));
}

TEST(ValueTextTest, NoValueAndSignalImagesHaveTheirOwnTexts)
{
    const GlobalUnitScope scope(TemperatureUnit::Celsius, 1);
    EXPECT_EQ(T2S(nullptr, NoValue, -1), CString(NoValueText));
    // The marker is not converted or rounded as a number, but the unit still follows it when asked
    // for.
    EXPECT_EQ(T2SU(nullptr, NoValue, -1, true), CString(NoValueText) + " \xC2\xB0" + "C");

    CThermoPtr thermo = CThermo::Create(2, 2, CThermo::TypeRadiometricRaw);
    // From here the values are counts: the default precision gives no decimals, although the
    // global converter is set to one, and an explicit precision is still obeyed.
    thermo->SelectTemperature(false);
    ASSERT_FALSE(thermo->IsTemperatureSelected());
    EXPECT_EQ(T2S(thermo, 18109.0, -1), CString("18109"));
    EXPECT_EQ(T2SU(thermo, 18109.4, 1, true), CString("18109.4 DL"));
    EXPECT_EQ(ValueUnit(thermo), CString("DL"));
}
