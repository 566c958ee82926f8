// The palette-scale defaults of new images: reading them from the profile with their limits,
// applying them to a scale, remembering a user's change as far as the settings allow, and
// writing them back.
#include "app/ScaleDefaults.h"

#include "platform/dravune/SettingsProblemLog.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/norvaly/PalScale.h"
#include "platform/norvaly/PalScaleHostSingleThermo.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaro {
namespace {

// Follows the scale defaults through three places: the profile, one global copy in memory and the
// PalScale of an image. LoadFromProfile reads the stored values directly, while LoadCurrent gives
// the global copy, which is filled from the profile after a ResetGlobal. RememberScaleSettings
// changes only the global copy, and SaveToProfile is what makes a change last. Since the global
// copy outlives a test, SetUp drops it once the profile path points to the temporary file, and
// TearDown drops it again.
class ScaleDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        WinAppRegistry::SetProfilePath(m_dir.path() + "/Calvetro.ini");
        ScaleDefaults::ResetGlobal();
    }
    void TearDown() override
    {
        ScaleDefaults::ResetGlobal();
        WinAppRegistry::SetProfilePath(QString());
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(ScaleDefaultsTest, AnEmptyProfileGivesTheDocumentedDefaults)
{
    ScaleDefaults defaults;
    defaults.LoadCurrent();
    EXPECT_EQ(defaults.rangeType, 1);
    EXPECT_DOUBLE_EQ(defaults.customMin, 0.0);
    EXPECT_DOUBLE_EQ(defaults.customMax, 100.0);
    EXPECT_EQ(defaults.definition.GetPaletteName(), CString("Iron"));
    // The two remember flags belong to the global state, not to a ScaleDefaults object, and have
    // opposite defaults: the palette is remembered, the range is not.
    EXPECT_TRUE(ScaleDefaults::IsRememberLastPalette());
    EXPECT_FALSE(ScaleDefaults::IsRememberLastRange());
}

// The range type and limits as written to the profile, and what must come out after the checks on
// reading.
struct StoredRangeCase
{
    const char* name;
    int storedRange;
    double storedMin;
    double storedMax;
    int expectedRange;
    double expectedMin;
    double expectedMax;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it, a failure would print the parameter as raw bytes.
void PrintTo(const StoredRangeCase& value, std::ostream* os)
{
    *os << value.name;
}

class ScaleDefaultsStoredRangeTest : public ScaleDefaultsTest,
                                     public ::testing::WithParamInterface<StoredRangeCase>
{};

TEST_P(ScaleDefaultsStoredRangeTest, StoredValuesAreReadWithinTheirLimits)
{
    const StoredRangeCase& param = GetParam();
    {
        WinAppRegistry registry(ScaleDefaults::Section);
        ASSERT_TRUE(registry.SetInt(ScaleDefaults::KeyRange, param.storedRange));
        ASSERT_TRUE(registry.SetDouble(ScaleDefaults::KeyCustomMin, param.storedMin));
        ASSERT_TRUE(registry.SetDouble(ScaleDefaults::KeyCustomMax, param.storedMax));
    }
    ScaleDefaults defaults;
    // Reads the profile itself, so the result does not depend on the global copy.
    defaults.LoadFromProfile();
    EXPECT_EQ(defaults.rangeType, param.expectedRange);
    EXPECT_DOUBLE_EQ(defaults.customMin, param.expectedMin);
    EXPECT_DOUBLE_EQ(defaults.customMax, param.expectedMax);
}

// A type outside 0 to 3 is moved to the nearer end: 7 becomes 3 and -2 becomes 0. The limits are
// judged as a pair: if the minimum is not below the maximum, as with 50 and 20 or 20 and 20, both
// go back to 0 and 100 while the type is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleDefaultsStoredRangeTest,
    ::testing::Values(StoredRangeCase{"Custom", 3, 20.0, 30.0, 3, 20.0, 30.0},
                      StoredRangeCase{"ValuesRangeKept", 2, 20.0, 30.0, 2, 20.0, 30.0},
                      StoredRangeCase{"TooLargeType", 7, 20.0, 30.0, 3, 20.0, 30.0},
                      StoredRangeCase{"NegativeType", -2, 20.0, 30.0, 0, 20.0, 30.0},
                      StoredRangeCase{"MinimumAboveMaximum", 3, 50.0, 20.0, 3, 0.0, 100.0},
                      StoredRangeCase{"EqualLimits", 3, 20.0, 20.0, 3, 0.0, 100.0}),
    [](const ::testing::TestParamInfo<StoredRangeCase>& info) { return std::string(info.param.name); });

TEST_F(ScaleDefaultsTest, PaletteNameAndStepsAreReadWhenStored)
{
    {
        WinAppRegistry registry(ScaleDefaults::Section);
        ASSERT_TRUE(registry.SetString(ScaleDefaults::KeyPaletteName, "Rainbow"));
        ASSERT_TRUE(registry.SetInt(ScaleDefaults::KeyPaletteSteps, 16));
        // Both flags are stored as the opposite of their defaults, so the checks below fail if
        // either is not read.
        ASSERT_TRUE(registry.SetInt(ScaleDefaults::KeyRememberLastPalette, 0));
        ASSERT_TRUE(registry.SetInt(ScaleDefaults::KeyRememberLastRange, 1));
    }
    ScaleDefaults defaults;
    defaults.LoadCurrent();
    EXPECT_EQ(defaults.definition.GetPaletteName(), CString("Rainbow"));
    EXPECT_EQ(defaults.definition.GetColorSteps(), 16);
    EXPECT_FALSE(ScaleDefaults::IsRememberLastPalette());
    EXPECT_TRUE(ScaleDefaults::IsRememberLastRange());
}

TEST_F(ScaleDefaultsTest, ApplyToGivesAScaleThePaletteAndTheCustomRange)
{
    ScaleDefaults defaults;
    defaults.definition.DefaultInit();
    defaults.definition.SetPaletteName("Rainbow");
    // Gives the defaults an isotherm, so that there is something for ApplyTo to leave behind.
    defaults.definition.SetIsothermT(0, 25.0);
    defaults.rangeType = PalScaleHost::RangeCustom;
    defaults.customMin = 12.0;
    defaults.customMax = 34.0;

    PalScale scale(CRefcountPtr<PalScaleHost>(new PalScaleHostSingleThermo()));
    defaults.ApplyTo(scale);
    EXPECT_EQ(scale.GetPaletteDefinition().GetPaletteName(), CString("Rainbow"));
    EXPECT_FALSE(scale.GetPaletteDefinition().IsWithVisibleIsotherms()); // isotherms are no default
    EXPECT_EQ(scale.GetRangeType(), int(PalScaleHost::RangeCustom));
    // The limits come back through these variables. Starting at 0, they cannot pass for 12 and 34
    // if the call leaves them untouched.
    double min = 0.0;
    double max = 0.0;
    ASSERT_TRUE(scale.GetRangeMinMax(min, max));
    EXPECT_DOUBLE_EQ(min, 12.0);
    EXPECT_DOUBLE_EQ(max, 34.0);
}

// What the next image starts with after the user changed palette and range, by remember flags.
struct RememberCase
{
    const char* name;
    bool rememberPalette;
    bool rememberRange;
};

void PrintTo(const RememberCase& value, std::ostream* os)
{
    *os << value.name;
}

class ScaleDefaultsRememberTest : public ScaleDefaultsTest, public ::testing::WithParamInterface<RememberCase>
{};

// A setting is carried over only if the caller says the user changed it and its remember flag is
// on. For PaletteOnly the next image starts with Rainbow, but with range type 1 and a maximum of
// 100; for RangeOnly it gets Iron, type 3 and 15.
TEST_P(ScaleDefaultsRememberTest, UserChangesBecomeDefaultsAsFarAsTheFlagsAllow)
{
    const RememberCase& param = GetParam();
    ScaleDefaults initial;
    initial.definition.DefaultInit();
    // Sets the global copy and both flags directly, so nothing needs to be in the profile for this
    // test.
    ScaleDefaults::SetGlobal(initial, param.rememberPalette, param.rememberRange);

    PalScale scale(CRefcountPtr<PalScaleHost>(new PalScaleHostSingleThermo()));
    scale.GetPaletteDefinition().SetPaletteName("Rainbow");
    scale.SetRangeType(PalScaleHost::RangeCustom);
    scale.SetCustomMinMax(5.0, 15.0);
    // The two arguments say that the palette and the range were changed, in that order. The flags
    // alone then decide what is kept.
    RememberScaleSettings(scale, true, true);

    ScaleDefaults next;
    next.LoadCurrent();
    EXPECT_EQ(next.definition.GetPaletteName(), CString(param.rememberPalette ? "Rainbow" : "Iron"));
    EXPECT_EQ(next.rangeType, param.rememberRange ? 3 : 1);
    EXPECT_DOUBLE_EQ(next.customMax, param.rememberRange ? 15.0 : 100.0);

    // Only what the user changed is remembered.
    scale.GetPaletteDefinition().SetPaletteName("Midgray");
    // The palette is marked as unchanged, so Midgray is not taken over even with both flags on,
    // and the outcome of the first call stands.
    RememberScaleSettings(scale, false, true);
    next.LoadCurrent();
    EXPECT_EQ(next.definition.GetPaletteName(), CString(param.rememberPalette ? "Rainbow" : "Iron"));
}

INSTANTIATE_TEST_SUITE_P(
    Flags, ScaleDefaultsRememberTest,
    ::testing::Values(RememberCase{"Neither", false, false}, RememberCase{"PaletteOnly", true, false},
                      RememberCase{"RangeOnly", false, true}, RememberCase{"Both", true, true}),
    [](const ::testing::TestParamInfo<RememberCase>& info) { return std::string(info.param.name); });

TEST_F(ScaleDefaultsTest, RememberedSettingsStayInMemoryUntilSaved)
{
    ScaleDefaults::SetGlobal(ScaleDefaults(), true, true);
    PalScale scale(CRefcountPtr<PalScaleHost>(new PalScaleHostSingleThermo()));
    scale.GetPaletteDefinition().SetPaletteName("Rainbow");
    RememberScaleSettings(scale, true, false);
    ScaleDefaults stored;
    // Going past the global copy shows that the profile still lacks Rainbow.
    stored.LoadFromProfile();
    EXPECT_EQ(stored.definition.GetPaletteName(), CString("Iron"));

    ASSERT_TRUE(ScaleDefaults::Global().SaveToProfile());
    // Forgets the global copy, so that LoadCurrent can find Rainbow only in the profile.
    ScaleDefaults::ResetGlobal();
    ScaleDefaults reread;
    reread.LoadCurrent();
    EXPECT_EQ(reread.definition.GetPaletteName(), CString("Rainbow"));
    // True is not the default of this flag, so it must have been saved along with the palette.
    EXPECT_TRUE(ScaleDefaults::IsRememberLastRange());
}

// Each of the five keys gets a value that cannot be used: an unknown palette, too many steps, an
// unknown method, and text where a number or a flag belongs. Each falls back on its own, without
// spoiling the others.
TEST_F(ScaleDefaultsTest, UnusableStoredValuesKeepTheirDefaultsAndAreReportedOnce)
{
    {
        WinAppRegistry registry(ScaleDefaults::Section);
        ASSERT_TRUE(registry.SetString(ScaleDefaults::KeyPaletteName, "Plaid"));
        ASSERT_TRUE(registry.SetInt(ScaleDefaults::KeyPaletteSteps, 1000));
        ASSERT_TRUE(registry.SetString(ScaleDefaults::KeyContrastEnhMethod, "Sharpen"));
        ASSERT_TRUE(registry.SetString(ScaleDefaults::KeyCustomMax, "hot"));
        ASSERT_TRUE(registry.SetString(ScaleDefaults::KeyRememberLastPalette, "yes"));
    }
    std::vector<QString> reports;
    // Forgets what was reported before, so that no report is held back as a repeat and the count
    // starts from zero.
    SettingsProblemLog::Reset();
    SettingsProblemLog::SetSink([&reports](const CString& text) { reports.push_back(text.toQString()); });
    // The second round reads the same bad values afresh. As the problem log is not reset in
    // between, the total stays at 5 instead of 10.
    for (int start = 0; start < 2; ++start) {
        ScaleDefaults::ResetGlobal();
        ScaleDefaults defaults;
        defaults.LoadCurrent();
        EXPECT_EQ(defaults.definition.GetPaletteName(), CString("Iron"));
        // 1000 steps are not cut down to a largest allowed number; the default 0 is used instead.
        EXPECT_EQ(defaults.definition.GetColorSteps(), 0);
        EXPECT_FALSE(defaults.definition.GetContrastEnhancement().IsEnabled());
        EXPECT_DOUBLE_EQ(defaults.customMax, 100.0);
        EXPECT_TRUE(ScaleDefaults::IsRememberLastPalette());
    }
    // The sink holds a reference to the local vector and must be gone before the test returns;
    // TearDown of this fixture does not remove it.
    SettingsProblemLog::SetSink({});
    SettingsProblemLog::Reset();
    EXPECT_EQ(reports.size(), 5u);
}

TEST_F(ScaleDefaultsTest, TheContrastEnhancementIsStoredWithTheDefaults)
{
    ScaleDefaults saved;
    saved.definition.SetContrastEnhancement(ContrastEnhancement(ContrastEnhancement::methodAdaptive));
    ScaleDefaults::SetGlobal(saved, true, false);
    ASSERT_TRUE(saved.SaveToProfile());
    // The method is stored by name, not as the number of its enum value, so renumbering the enum
    // would leave existing profiles readable.
    EXPECT_EQ(WinAppRegistry(ScaleDefaults::Section).GetString(ScaleDefaults::KeyContrastEnhMethod),
              CString("Adaptive"));
    ScaleDefaults::ResetGlobal();
    ScaleDefaults loaded;
    loaded.LoadCurrent();
    EXPECT_EQ(loaded.definition.GetContrastEnhancement().GetMethod(), ContrastEnhancement::methodAdaptive);
}

} // namespace
} // namespace tessaro
