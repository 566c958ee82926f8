// A project's conditions in its section "Conditions": written and read back whole, an empty value
// as an empty set, a malformed text refused with the stream's name; and the session's loading and
// monitor start steps with their event-log entries.
#include "automation/ConditionSetStorage.h"

#include "app/Project.h"
#include "app/SystemLog.h"
#include "app/SystemLogOutput.h"
#include "automation/ActionFunctionMonitor.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/dravune/SettingsProfileSection.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionMeasurement.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/RealtimeFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaro::condition_storage_test {
namespace {

const ActionConditionFactory& Factory()
{
    return RealtimeFactory::Instance().GetActionConditionFactory();
}

// Builds a condition whose name, description and settings all come from the arguments. The source
// goes into the description as well as the settings, so a test can check that both survive
// storage. The result is a second counted pointer made from the raw one; it keeps the object alive
// once the local pointer is gone.
CRefcountPtr<ActionCondition> Measurement(const char* name, const char* source, double threshold)
{
    CRefcountPtr<ActionConditionMeasurement> condition(new ActionConditionMeasurement());
    condition->SetName(name);
    condition->SetDescription(CString("watches ") + source);
    condition->SetSettings({source, "", ActionConditionMeasurement::Compare::Below,
                            ActionConditionMeasurement::Mode::Value, threshold, 0.5, 0.0});
    return CRefcountPtr<ActionCondition>(condition.Get());
}

// Lists the names in set order, so comparing the result with a vector checks order and count along
// with the names.
std::vector<std::string> Names(const ActionConditionSet& set)
{
    std::vector<std::string> names;
    for (int i = 0; i < set.Count(); ++i)
        names.push_back(set.Get(i)->GetName().str());
    return names;
}

// Each call builds a new section over a new file object whose path does not exist, so a test
// starts without a stored value and shares nothing with the others. The tests using it do not
// save; what they write is read back through the same section object.
CRefcountPtr<SettingsProfile> ConditionsSection()
{
    const CRefcountPtr<SettingsProfile> file(
        new SettingsProfileFile(QStringLiteral("/nonexistent/project.pproj")));
    return CRefcountPtr<SettingsProfile>(new SettingsProfileSection(file, ConditionSetSection));
}

// Collects the texts of error entries for as long as it lives. The constructor makes it the output
// of the process-wide log and the destructor sets that output to null instead of restoring an
// earlier one, so two of these must not overlap. Create it before the call whose errors are to be
// counted.
class ErrorLog final : public SystemLogOutput
{
public:
    ErrorLog() { SystemLog::Instance().SetOutput(this); }
    ~ErrorLog() override { SystemLog::Instance().SetOutput(nullptr); }
    void MessageOutput(int kind, const CString& text, const CDateTime&, const CDateTime&) override
    {
        // Entries of other kinds are dropped, so the size of the list is the number of errors.
        if (kind == SystemLog::kindError)
            errors.push_back(text.str());
    }
    void ShowUp() override {}
    void ClearOutput() override {}
    void SetColor(std::uint32_t, std::uint32_t) override {}

