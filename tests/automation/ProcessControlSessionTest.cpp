/*
 * Exercises a process control session from outside, through stub conditions, measurements and
 * routines that report fixed values, so that a test controls each input. The fixture owns the
 * history owner, the log and the callback results, and hands them to the session as one access
 * record. Tests fill the session's sets, ask for the measurement history, and then compare its
 * past time, its identity, the recorded log entries and the number of rate queries. Others use the
 * session's surrounding to look up names, collect users of a condition and send change
 * notifications, which a recording listener stores in order. Settings and owner outlive the
 * sessions, so histories made for one project name stay available to later sessions in the same
 * test.
 */
#include "automation/ProcessControlSession.h"

#include "acquisition/LiveTestSupport.h"
#include "app/SystemLog.h"
#include "app/SystemLogOutput.h"
#include "automation/ThermoProbeMeasurementCache.h"
#include "filters/ThermoDocProbedData.h"
#include "platform/norvaly/NorvalyAutomationCache.h"
#include "platform/zentaro/ActionConditionCombination.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionMeasurementSet.h"
#include "platform/zentaro/ActionRoutineSet.h"
#include "platform/zentaro/DecoratedActionCondition.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace tessaro;

namespace {

// A condition that looks back `shift` seconds.
class ShiftedCondition final : public ActionCondition
{
public:
    ShiftedCondition(const CString& name, double shift) : m_shift(shift) { SetName(name); }
    CString GetTypeId() const override { return "shifted"; }
    double GetMaxPastMeasurementTime() const override { return m_shift; }
    // The result is a constant because the tests use this condition for its name and its look-back
    // time, not for its state.
    int Evaluate(const ActionConditionContext&) override { return 0; }

private:
    double m_shift;
};

// A measurement of user `name` that looks back `shift` seconds.
class ShiftedMeasurement final : public ActionMeasurement
{
public:
    ShiftedMeasurement(const CString& name, const CString& source, double shift)
        : m_name(name), m_source(source), m_shift(shift)
    {}
    CString GetName() const override { return m_name; }
    CString GetSource() const override { return m_source; }
    // Reports failure and leaves the output value unwritten; the tests need the name, the source
    // and the look-back time, but no measured value.
    bool Measure(int, ProbedThermoImage*, double, double&) override { return false; }
    double GetMaxPastMeasurementTime() const override { return m_shift; }

private:
    CString m_name;
    CString m_source;
    double m_shift;
};

// A routine that counts its activations.
class CountingRoutine final : public ActionRoutine
{
public:
    CString GetTypeId() const override { return "counting"; }
    CString GetTypeDisplayName() const override { return "Counting"; }
    int GetTraits() const override { return 0; }
    CString GetDescription() const override { return "counts"; }
    void SetTriggerCondition(const CString& name) override { m_trigger = name; }
    CString TriggerCondition() const override { return m_trigger; }
    // Counts calls and ignores the input and output argument, so a default-constructed ActionIO is
    // enough to trigger it.
    void Activate(const ActionIO&) override { ++activations; }
    void Deactivate() override {}
    CString GetPersistID() const override { return "counting"; }

    int activations = 0;

protected:
    void SaveImpl(IOStream&) const override {}
    bool LoadImpl(IIStream&, const CString&) override { return false; }

private:
    CString m_trigger;
};

// One recorded log message. The kind is kept beside the text so that a test can tell a warning
// from the information lines that follow it.
struct LogEntry
{
    int kind;
    CString text;
};

// Log output that keeps messages in arrival order instead of showing them. Both time arguments are
// dropped, which leaves entries that can be compared exactly from run to run.
class RecordingLogOutput final : public SystemLogOutput
{
public:
    void MessageOutput(int kind, const CString& text, const CDateTime&, const CDateTime&) override
    {
        entries.push_back({kind, text});
    }
    void ShowUp() override {}
    void ClearOutput() override {}
    void SetColor(std::uint32_t, std::uint32_t) override {}

