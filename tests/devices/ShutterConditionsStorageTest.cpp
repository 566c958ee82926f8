// The stored shutter settings (section "Shutter", value "Conditions"): a list writes and reads
// back; the stored value is outside input, so unknown records are skipped, a bad value reads as
// its default and each read reports its problems once, a broken value reads as an empty list.
#include "devices/CameraShutterConditions.h"

#include "platform/dravune/SettingsProblemLog.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "tests/devices/ShutterConditionsReader.h"
#include "tests/devices/ShutterTestSupport.h"
#include "tests/platform/zentaro/KeptInputs.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessaro::test {
namespace {

// Passes lists and hand-written stored text through SaveShutterConditions and
// LoadShutterConditions, then compares the entries and counts the problem reports. The fixture
// directs the process-wide problem log into its own vector, so a test sees just the reports made
// while it runs. The log remembers what it has reported, which is why it is reset around each test
// and between cases.
class ShutterConditionsStorage : public ::testing::Test
{
protected:
    ShutterConditionsStorage()
    {
        SettingsProblemLog::Reset();
        SettingsProblemLog::SetSink([this](const CString& text) { reports.push_back(text); });
    }
    ~ShutterConditionsStorage() override
    {
        // The sink captures this fixture, so it must be removed before the reports vector is
        // destroyed.
        SettingsProblemLog::SetSink({});
        SettingsProblemLog::Reset();
    }

    static CameraShutterConditionsList Read(const char* stored)
    {
        const CRefcountPtr<SettingsProfile> section(
            new SettingsProfileFile(QStringLiteral("s.pproj"), QByteArray("calvetro-stream 1\n")));
        section->SetString(CameraShutterConditions::ProfileObjectName, stored);
        // The list starts with an entry, so a case that expects an empty list passes only if
        // loading clears what was there.
        CameraShutterConditionsList list{ShutterEntry(9, "left over", "", false)};
        LoadShutterConditions(section.Get(), list);
        return list;
    }

    std::vector<CString> reports;
};

TEST_F(ShutterConditionsStorage, AListWritesAndReadsBackInOrder)
{
    // The quotes in the first name test the escaping, and each entry has a condition whose option
    // is off, whose name must be kept all the same.
    const CameraShutterConditionsList list = {
        ShutterEntry(0, "Imager \"left\"", "#true", true, "Pulse", false),
        ShutterEntry(3, "Imager 2", "Hot", false, "Cold", true)};
    const CRefcountPtr<SettingsProfile> section(
        new SettingsProfileFile(QStringLiteral("s.pproj"), QByteArray("calvetro-stream 1\n")));
    SaveShutterConditions(*section, list);
    CameraShutterConditionsList read;
    LoadShutterConditions(section.Get(), read);
    EXPECT_TRUE(SameShutterEntries(read, list));
    // An empty list is stored as such and a missing value reads as empty; neither is a problem.
    SaveShutterConditions(*section, {});
    // The list still holds the two entries read above, so this load has to clear them.
    LoadShutterConditions(section.Get(), read);
    EXPECT_TRUE(read.empty());
    LoadShutterConditions(nullptr, read);
    EXPECT_TRUE(read.empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(ShutterConditionsStorage, BadValuesReadAsTheirDefaultsAndAreReportedOncePerValue)
{
    struct Case
    {
        const char* what;
        const char* stored;
        CameraShutterConditionsList expected;
        // Counts reports, not bad values: one read makes at most one report here, however many
        // values it rejects.
        std::size_t reports;
    };
    // In the second case index -3 reads as 0, the name given as integer 7 as empty and the text
    // "yes" as false, while integer 1 is accepted as true for enable_nuc_trigger. Three values are
    // refused, yet one report is expected.
    const Case cases[] = {
        {"unknown records and keys are skipped",
         "calvetro-stream 1 CameraShutterConditionsList { other { a i 1 } shutter_conditions { imager_index "
         "i 2 "
         "imager_name s \"B\" newer_key s \"x\" enable_nuc_trigger b 1 nuc_trigger_condition s \"P\" } tail "
         "i 3 }",
         {ShutterEntry(2, "B", "", false, "P", true)},
         0},
        {"values of the wrong kind or out of range",
         "calvetro-stream 1 CameraShutterConditionsList { shutter_conditions { imager_index i -3 imager_name "
         "i 7 "
         "enable_prevent_condition s \"yes\" prevent_condition s \"Hot\" enable_nuc_trigger i 1 } }",
         {ShutterEntry(0, "", "Hot", false, "", true)},
         1},
        {"a record that is no block",
         "calvetro-stream 1 CameraShutterConditionsList { shutter_conditions i 4 shutter_conditions { "
         "imager_name s \"A\" } }",
         {ShutterEntry(0, "A", "", false)},
         1},
        {"a broken value reads as an empty list",
         "calvetro-stream 1 CameraShutterConditionsList { shutter_conditions { imager_name s \"A\" ",
         {},
         1},
        {"another kind of object", "calvetro-stream 1 ActionFunctionSet { version i 1 }", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports.clear();
        // Forgets the reports of the case before but leaves the sink in place, as the cases that
        // expect a report rely on it.
        SettingsProblemLog::Reset();
        const CameraShutterConditionsList read = Read(c.stored);
        EXPECT_TRUE(SameShutterEntries(read, c.expected)) << read.size();
        EXPECT_EQ(reports.size(), c.reports);
        // The same stored value read again is not reported again.
        Read(c.stored);
        EXPECT_EQ(reports.size(), c.reports);
    }
}

TEST_F(ShutterConditionsStorage, AtMostMaxEntriesAreReadAndOverlongTextsAreRefused)
{
    // The first record has a name one character too long and no index, so it should read with an
    // empty name and index 0.
    QByteArray stored(
        "calvetro-stream 1 CameraShutterConditionsList { shutter_conditions { imager_name s \"" +
        QByteArray(CameraShutterConditions::MaxTextLength + 1, 'N') + "\" }");
    // With the record above this makes MaxEntries + 6 records, six more than may be read.
    for (int i = 0; i < CameraShutterConditions::MaxEntries + 5; ++i)
        stored += " shutter_conditions { imager_index i " + QByteArray::number(i) + " }";
    // Without this closing brace the value would be broken and read as an empty list.
    stored += " }";
    const CameraShutterConditionsList read = Read(stored.constData());
    ASSERT_EQ(read.size(), std::size_t(CameraShutterConditions::MaxEntries));
    EXPECT_EQ(read.front().imagerName, CString());
    // The overlong record still takes the first place, leaving MaxEntries - 1 places for the
    // loop's records, whose indices 0 to MaxEntries - 2 fill them.
    EXPECT_EQ(read.back().imagerIndex, CameraShutterConditions::MaxEntries - 2);
    // Both problems of the one read make one report.
    EXPECT_EQ(reports.size(), 1u);
}

// The inputs the reader's fuzz target keeps.
TEST(ShutterConditionsReader, KeptFuzzInputsKeepTheReadersRules)
{
    // ReadShutterConditions returns an empty string when its rules hold and otherwise names the
    // broken one. It sets and clears the log's sink itself, so this test does without the fixture.
    ReplayKeptInputs("tests/devices/shutter_conditions_corpus", ReadShutterConditions);
}

} // namespace
} // namespace tessaro::test
