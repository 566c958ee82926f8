// The report settings: their round trip through the profile, the limits applied when they are read
// back, and a broken stored value falling back to its default with one event-log entry.
#include "app/ReportSettings.h"
#include "app/SystemLog.h"

#include "platform/dravune/SettingsProblemLog.h"
#include "platform/dravune/WinAppRegistry.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Checks how report settings pass between the INI profile, a cache shared by the whole process and
// the free functions that exports call. The cache and the list of problems already reported
// outlive a single test, so both are cleared before and after each one. SetUp switches the profile
// path first, so that later loads read the temporary file. TearDown also removes the sink, because
// a test may have installed one that refers to its own local variables.
class ReportSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        WinAppRegistry::SetProfilePath(m_dir.path() + "/Calvetro.ini");
        ReportSettings::ResetCache();
        SettingsProblemLog::Reset();
    }
    void TearDown() override
    {
        ReportSettings::ResetCache();
        SettingsProblemLog::SetSink({});
        SettingsProblemLog::Reset();
        WinAppRegistry::SetProfilePath(QString());
    }
    // Writes the raw text straight into the profile, past the checks in ReportSettings, so that
    // malformed values can be planted. Call it before Load; the QSettings object writes its
    // changes out when it is destroyed on return.
    static void Store(const char* key, const QString& value)
    {
        QSettings settings(WinAppRegistry::GetProfilePath(), QSettings::IniFormat);
        settings.setValue(QString("Report/") + key, value);
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(ReportSettingsTest, AnEmptyProfileGivesTheStoredDefaults)
{
    ReportSettings settings;
    settings.Load();
    EXPECT_EQ(settings.background, 1);
    EXPECT_EQ(settings.backgroundColor, 0xFFFFFFu);
    EXPECT_EQ(settings.format, ReportSettings::formatScreen);
    EXPECT_EQ(settings.imageDpi, 192);
}

TEST_F(ReportSettingsTest, SavedSettingsAreReadBackAfterARestart)
{
    ReportSettings saved;
    saved.background = 1;
    saved.backgroundColor = 0x204060;
    saved.format = ReportSettings::formatPrint;
    saved.imageDpi = 144;
    ASSERT_TRUE(saved.Save());
    // Without this, Load could be answered from memory and would not prove that the values reached
    // the profile.
    ReportSettings::ResetCache(); // a new run of the program
    ReportSettings loaded;
    loaded.Load();
    EXPECT_EQ(loaded.background, 1);
    EXPECT_EQ(loaded.backgroundColor, 0x204060u);
    EXPECT_EQ(loaded.format, ReportSettings::formatPrint);
    EXPECT_EQ(loaded.imageDpi, 144);
}

// One stored key with its raw text, and the complete settings expected from it, so that a bad
// value is also seen to leave the other fields alone.
struct StoredCase
{
    const char* name;
    const char* key;
    const char* stored;
    int expectedBackground;
    unsigned expectedColor;
    int expectedFormat;
    int expectedDpi;
    // True when the value must cause exactly one problem report, false when it must be accepted
    // silently.
    bool reported;
};

class ReportSettingsReadTest : public ReportSettingsTest, public ::testing::WithParamInterface<StoredCase>
{};

TEST_P(ReportSettingsReadTest, StoredValuesAreCheckedWhenRead)
{
    const StoredCase& c = GetParam();
    // A colour other than the default is stored first, to show that it survives trouble in another
    // key. The BrokenColor case overwrites this same key.
    Store("background_color", "0x336699");
    Store(c.key, c.stored);
    int reports = 0;
    SettingsProblemLog::SetSink([&reports](const CString&) { ++reports; });
    ReportSettings settings;
    settings.Load();
    EXPECT_EQ(settings.background, c.expectedBackground);
    EXPECT_EQ(settings.backgroundColor, c.expectedColor);
    EXPECT_EQ(settings.format, c.expectedFormat);
    EXPECT_EQ(settings.imageDpi, c.expectedDpi);
    EXPECT_EQ(reports, c.reported ? 1 : 0);
}

// Limits act differently by side: 50 dpi is raised to 96, while 90000 falls back to the default
// 192, both with a report. 0 dpi is a valid value. A background of 7 counts as on, and format 2 is
// read as 1 without a report, whereas 5 is reported. With the background off, the stored 0x336699
// is read as white.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportSettingsReadTest,
    ::testing::Values(StoredCase{"LowResolution", "image_dpi", "50", 1, 0x336699, 1, 96, true},
                      StoredCase{"DisplayResolution", "image_dpi", "0", 1, 0x336699, 1, 0, false},
                      StoredCase{"HugeResolution", "image_dpi", "90000", 1, 0x336699, 1, 192, true},
                      StoredCase{"BackgroundOff", "background", "0", 0, 0xFFFFFF, 1, 192, false},
                      StoredCase{"BackgroundSeven", "background", "7", 1, 0x336699, 1, 192, false},
                      StoredCase{"LegacyScreenFormat", "format", "2", 1, 0x336699, 1, 192, false},
                      StoredCase{"UnknownFormat", "format", "5", 1, 0x336699, 1, 192, true},
                      StoredCase{"BrokenColor", "background_color", "pink", 1, 0xFFFFFF, 1, 192, true},
                      StoredCase{"BrokenResolution", "image_dpi", "1 2 0", 1, 0x336699, 1, 192, true}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

TEST_F(ReportSettingsTest, ABrokenValueIsLoggedOnceInTheEventLog)
{
    Store("image_dpi", "lots");
    // Sends the problem reports to the event log; it has to be in place before the first Load
    // meets the bad value.
    ReportSettingsProblemsToEventLog();
    const QString path = SystemLog::Instance().GetCurrentFileName();
    for (int run = 0; run < 3; ++run) {
        // Each round acts as a new start that reads "lots" again. SettingsProblemLog is not reset
        // here, so its memory of earlier reports keeps the log at one entry.
        ReportSettings::ResetCache();
        ReportSettings settings;
        settings.Load();
        EXPECT_EQ(settings.imageDpi, 192);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    EXPECT_EQ(log.count("Report\\image_dpi \"lots\""), 1) << log.toStdString();
}

TEST_F(ReportSettingsTest, ExportsUseTheColourOnlyWithTheBackgroundOnAndTheStoredResolution)
{
    ReportSettings settings;
    settings.backgroundColor = 0x204060;
    settings.background = 0;
    // Switching the background off only masks the colour: the field keeps 0x204060, which comes
    // back once the background is on.
    EXPECT_EQ(settings.GetBackgroundColor(), 0xFFFFFFu);
    settings.background = 1;
    EXPECT_EQ(settings.GetBackgroundColor(), 0x204060u);

    settings.imageDpi = 300;
    // The functions below take no settings object, so they see these values only after Save. No
    // ResetCache is needed in between.
    ASSERT_TRUE(settings.Save());
    // The stored word has red in its lowest byte: 0x204060 is blue 0x20, green 0x40 and red 0x60,
    // the reverse of the order qRgb takes.
    EXPECT_EQ(GetReportBackgroundColor(), qRgb(0x60, 0x40, 0x20));
    EXPECT_EQ(MakeExportDpiSource().dpi, 300);
    EXPECT_EQ(GetExportDpiSource().dpi, 300);
    // The standard source ignores the stored 300.
    EXPECT_EQ(MakeStandardDpiSource().dpi, 96);

    // 0: the main window's resolution; a program without one draws at 96 dpi.
    settings.imageDpi = 0;
    settings.background = 0;
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(MakeExportDpiSource().dpi, 96);
    EXPECT_EQ(GetReportBackgroundColor(), qRgb(0xFF, 0xFF, 0xFF));
}

TEST_F(ReportSettingsTest, TheColourConvertsBetweenTheStoredWordAndQt)
{
    ReportSettings settings;
    settings.SetBackgroundRgb(qRgb(0x11, 0x22, 0x33));
    EXPECT_EQ(settings.backgroundColor, 0x332211u);
    EXPECT_EQ(settings.GetBackgroundRgb(), qRgb(0x11, 0x22, 0x33));
}

} // namespace
} // namespace tessaro