    std::vector<std::string> errors;
};

TEST(ConditionSetStorage, ASetReadBackHoldsTheSameConditionsInTheSameOrder)
{
    ActionConditionSet written;
    // Zeta goes in before Alpha, so a store that sorted by name would fail the order check below.
    written.Add(Measurement("Zeta", "area 1 max", 80.0));
    written.Add(Measurement("Alpha", "area 2 min", -5.5));
    const CRefcountPtr<SettingsProfile> section = ConditionsSection();
    ASSERT_TRUE(WriteConditionSet(written, *section));

    ActionConditionSet read;
    // The target already holds a condition. The read must replace it: if it appended, the names
    // would be Old, Zeta, Alpha.
    read.Add(Measurement("Old", "area 1 avg", 1.0));
    ReadConditionSet(*section, read, Factory());
    EXPECT_EQ(Names(read), (std::vector<std::string>{"Zeta", "Alpha"}));
    // The cast checks that the stored type id brought back the concrete class. Index 1 is Alpha,
    // whose threshold of -5.5 takes a sign and a fraction through the text.
    const auto* second = dynamic_cast<const ActionConditionMeasurement*>(read.Get(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetSettings(),
              dynamic_cast<const ActionConditionMeasurement*>(written.Get(1))->GetSettings());
    EXPECT_EQ(second->GetDescription(), CString("watches area 2 min"));
    // Written again, the text is the same.
    const CString text = section->GetString(ConditionSetKey);
    ASSERT_TRUE(WriteConditionSet(read, *section));
    EXPECT_EQ(section->GetString(ConditionSetKey), text);
}

TEST(ConditionSetStorage, NoValueReadsAsAnEmptySetAndAnEmptySetIsWrittenAsText)
{
    const CRefcountPtr<SettingsProfile> section = ConditionsSection();
    ActionConditionSet set;
    // The set starts with one condition, so a count of 0 after the read shows that a missing value
    // clears the set and does not leave it as it was.
    set.Add(Measurement("Hot", "area 1 avg", 1.0));
    ReadConditionSet(*section, set, Factory());
    EXPECT_EQ(set.Count(), 0);

    ASSERT_TRUE(WriteConditionSet(set, *section));
    // An empty set still produces text. The read that follows therefore has a real value to parse,
    // unlike the first read, which found none.
    EXPECT_FALSE(section->GetString(ConditionSetKey).IsEmpty());
    set.Add(Measurement("Hot", "area 1 avg", 1.0));
    ReadConditionSet(*section, set, Factory());
    EXPECT_EQ(set.Count(), 0);
}

// The stored text of a set with one condition, and that text with its type replaced.
CString StoredText()
{
    ActionConditionSet set;
    set.Add(Measurement("Hot", "area 1 avg", 1.0));
    const CRefcountPtr<SettingsProfile> section = ConditionsSection();
    WriteConditionSet(set, *section);
    return section->GetString(ConditionSetKey);
}

// Takes the text by value, so the caller's copy keeps the real type. Just the type id changes and
// the rest stays well formed, so what fails is the search for the type.
CString WithUnknownType(CString text)
{
    text.Replace(ActionConditionMeasurement::TypeId, "no such type");
    return text;
}

TEST(ConditionSetStorage, AMalformedTextThrowsNamingTheStreamAndLeavesTheSet)
{
    const CString stored = StoredText();
    // Four ways to be malformed: a type the factory does not know, a last character cut off, extra
    // text after a complete set, and text that is no stream at all.
    const CString texts[] = {
        WithUnknownType(stored),
        stored.Left(stored.GetLength() - 1),
        stored + " condition {",
        CString("not a stream"),
    };
    for (const CString& text : texts) {
        const CRefcountPtr<SettingsProfile> section = ConditionsSection();
        section->SetString(ConditionSetKey, text);
        ActionConditionSet set;
        set.Add(Measurement("Kept", "area 1 avg", 1.0));
        try {
            ReadConditionSet(*section, set, Factory());
            // ADD_FAILURE records the failure and goes on, so the remaining texts are still tried;
            // FAIL would leave the test here.
            ADD_FAILURE() << "read: " << text.str();
        } catch (const CException& error) {
            EXPECT_NE(error.GetErrorMessage().Find(ConditionSetStreamName), -1)
                << text.str() << ": " << error.GetErrorMessage().str();
        }
        // A failed read must leave the target as it was, so a caller that catches the exception
        // still has its earlier conditions.
        EXPECT_EQ(Names(set), std::vector<std::string>{"Kept"}) << text.str();
    }
}

TEST(ConditionSetStorage, TheSessionLoadsTheProjectsConditionsAndLogsAMalformedText)
{
    const ErrorLog log;
    // The session loads from the project singleton, so the text has to go into that project's
    // section and not into a separate one as in the tests above.
    const CRefcountPtr<SettingsProfile> section = Project::Instance().GetSection(ConditionSetSection);
    const CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
    section->SetString(ConditionSetKey, WithUnknownType(StoredText()));
    // The session turns the reader's exception into a false result and one log entry, so its
    // caller needs no try block.
    EXPECT_FALSE(session->LoadConditions());
    ASSERT_EQ(log.errors.size(), 1u);
    // With a start position of 0, rfind can match at the beginning only, which makes this a test
    // for the prefix. The next check looks for the cause, the type name put in by WithUnknownType.
    EXPECT_EQ(log.errors[0].rfind("Loading conditions failed. Error:\n'", 0), 0u) << log.errors[0];
    EXPECT_NE(log.errors[0].find("no such type"), std::string::npos) << log.errors[0];

    ActionConditionSet stored;
    stored.Add(Measurement("Hot", "area 1 avg", 1.0));
    ASSERT_TRUE(WriteConditionSet(stored, *section));
    EXPECT_TRUE(session->LoadConditions());
    EXPECT_EQ(Names(*session->GetConditionSet()), std::vector<std::string>{"Hot"});
    // Still the one entry from the failed load: a successful load logs no error.
    EXPECT_EQ(log.errors.size(), 1u);
    // The project outlives this test, so the value is removed to keep it from later users of the
    // section.
    section->DeleteValue(ConditionSetKey);
}

TEST(ConditionSetStorage, TheSessionStartsTheModesMonitorAndLogsAFailure)
{
    const ErrorLog log;
    ActionFunctionMonitor& monitor = ProcessControlMode::Instance().GetConditionMonitor();
    const CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
    ASSERT_TRUE(session->AutoStartConditionMonitor());
    EXPECT_EQ(monitor.GetSession(), session);
    // Running: a second start fails and is logged.
    EXPECT_FALSE(session->AutoStartConditionMonitor());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0],
              "Condition monitor auto-start failed. Error:\n'Condition monitor is already running.'");
    // The monitor belongs to the process-wide mode. Left running, it would make the next start in
    // this process fail just as the second start above does.
    monitor.Stop();
}

} // namespace
} // namespace tessaro::condition_storage_test
