// The unattended image recorder's project section: defaults of missing keys, a stored rate that is
// not a number, a round trip that reads the same under a comma-decimal locale; and the location and
// recorder parameters made from it.
#include "automation/UnattendedImageRecorderSettings.h"

#include "platform/dravune/SettingsProfileFile.h"

#include <gtest/gtest.h>

#include <locale.h>

namespace tessaro::unattended_settings_test {
namespace {

// Puts the header line in front of the records, so that a test writes just the key lines it is
// about; without an argument the section holds no key.
CRefcountPtr<SettingsProfile> Section(const char* records = "")
{
    return CRefcountPtr<SettingsProfile>(new SettingsProfileFile(
        QStringLiteral("project.pproj"), QByteArray("calvetro-stream 1\n") + records));
}

TEST(UnattendedImageRecorderSettings, MissingKeysAndABadRateReadAsTheDefaults)
{
    // Supplies the expected FramesBefore, so the test need not repeat the default's number.
    const UnattendedImageRecorderSettings defaults;
    // The key is missing in the first text, holds a word in the second and is empty in the third;
    // the same defaults must come out.
    for (const char* records : {"", "FrameRate s \"fast\"\n", "FrameRate s \"\"\n"}) {
        SCOPED_TRACE(records);
        UnattendedImageRecorderSettings settings;
        // The rate and the cycle flag are moved away from 25 and true first, so the checks show
        // that Load puts the defaults back and does not just leave old values alone.
        settings.FrameRate = 3;
        settings.Cycle = false;
        settings.Load(*Section(records));
        EXPECT_FALSE(settings.RecordingEnabled);
        EXPECT_EQ(settings.FrameRate, 25.0);
        EXPECT_TRUE(settings.Cycle);
        EXPECT_EQ(settings.Location, "");
        EXPECT_EQ(settings.FramesBefore, defaults.FramesBefore);
    }
}

TEST(UnattendedImageRecorderSettings, ARoundTripKeepsEveryValueUnderACommaLocale)
{
    UnattendedImageRecorderSettings written;
    written.RecordingEnabled = true;
    written.StoreFramesSeparately = true;
    written.Location = "/data/rec/<date>_<counter:4>";
    written.ChangeSpeed = true;
    // The rate needs a fraction, or a decimal comma could not show in the text; 2.5 is also exact
    // in binary, so it can be compared with EXPECT_EQ after the round trip.
    written.FrameRate = 2.5;
    written.FrameRateUnit = FrameRateUnitMinutesPerFrame;
    written.StartTriggerId = "Condition:Oven hot";
    written.StopTriggerId = "Counter";
    // Off, because a missing key reads as on: a key lost in saving would show up here.
    written.Cycle = false;
    written.CyclesTogether = true;
    written.FramesBefore = 7;
    written.FramesAfter = 100;
    const CRefcountPtr<SettingsProfile> section = Section();
    {
        // Written on a thread that formats with a decimal comma, when such a locale is installed.
        locale_t comma = locale_t(0);
        // The first name the system knows wins, since newlocale returns zero for one that is not
        // installed. If none is, the round trip still runs, under the thread's present locale.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
            if (!comma)
                comma = newlocale(LC_NUMERIC_MASK, name, locale_t(0));
        // uselocale changes the calling thread alone and returns what it used before. That has to
        // be put back before freelocale, as a locale in use must not be freed.
        const locale_t previous = comma ? uselocale(comma) : locale_t(0);
        written.Save(*section);
        if (comma) {
            uselocale(previous);
            freelocale(comma);
        }
    }
    // Looks at the stored text itself: a comma written by Save and understood by Load would pass
    // the value checks below.
    EXPECT_EQ(section->GetString("FrameRate"), "2.5");
    UnattendedImageRecorderSettings read;
    read.Load(*section);
    EXPECT_EQ(read.RecordingEnabled, true);
    EXPECT_EQ(read.StoreFramesSeparately, true);
    EXPECT_EQ(read.Location, written.Location);
    EXPECT_EQ(read.ChangeSpeed, true);
    EXPECT_EQ(read.FrameRate, 2.5);
    EXPECT_EQ(read.FrameRateUnit, FrameRateUnitMinutesPerFrame);
    EXPECT_EQ(read.StartTriggerId, written.StartTriggerId);
    EXPECT_EQ(read.StopTriggerId, written.StopTriggerId);
    EXPECT_EQ(read.Cycle, false);
    EXPECT_EQ(read.CyclesTogether, true);
    EXPECT_EQ(read.FramesBefore, 7);
    EXPECT_EQ(read.FramesAfter, 100);
}

TEST(UnattendedImageRecorderSettings, MakesTheLocationAndTheParameters)
{
    // The first five fields are the case's name and input, the last four the folder, pattern,
    // flags and rate expected from them.
    struct Case
    {
        const char* name;
        const char* location;
        bool separately;
        bool together;
        bool changeSpeed;
        const char* folder;
        const char* pattern;
        int flags;
        double fps;
    };
    // The flags are 1 when the frames are not stored separately, plus 2 when the cycles go
    // together: the last case gives 1 + 2 = 3, the middle one just 2. The folder ends before the
    // first component with a tag, so "<date>" moves into the pattern.
    const Case cases[] = {
        {"plain", "/data/rec/oven", false, false, false, "/data/rec", "oven", 1, 0.0},
        {"frames separately, together", "/data/rec/oven", true, true, true, "/data/rec", "oven", 2, 0.5},
        {"tagged folder joins the pattern", "/data/<date>/oven", false, true, true, "/data", "<date>/oven", 3,
         0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnattendedImageRecorderSettings settings;
        settings.Location = c.location;
        settings.StoreFramesSeparately = c.separately;
        settings.CyclesTogether = c.together;
        settings.ChangeSpeed = c.changeSpeed;
        // Two seconds per frame become 1 / 2 = 0.5 frames per second in the parameters, or 0 where
        // the case leaves ChangeSpeed off.
        settings.FrameRate = 2;
        settings.FrameRateUnit = FrameRateUnitSecondsPerFrame;
        settings.Cycle = false;
        settings.FramesBefore = 4;
        settings.FramesAfter = 9;
        ImageRecorderParameters parameters;
        MakeImageRecorderParameters(settings, parameters);
        // Ends the test here on null, because the next line dereferences it.
        ASSERT_NE(parameters.runningLocation, nullptr);
        const RecordingLocationPtr& location = parameters.runningLocation->GetLocation();
        EXPECT_EQ(location->GetRawFolder(), c.folder);
        EXPECT_EQ(location->GetPattern(), c.pattern);
        EXPECT_EQ(location->GetFlags(), c.flags);
        EXPECT_EQ(parameters.frameRate, c.fps);
        EXPECT_FALSE(parameters.cycle);
        EXPECT_EQ(parameters.framesBefore, 4);
        EXPECT_EQ(parameters.framesAfter, 9);
        // The triggers are not made from the settings here; the caller has to fill them in.
        EXPECT_EQ(parameters.startTrigger, nullptr);
    }
    // No location: the default one, named after the project, one sequence file.
    RecordingLocationPtr location;
    MakeImageRecorderLocation(UnattendedImageRecorderSettings(), location);
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->GetFlags(), RecordingLocation::FlagOneSequenceFile);
    // The tag must still stand in the pattern, not yet replaced by a project's name. Find gives -1
    // when the text is absent.
    EXPECT_NE(location->GetPattern().Find("<project>"), -1) << location->GetPattern().GetString();
    EXPECT_TRUE(IsRecordingLocationValid(location.Get()));
}

} // namespace
} // namespace tessaro::unattended_settings_test