    std::vector<LogEntry> entries;
};

// A session over a history owner whose caches hold 100 records, with the project name, the
// live processing rate and the event log in the test's hands.
class ProcessControlSessionTest : public ::testing::Test
{
protected:
    // The body runs after all members are constructed, so the output is complete when the log
    // receives its address.
    ProcessControlSessionTest() { log.SetOutput(&output); }
    // Members are destroyed in reverse order of declaration, so the output goes before the log.
    // Detaching it here keeps the log from holding a pointer to a destroyed output while it shuts
    // down.
    ~ProcessControlSessionTest() override { log.SetOutput(nullptr); }

    // Builds the record a session uses to reach its surroundings. It holds pointers to fixture
    // members and lambdas that capture the fixture, so a session made from it must not outlive the
    // running test.
    ProcessControlSession::CacheAccess Access()
    {
        ProcessControlSession::CacheAccess access;
        access.owner = &owner;
        // The name is read at each call, not when the record is built, so a test can switch
        // projects by assigning the member.
        access.projectName = [this] { return project; };
        // Each query is counted before the rate is returned. Tests use the count to see whether a
        // capacity check took place, even when the check logged nothing.
        access.processingFps = [this] {
            ++fpsAsked;
            return fps;
        };
        access.log = &log;
        return access;
    }
    CRefcountPtr<ProcessControlSession> NewSession() { return new ProcessControlSession(Access()); }

    // Gives the session one condition named Hot and one measurement named Out1 with source
    // Sp1.max; later lookups rely on these names. A failed ASSERT returns from this helper alone,
    // so the calling test would carry on.
    static void AddShifts(ProcessControlSession& session, double conditionShift, double measurementShift)
    {
        session.GetConditionSet()->Add(new ShiftedCondition("Hot", conditionShift));
        ASSERT_TRUE(
            session.GetMeasurementSet()->Add(new ShiftedMeasurement("Out1", "Sp1.max", measurementShift)));
    }
    // Turns the out parameter into a return value. The pointer starts as null, and the returned
    // reference keeps the history alive for as long as the caller holds it.
    static CRefcountPtr<NorvalyAutomationCache> CacheOf(ProcessControlSession& session)
    {
        CRefcountPtr<NorvalyAutomationCache> cache;
        session.GetMeasurementCache(cache);
        return cache;
    }

    // Limits histories to 100 records. It is declared before the owner, so the setting is in place
    // when the owner is constructed.
    test::LiveSettings settings{"[ProcessControl]\nMeasurementCacheMaxBufferSize=100\n"};
    ThermoProbeMeasurementCache owner;
    QTemporaryDir logFolder;
    // Needs the path of the temporary folder, so it must stay declared after logFolder.
    SystemLog log{0, logFolder.path()};
    RecordingLogOutput output;
    CString project = "project1";
    // Zero stands for no live supply, in which case no capacity check is made. Tests that want the
    // check set a positive rate before they ask for the history.
    double fps = 0.0;
    int fpsAsked = 0;
};

// An alarm output page that uses one condition by name and follows its renames.
class RecordingSurroundingSink final : public ActionFunctionSurroundingEventSink
{
public:
    void OnQueryFunctionUsers(ActionFunctionSurrounding*, ActionFunctionUsersRequest& request) override
    {
        // The names are compared without regard to case, so the initial "hot" matches a request
        // for the condition Hot.
        if (IsSameActionFunction(request.name, used))
            request.users.push_back("Alarm output 'Siren'");
    }
    void OnFunctionChanged(ActionFunctionSurrounding*, ActionFunction* function) override
    {
        events.push_back("changed " + function->GetName());
    }
    void OnFunctionDeleted(ActionFunctionSurrounding*, const CString& name) override
    {
        events.push_back("deleted " + name);
    }
    void OnFunctionRenamed(ActionFunctionSurrounding*, const std::pair<CString, CString>& names) override
    {
        // Records the names as the notifier spelled them, before the own reference is changed; a
        // rename of a condition that is not used here is recorded too.
        events.push_back("renamed " + names.first + " " + names.second);
        if (IsSameActionFunction(used, names.first))
            used = names.second;
    }
    void OnFunctionListChanged(ActionFunctionSurrounding*) override { events.push_back("list"); }

