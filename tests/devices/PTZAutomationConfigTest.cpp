// The pan-tilt patrol configuration as the project stores it: what is written and in which order,
// which stored values read as their defaults (each reported once), when the patrol counts as
// enabled, and the kept inputs of the reader's fuzz target.
#include "devices/PTZAutomationConfig.h"

#include "platform/dravune/SettingsProblemLog.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/zentaro/KeptInputs.h"
#include "tests/devices/PTZAutomationConfigReader.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessaro::test {
namespace {

// Checks the stored text of the patrol configuration from both sides: what writing produces, and
// what reading makes of good, odd and broken records. A test puts a record under "Config" in a
// section held in memory, reads it, and compares the fields and the number of problems reported.
// The problem log is shared by the whole process and reports a repeated problem once, so the
// fixture directs it into its own list and resets it before and after each test.
class PTZConfigStore : public ::testing::Test
{
protected:
    PTZConfigStore()
    {
        SettingsProblemLog::Reset();
        SettingsProblemLog::SetSink([this](const CString& text) { reports.push_back(text); });
    }
    ~PTZConfigStore() override
    {
        // The sink goes first because it captures this fixture, whose list is about to be
        // destroyed.
        SettingsProblemLog::SetSink({});
        SettingsProblemLog::Reset();
    }
    // The section holding `record` (the object's stored text without the stream header) as "Config".
    CRefcountPtr<SettingsProfile> Section(const char* record) const
    {
        CRefcountPtr<SettingsProfile> section(
            new SettingsProfileFile(QStringLiteral("p.pproj"), QByteArray("calvetro-stream 1\n")));
        // A null record leaves the key out altogether, which is a different case from a stored but
        // empty object.
        if (record)
            section->SetString("Config", CString("calvetro-stream 1 ") + record);
        return section;
    }

    std::vector<CString> reports;
};

TEST_F(PTZConfigStore, WritesBothKeysConditionFirstAndReadsThemBack)
{
    const CRefcountPtr<SettingsProfile> section = Section(nullptr);
    PTZAutomationConfig config;
    config.patrolModeCondition = "Gate open";
    // 86400 is the largest hold time that is accepted; 86401 reads as the default in the table of
    // bad values.
    config.presetDwellTime = 86400;
    WritePTZAutomationConfig(*section, config);
    const CString stored = section->GetString("Config", "");
    const int condition = stored.Find("patrol_mode_condition s \"Gate open\"");
    const int holdTime = stored.Find("preset_dwell_time i 86400");
    EXPECT_GE(condition, 0) << stored.GetString();
    // As the condition was found at 0 or later, a greater position proves both that the hold time
    // is there and that it comes second.
    EXPECT_GT(holdTime, condition) << stored.GetString();
    EXPECT_TRUE(ReadPTZAutomationConfig(*section) == config);

    // The defaults are written too.
    WritePTZAutomationConfig(*section, PTZAutomationConfig());
    EXPECT_GE(section->GetString("Config", "").Find("patrol_mode_condition s \"#false\""), 0);
    EXPECT_GE(section->GetString("Config", "").Find("preset_dwell_time i 10"), 0);
    EXPECT_TRUE(reports.empty());
}

TEST_F(PTZConfigStore, BadValuesReadAsTheirDefaultsAndAreReportedOnce)
{
    // One character over the limit: such a name is replaced by the default, not cut to length. The
    // record is kept in a variable because the table below holds a pointer to its text.
    const CString longName(std::string(MaxFunctionNameLength + 1, 'x'));
    const CString longRecord = "PTZAutomationConfig { patrol_mode_condition s \"" + longName + "\" }";
    // A bad value costs only its own field: a hold time of 0 reads as 10 while the condition "A"
    // stays, and two bad values give two reports. A broken structure (no closing brace, another
    // object's name, a second object) costs everything: both fields read as defaults with a single
    // report, even where "A" came first. Keys may come in either order, and unknown ones are
    // skipped without a report.
    const struct
    {
        const char* record; // null: nothing stored
        const char* condition;
        int holdTime;
        int reported;
    } cases[] = {
        {nullptr, "#false", 10, 0},
        {"PTZAutomationConfig { }", "#false", 10, 0},
        {"PTZAutomationConfig { preset_dwell_time i 1 patrol_mode_condition s \"A\" }", "A", 1, 0},
        {"PTZAutomationConfig { later { deeper i 1 } patrol_mode_condition s \"A\" unknown d 2 }", "A", 10,
         0},
        {"PTZAutomationConfig { patrol_mode_condition s \"A\" preset_dwell_time i 0 }", "A", 10, 1},
        {"PTZAutomationConfig { patrol_mode_condition s \"A\" preset_dwell_time i 86401 }", "A", 10, 1},
        {"PTZAutomationConfig { patrol_mode_condition s \"A\" preset_dwell_time d 5 }", "A", 10, 1},
        {"PTZAutomationConfig { patrol_mode_condition i 3 preset_dwell_time s \"5\" }", "#false", 10, 2},
        {longRecord.GetString(), "#false", 10, 1},
        {"PTZAutomationConfig { patrol_mode_condition s \"A\" preset_dwell_time i 5", "#false", 10, 1},
        {"ImageRecomposerLayout { }", "#false", 10, 1},
        {"PTZAutomationConfig { } PTZAutomationConfig { }", "#false", 10, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record ? c.record : "(nothing)");
        reports.clear();
        // Without the reset, a problem already reported by an earlier case would not be counted
        // again in this one.
        SettingsProblemLog::Reset();
        const CRefcountPtr<SettingsProfile> section = Section(c.record);
        const PTZAutomationConfig config = ReadPTZAutomationConfig(*section);
        EXPECT_EQ(config.patrolModeCondition, CString(c.condition));
        EXPECT_EQ(config.presetDwellTime, c.holdTime);
        EXPECT_EQ(int(reports.size()), c.reported);
        for (const CString& report : reports)
            EXPECT_GE(report.Find("PTZAutomation"), 0) << report.GetString();
        // Read again (every automatic start reads it): nothing new is reported.
        ReadPTZAutomationConfig(*section);
        EXPECT_EQ(int(reports.size()), c.reported);
    }
}

TEST_F(PTZConfigStore, ThePatrolIsEnabledByAnyConditionButNoneAndConstantFalse)
{
    // The text alone decides, without a look at any condition set: "Gate" enables the patrol
    // although no such condition is defined here.
    const struct
    {
        const char* condition;
        bool enabled;
    } cases[] = {{"#false", false}, {"#FALSE", false}, {"", false}, {"#true", true}, {"Gate", true}};
    for (const auto& c : cases) {
        PTZAutomationConfig config;
        config.patrolModeCondition = c.condition;
        EXPECT_EQ(config.IsPatrolEnabled(), c.enabled) << c.condition;
    }
}

TEST_F(PTZConfigStore, KeptInputsOfTheFuzzTarget)
{
    // For each input ReadPTZConfig answers with an empty text when its rules hold, or else names
    // the first one broken.
    ReplayKeptInputs("tests/devices/ptz_config_corpus", ReadPTZConfig);
}

} // namespace
} // namespace tessaro::test
