// Display settings of the image library: the stored temperature unit and precision, the text
// forms of the contrast-enhancement methods, and the position text of a GPS fix.
#include "platform/dravune/SettingsProblemLog.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/norvaly/CGPSFrame.h"
#include "platform/norvaly/ContrastEnhancement.h"
#include "platform/norvaly/NorvalyPaletteDefinition.h"
#include "platform/norvaly/TempUnitConv.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

using namespace tessaro;

namespace {

// Gives each test its own profile file and an empty problem list. The profile path and the log's
// sink are reached through static calls, so they outlive a test: SetUp points them at this fixture
// and TearDown undoes both.
class DisplaySettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Must come before a converter loads or remembers settings, since that is the file the
        // tests write and read back.
        WinAppRegistry::SetProfilePath(dir.path() + "/profile.ini");
        SettingsProblemLog::Reset();
        // The sink captures this fixture, so it must be replaced before the fixture and its
        // problems vector are destroyed.
        SettingsProblemLog::SetSink([this](const CString& text) { problems.push_back(text.toQString()); });
    }
    void TearDown() override
    {
        SettingsProblemLog::SetSink({});
        SettingsProblemLog::Reset();
        WinAppRegistry::SetProfilePath(QString());
    }
    QTemporaryDir dir;
    std::vector<QString> problems;
};

} // namespace

TEST_F(DisplaySettingsTest, TheRememberedUnitAndPrecisionAreThoseOfTheNextStart)
{
    TempUnitConv converter;
    ASSERT_TRUE(converter.RememberSettings(TemperatureUnit::Fahrenheit, 2));
    EXPECT_EQ(converter.GetUnit(), TemperatureUnit::Celsius) << "this run keeps its unit";
    // A precision above the maximum is refused as a whole: the load below still finds Fahrenheit
    // and 2, so Kelvin was not stored either.
    EXPECT_FALSE(converter.RememberSettings(TemperatureUnit::Kelvin, TempUnitConv::MaxPrecision + 1));

    TempUnitConv next;
    next.LoadSettings();
    EXPECT_EQ(next.GetUnit(), TemperatureUnit::Fahrenheit);
    EXPECT_EQ(next.GetPrecision(), 2);
    EXPECT_TRUE(problems.empty());
}

TEST_F(DisplaySettingsTest, AStoredUnitOrPrecisionOutOfRangeIsTheDefaultAndReported)
{
    {
        // The inner block matters: destroying QSettings writes the pending values to the file,
        // before the converter reads them.
        QSettings settings(WinAppRegistry::GetProfilePath(), QSettings::IniFormat);
        settings.setValue("CONFIG/TemperatureUnit", "9");
        settings.setValue("CONFIG/TemperaturePrecision", "one");
    }
    // Starts away from the defaults, so that Celsius and the default precision can only come from
    // the load.
    TempUnitConv converter(TemperatureUnit::Kelvin, 4);
    converter.LoadSettings();
    // The second load meets the same two bad values, yet the list stays at two entries: one per
    // bad setting, not one per load.
    converter.LoadSettings();
    EXPECT_EQ(converter.GetUnit(), TemperatureUnit::Celsius);
    EXPECT_EQ(converter.GetPrecision(), TempUnitConv::DefaultPrecision);
    EXPECT_EQ(problems.size(), 2u);
}

TEST(ContrastEnhancementTest, StoredTextsReadBackAndUnknownTextsAreRefused)
{
    for (int method = 0; method < ContrastEnhancement::MethodCount; ++method) {
        ContrastEnhancement read;
        EXPECT_TRUE(ContrastEnhancement::FromString(ContrastEnhancement::ToString(method), 0.5, read));
        EXPECT_EQ(read.GetMethod(), method);
    }
    // One object goes through all the calls below, so each expectation also depends on what the
    // call before it left there. An empty text is accepted and means no enhancement.
    ContrastEnhancement read(ContrastEnhancement::methodHistogram);
    EXPECT_TRUE(ContrastEnhancement::FromString(CString(" plateau "), 0.5, read));
    EXPECT_EQ(read.GetMethod(), ContrastEnhancement::methodPlateau);
    EXPECT_TRUE(ContrastEnhancement::FromString(CString(), 0.5, read));
    EXPECT_EQ(read.GetMethod(), ContrastEnhancement::methodNone);
    EXPECT_FALSE(ContrastEnhancement::FromString(CString("Sharpen"), 0.5, read));
    EXPECT_EQ(read.GetMethod(), ContrastEnhancement::methodNone);
    EXPECT_EQ(ContrastEnhancement(17).GetMethod(), ContrastEnhancement::methodNone);
}

TEST(ContrastEnhancementTest, IsAPartOfThePaletteDefinitionThatTheDefaultsMaskCopies)
{
    NorvalyPaletteDefinition source;
    source.SetContrastEnhancement(ContrastEnhancement(ContrastEnhancement::methodAdaptive));
    NorvalyPaletteDefinition copy;
    EXPECT_EQ(copy.Assign(source, nullptr, NorvalyPaletteDefinition::DefaultsMask),
              unsigned(NorvalyPaletteDefinition::PartContrast));
    EXPECT_EQ(copy.GetContrastEnhancement().GetMethod(), ContrastEnhancement::methodAdaptive);
    EXPECT_TRUE(copy == source);
    copy.DefaultInit();
    EXPECT_FALSE(copy.GetContrastEnhancement().IsEnabled());
}

TEST(CGPSFrameTest, ThePositionTextGivesHemispheresDegreesAndMinutes)
{
    struct Case
    {
        double latitude;
        double longitude;
        const char* text;
    };
    // The fraction of a degree times 60 gives the minutes: 0.31 * 60 = 18.600. The sign picks the
    // hemisphere, and zero counts as N and E. In the last case 0.99999999 * 60 = 59.9999994 rounds
    // to 60.000, which must carry into the degrees as 11 00.000.
    const Case cases[] = {
        {28.31, -88.72, "N 28 18.600 W 88 43.200"},
        {-33.5, 151.0, "S 33 30.000 E 151 00.000"},
        {0.0, 0.0, "N 0 00.000 E 0 00.000"},
        {10.99999999, 5.0, "N 11 00.000 E 5 00.000"},
    };
    for (const Case& c : cases) {
        CGPSFrame frame;
        frame.latitude = c.latitude;
        frame.longitude = c.longitude;
        EXPECT_EQ(frame.GetLatLongString(1), CString(c.text));
    }
}