    CString used = "hot";
    std::vector<CString> events;
};

TEST_F(ProcessControlSessionTest, TheCacheKeepsTheLongestTimeShiftOfConditionsAndMeasurementsWithTheMargin)
{
    struct Case
    {
        double conditionShift;
        double measurementShift;
        const char* project;
        double pastTime;
    };
    // The larger shift wins whichever side it comes from, and a tenth is added: max(10, 30) * 1.1
    // = 33 and max(10, 0) * 1.1 = 11. Without shifts the margin adds nothing, so the past time
    // stays 0.
    const Case cases[] = {
        {10.0, 30.0, "shiftA", 33.0},
        {30.0, 10.0, "shiftB", 33.0},
        {10.0, 0.0, "shiftC", 11.0},
        {0.0, 0.0, "shiftD", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        // The owner survives the loop and keeps one history per project, so each case needs a name
        // of its own. With a shared name a case would meet the history of the case before it.
        project = c.project;
        const CRefcountPtr<ProcessControlSession> session = NewSession();
        AddShifts(*session, c.conditionShift, c.measurementShift);
        const CRefcountPtr<NorvalyAutomationCache> cache = CacheOf(*session);
        ASSERT_NE(cache, nullptr);
        // Compared with a tolerance because a tenth has no exact binary form, so the product may
        // differ from 33 in its last digits.
        EXPECT_NEAR(cache->GetPastTime(), c.pastTime, 1e-9);
    }
}

TEST_F(ProcessControlSessionTest, ATooSmallHistoryIsReportedOnceWithTheCountsAndTheSettingsKey)
{
    fps = 10.0;
    const CRefcountPtr<ProcessControlSession> session = NewSession();
    AddShifts(*session, 10.0, 30.0);
    const CRefcountPtr<NorvalyAutomationCache> cache = CacheOf(*session);
    ASSERT_NE(cache, nullptr);
    int needed = 0;
    // The history must reach back 33 s, which at 10 frames per second takes about 330 records
    // against the 100 allowed. The exact count is taken from the history itself, so the expected
    // message below follows its rounding. This direct call does not raise fpsAsked.
    ASSERT_FALSE(cache->IsEnoughCapacity(fps, &needed));

    ASSERT_EQ(output.entries.size(), 3u);
    EXPECT_EQ(output.entries[0].kind, SystemLog::kindWarning);
    EXPECT_EQ(output.entries[0].text,
              CString("Measurement history capacity is not big enough to keep data for "
                      "the time shifts used in this project."));
    EXPECT_EQ(output.entries[1].kind, SystemLog::kindInformation);
    EXPECT_EQ(output.entries[1].text,
              FormatString("Current maximum record count is 100 and %d records are needed.", needed));
    EXPECT_EQ(output.entries[2].kind, SystemLog::kindInformation);
    EXPECT_EQ(output.entries[2].text,
              CString("Please use shorter time shifts or increase history capacity in the "
                      "application ini file (MeasurementCacheMaxBufferSize)."));
    EXPECT_EQ(fpsAsked, 1);

    // A second request hands out the same history without checking again.
    EXPECT_EQ(CacheOf(*session), cache);
    EXPECT_EQ(fpsAsked, 1);
    EXPECT_EQ(output.entries.size(), 3u);
    // The history keeps its configured size: automation goes on.
    EXPECT_EQ(cache->GetMaxRecords(), 100);
}

TEST_F(ProcessControlSessionTest, NoCapacityEntriesWithoutALiveSupplyOrWithEnoughRecords)
{
    struct Case
    {
        double fps;
        const char* project;
    };
    // 33 s at 1 frame per second fit into 100 records; without a live supply nothing is checked.
    for (const Case& c : {Case{0.0, "noSupply"}, Case{1.0, "slow"}}) {
        SCOPED_TRACE(c.project);
        fps = c.fps;
        // A separate name per case makes the second session take a new history instead of the one
        // left by the first.
        project = c.project;
        const CRefcountPtr<ProcessControlSession> session = NewSession();
        AddShifts(*session, 10.0, 30.0);
        EXPECT_NE(CacheOf(*session), nullptr);
    }
    EXPECT_TRUE(output.entries.empty());
}

TEST_F(ProcessControlSessionTest, SessionsShareTheHistoryOfTheirProjectOnly)
{
    const CRefcountPtr<ProcessControlSession> first = NewSession();
    const CRefcountPtr<ProcessControlSession> second = NewSession();
    // The project is set both when a session is made and when its history is requested, so the
    // result does not depend on which of the two moments the session reads the name.
    project = "project2";
    const CRefcountPtr<ProcessControlSession> other = NewSession();
    project = "project1";
    const CRefcountPtr<NorvalyAutomationCache> a = CacheOf(*first);
    EXPECT_EQ(CacheOf(*second), a);
    project = "project2";
    EXPECT_NE(CacheOf(*other), a);
}

TEST_F(ProcessControlSessionTest, ASessionWithoutAHistoryOwnerHandsOutNoCache)
{
    const CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
    // Starts with a real history so that the null afterwards proves the session clears the
    // caller's pointer rather than leaving it alone.
    CRefcountPtr<NorvalyAutomationCache> cache(new NorvalyAutomationCache(10));
    session->GetMeasurementCache(cache);
    EXPECT_EQ(cache, nullptr);
}

TEST_F(ProcessControlSessionTest, IsNameFreeNamesTheFunctionThatHoldsTheName)
{
    const CRefcountPtr<ProcessControlSession> session = NewSession();
    AddShifts(*session, 0.0, 0.0);
    CalvetroActionSurrounding& surrounding = session->GetSurrounding();
    struct Case
    {
        const char* name;
        bool free;
        const char* error;
    };
    // Conditions and measurements share one name space, compared without regard to case, and the
    // message quotes the stored spelling: "OUT1" is answered with 'Out1'. "Sp1.max" is free
    // because it is the source of a measurement and not its name.
    const Case cases[] = {
        {"OUT1", false, "Name is already used 'Out1'."},
        {"out1", false, "Name is already used 'Out1'."},
        {"hot", false, "Name is already used 'Hot'."},
        {"Sp1.max", true, "untouched"},
        {"Cold", true, "untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The marker shows that the error text is written on a conflict and left as it was when
        // the name is free.
        CString error = "untouched";
        EXPECT_EQ(surrounding.IsNameFree(c.name, &error), c.free);
        EXPECT_EQ(error, CString(c.error));
        // The error argument may be omitted; the answer must be the same without it.
        EXPECT_EQ(surrounding.IsNameFree(c.name), c.free);
    }
}

TEST_F(ProcessControlSessionTest,
       ClearKeepsTheRoutinesAndFiltersUsersButDropsConditionsMeasurementsAndRunTimeData)
{
    // A positive rate makes each capacity check visible in fpsAsked. At 1 frame per second the 33
    // s fit into 100 records.
    fps = 1.0;
    const CRefcountPtr<ProcessControlSession> session = NewSession();
    AddShifts(*session, 10.0, 30.0);
    const CRefcountPtr<CountingRoutine> routine(new CountingRoutine());
    ASSERT_TRUE(session->GetRoutineSet()->Add(routine));
    // The address of this local serves as the user's key; its value has no meaning.
    int streamer = 0;
    session->AddFilteredImageUser(&streamer);
    // Empty on purpose: the test looks at how many entries each of the two user data stores holds,
    // not at their content.
    struct Fitter final : IUserData
    {};
    session->GetUserData().SetData("a", std::make_shared<Fitter>());
    session->GetUserData2().SetData("subtraction", std::make_shared<Fitter>());
    const CRefcountPtr<NorvalyAutomationCache> cache = CacheOf(*session);
    // Holding references to the old buffers keeps their memory in use, so a buffer made after
    // Clear cannot get the same address and the inequality checks below stay meaningful.
    const CRefcountPtr<ThermoDocProbeTempBuffer> buffer = session->GetProbeTempBuffer();
    const CRefcountPtr<ThermoDocProbeTempBuffer> pythonBuffer = session->GetPythonProbeTempBuffer();
    ActionConditionSet* conditions = session->GetConditionSet();
    ASSERT_EQ(fpsAsked, 1);

    session->Clear();

    EXPECT_EQ(session->GetRoutineSet()->Count(), 1);
    EXPECT_EQ(session->GetRoutineSet()->GetRoutine(0), routine.Get());
    // The set object stays and is emptied in place, so a pointer to it taken before Clear remains
    // usable.
    EXPECT_EQ(session->GetConditionSet(), conditions);
    EXPECT_EQ(conditions->Count(), 0);
    EXPECT_EQ(session->GetMeasurementSet()->Count(), 0);
    EXPECT_TRUE(session->HasFilteredImageUsers());
    EXPECT_EQ(session->GetUserData().GetCount(), 0u);
    EXPECT_EQ(session->GetUserData2().GetCount(), 0u);
    EXPECT_NE(session->GetProbeTempBuffer(), buffer);
    EXPECT_NE(session->GetPythonProbeTempBuffer(), pythonBuffer);
    // The history is taken (and checked) again by the reused session; the project's history
    // itself lives on in its owner.
    EXPECT_EQ(CacheOf(*session), cache);
    // The rate is asked for again although no conditions or measurements are left to contribute a
    // shift.
    EXPECT_EQ(fpsAsked, 2);
    // The kept routines still activate.
    session->GetRoutineSet()->Activate(ActionIO());
    EXPECT_EQ(routine->activations, 1);
}

TEST_F(ProcessControlSessionTest, FilteredImageUsersAreASetAndAnUnknownKeyRemovesNothing)
{
    const CRefcountPtr<ProcessControlSession> session = NewSession();
    int a = 0;
    int b = 0;
    int unknown = 0;
    EXPECT_FALSE(session->HasFilteredImageUsers());
    session->AddFilteredImageUser(&a);
    session->AddFilteredImageUser(&a);
    session->AddFilteredImageUser(&b);
    // The return value is the number of keys removed. Adding the first key twice stores it once,
    // so one removal returns 1 and the next returns 0, while the second key still counts as a
    // user.
    EXPECT_EQ(session->RemoveFilteredImageUser(&unknown), 0);
    EXPECT_EQ(session->RemoveFilteredImageUser(&a), 1);
    EXPECT_EQ(session->RemoveFilteredImageUser(&a), 0);
    EXPECT_TRUE(session->HasFilteredImageUsers());
    EXPECT_EQ(session->RemoveFilteredImageUser(&b), 1);
    EXPECT_FALSE(session->HasFilteredImageUsers());
}

TEST_F(ProcessControlSessionTest, ProbeTempBuffersAreMadeOnceEach)
{
    const CRefcountPtr<ProcessControlSession> session = NewSession();
    const CRefcountPtr<ThermoDocProbeTempBuffer> buffer = session->GetProbeTempBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(session->GetProbeTempBuffer(), buffer);
    const CRefcountPtr<ThermoDocProbeTempBuffer> python = session->GetPythonProbeTempBuffer();
    // The two buffers are separate objects, and each getter keeps returning its own.
    EXPECT_NE(python, buffer);
    EXPECT_EQ(session->GetPythonProbeTempBuffer(), python);
}

TEST_F(ProcessControlSessionTest, UsersOfAConditionComeFromTheListenersAndTheCombinationsThatReadIt)
{
    const CRefcountPtr<ProcessControlSession> session = NewSession();
    ActionConditionSet& conditions = *session->GetConditionSet();
    conditions.Add(new ShiftedCondition("Hot", 0.0));
    conditions.Add(new ShiftedCondition("Cold", 0.0));
    const CRefcountPtr<ActionConditionCombination> both(new ActionConditionCombination());
    both->SetName("Both");
    both->SetCombination(ActionConditionCombination::Operator::And, {"Hot", "Cold"});
    conditions.Add(both);
    // A combination whose changes are delayed reads its operands through the decoration.
    const CRefcountPtr<ActionConditionCombination> notCold(new ActionConditionCombination());
    notCold->SetName("NotCold");
    notCold->SetCombination(ActionConditionCombination::Operator::Not, {"Cold"});
    // The set receives the decoration while the test keeps the inner combination, so its operands
    // can be checked directly after a rename.
    conditions.Add(new DecoratedActionCondition(notCold, 1.0, 1.0));
    CalvetroActionSurrounding& surrounding = session->GetSurrounding();
    RecordingSurroundingSink sink;
    surrounding.AddSink(sink);

    struct Case
    {
        const char* name;
        bool found;
        std::vector<CString> users;
    };
    // Listeners are listed before the conditions, and those follow in the order they were added.
    // "hot" is used by the sink and by Both; "COLD" is read by Both and, through the decoration,
    // by NotCold. Nothing reads Both, so the search returns false and leaves an empty list.
    const Case cases[] = {
        {"hot", true, {"Alarm output 'Siren'", "Condition 'Both'"}},
        {"COLD", true, {"Condition 'Both'", "Condition 'NotCold'"}},
        {"Both", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The caller's list is replaced, not extended.
        std::vector<CString> users{"stale"};
        EXPECT_EQ(surrounding.FindFunctionUsers(c.name, &users), c.found);
        EXPECT_EQ(users, c.users);
    }

    // Combinations refer to their operands by name, so a rename has to rewrite those names. The
    // old name matches without regard to case: "HOT" replaces the operand "Hot".
    surrounding.NotifyFunctionRenamed("HOT", "Warm");
    EXPECT_EQ(both->GetOperands(), (std::vector<CString>{"Warm", "Cold"}));
    surrounding.NotifyFunctionRenamed("Cold", "Freezing");
    EXPECT_EQ(both->GetOperands(), (std::vector<CString>{"Warm", "Freezing"}));
    EXPECT_EQ(notCold->GetOperands(), std::vector<CString>{"Freezing"});
    // After the rename nothing refers to the old name. The list may be null when only the yes or
    // no answer is wanted.
    EXPECT_FALSE(surrounding.FindFunctionUsers("Hot", nullptr));
    std::vector<CString> users;
    // The sink is found under the new name because it updated its own reference when the rename
    // reached it.
    EXPECT_TRUE(surrounding.FindFunctionUsers("warm", &users));
    EXPECT_EQ(users, (std::vector<CString>{"Alarm output 'Siren'", "Condition 'Both'"}));

    surrounding.NotifyFunctionDeleted("Freezing");
    surrounding.NotifyFunctionChanged(both);
    surrounding.NotifyFunctionListChanged();
    EXPECT_EQ(sink.events, (std::vector<CString>{"renamed HOT Warm", "renamed Cold Freezing",
                                                 "deleted Freezing", "changed Both", "list"}));
    // The sink is declared after the session and is therefore destroyed first, so it must be
    // unregistered before the scope ends.
    surrounding.RemoveSink(sink);
}

TEST_F(ProcessControlSessionTest, TheSurroundingFindsConditionsAndCountsOnItsSession)
{
    const CRefcountPtr<ProcessControlSession> session = NewSession();
    AddShifts(*session, 0.0, 0.0);
    CalvetroActionSurrounding& surrounding = session->GetSurrounding();
    ActionFunction* hot = surrounding.FindFunction("HOT");
    ASSERT_NE(hot, nullptr);
    EXPECT_EQ(hot->GetName(), CString("Hot"));
    // Measurements are no engine functions.
    EXPECT_EQ(surrounding.FindFunction("Out1"), nullptr);
    std::vector<CRefcountPtr<ActionFunction>> all;
    surrounding.GetAllFunctions(all);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].Get(), hot);
    all.clear();
    EXPECT_NE(surrounding.GetGlobalParameters(), nullptr);

    // Counts are compared with this starting value rather than with a fixed number, since the test
    // does not depend on how many references the session has at this point.
    const long before = session->GetRefCount();
    {
        // A reference to the surrounding counts on the session, so whoever holds the surrounding
        // keeps the whole session alive. Leaving the block gives that reference back.
        const CRefcountPtr<ActionFunctionSurrounding> held(&surrounding);
        EXPECT_EQ(session->GetRefCount(), before + 1);
    }
    EXPECT_EQ(session->GetRefCount(), before);
}

} // namespace
