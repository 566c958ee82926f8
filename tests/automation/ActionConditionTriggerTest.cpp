// Condition triggers: their ids ("Condition:" and the name) are made, parsed and matched against a
// function by the whole id; an armed trigger fires when the condition monitor reports its
// condition, a disarmed one never; the factory lists the visible conditions of its session in set
// order.
#include "automation/ActionConditionTrigger.h"
#include "automation/ActionFunctionMonitor.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionTriggerListener.h"
#include "platform/zentaro/RealtimeFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaro::condition_trigger_test {
namespace {

// Writes each notification as one string, the trigger's id and the value or an error text, so that
// a whole sequence can be compared at once, including its order and anything unexpected.
class RecordingListener final : public ActionTriggerListener
{
public:
    void OnTrigger(ActionTrigger* trigger, long value) override
    {
        log.push_back(trigger->GetId().str() + " " + std::to_string(value));
    }
    void OnTriggerError(ActionTrigger*, const CString& message) override
    {
        log.push_back("error " + message.str());
    }

    std::vector<std::string> log;
};

// Parsing needs the exact prefix at the start, in its exact case; what follows is the name and may
// be empty. On failure the name passed in must stay as it was.
TEST(ActionConditionTrigger, IdsAreMadeParsedAndMatchedWhole)
{
    EXPECT_EQ(MakeConditionTriggerId("Oven hot"), "Condition:Oven hot");
    struct Parse
    {
        const char* id;
        bool parsed;
        const char* name; // the name afterwards ("kept" when not parsed)
    };
    const Parse parses[] = {
        {"Condition:Oven hot", true, "Oven hot"},
        {"Condition:", true, ""},
        {"Condition", false, "kept"},
        {"condition:Oven", false, "kept"},
        {"xCondition:Oven", false, "kept"},
        {"", false, "kept"},
    };
    for (const Parse& p : parses) {
        // A recognisable value set anew for each row, which shows whether a failed parse wrote to
        // it.
        CString name = "kept";
        EXPECT_EQ(ParseConditionTriggerId(p.id, name), p.parsed) << p.id;
        EXPECT_EQ(name, p.name) << p.id;
    }

    const CRefcountPtr<ActionTrigger> trigger(new ActionConditionTrigger("Oven hot", 1));
    EXPECT_EQ(trigger->GetId(), "Condition:Oven hot");
    EXPECT_EQ(trigger->GetDisplayName(), ConditionTriggerName("Oven hot"));
    EXPECT_FALSE(trigger->HasOptions());
    struct Match
    {
        const char* name;
        bool matches;
    };
    // Matching a trigger to a function is strict about case, parts of a name and trailing spaces.
    // That differs from firing, where the monitor's names are compared without case.
    const Match matches[] = {{"Oven hot", true}, {"hot", false}, {"oven hot", false}, {"Oven hot ", false}};
    for (const Match& m : matches)
        EXPECT_EQ(IsConditionTriggerFor(trigger.Get(), m.name), m.matches) << m.name;
    EXPECT_FALSE(IsConditionTriggerFor(nullptr, "Oven hot"));
}

// The kind of condition is incidental, since these tests use nothing of it but the name; it has to
// be one the factory can create.
CRefcountPtr<ActionCondition> NamedCondition(const char* name)
{
    CRefcountPtr<ActionCondition> condition =
        RealtimeFactory::Instance().GetActionConditionFactory().Create("time_pulse");
    condition->SetName(name);
    return condition;
}

TEST(ActionConditionTrigger, FiresWhileArmedWhenTheMonitorReportsItsCondition)
{
    ActionFunctionMonitor& monitor = ProcessControlMode::Instance().GetConditionMonitor();
    // The monitor belongs to the whole process and may have other listeners, so the counts are
    // compared with this starting value and not with zero.
    const std::size_t listeners = monitor.GetEventSource().GetSinkCount();
    RecordingListener listener;
    {
        const CRefcountPtr<ActionConditionTrigger> trigger(new ActionConditionTrigger("Oven hot", 0));
        EXPECT_EQ(monitor.GetEventSource().GetSinkCount(), listeners + 1) << "it listens from the start";
        trigger->AlterListener(&listener);
        // "arm N", "rearm N", "disarm", "frame" or the name of a condition the monitor reports.
        const char* const steps[] = {
            "Oven hot",          // disarmed
            "arm 4",    "frame", // frames do not fire it
            "OVEN HOT",          // names compare without case
            "Oven",     "hot",   "Oven hot 2", "rearm 5", "Oven hot", "disarm", "Oven hot",
        };
        // A prefix test decides each step, and "rearm 5" does not begin with "arm ", so the two
        // cannot be confused. The first "Oven hot" is ignored as the trigger is not armed. "OVEN
        // HOT" fires with the value 4, the three names that match in part do not fire, "Oven hot"
        // after the rearming fires with 5, and the last one comes after the disarming.
        for (const std::string step : steps) {
            if (step.rfind("arm ", 0) == 0)
                trigger->Activate(std::stol(step.substr(4)));
            else if (step.rfind("rearm ", 0) == 0)
                trigger->Rearm(std::stol(step.substr(6)));
            else if (step == "disarm")
                trigger->Deactivate();
            else if (step == "frame")
                trigger->ProcessFrame(1, nullptr);
            else
                monitor.OnConditionTriggered(NamedCondition(step.c_str()));
        }
        // A report without a condition must be tolerated and add nothing to the log.
        monitor.OnConditionTriggered(nullptr);
    }
    // The id carries the trigger's own spelling, even though the first firing was reported as
    // "OVEN HOT".
    EXPECT_EQ(listener.log, (std::vector<std::string>{"Condition:Oven hot 4", "Condition:Oven hot 5"}));
    EXPECT_EQ(monitor.GetEventSource().GetSinkCount(), listeners) << "a destroyed trigger stops listening";
}

// The factory's index counts visible conditions only, so it differs from the position in the set:
// with the entries at 0 and 2 hidden, index 0 stands for set position 1 and index 1 for position
// 3.
TEST(ActionConditionTriggerFactory, OffersOneTriggerPerVisibleConditionInSetOrder)
{
    const CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
    for (const char* name : {"Own first", "Oven hot", "Own between", "Door open"})
        session->GetConditionSet()->Add(NamedCondition(name));
    // The program's own functions (names beginning with "#") are never offered.
    session->GetConditionSet()->Get(0)->SetName("#own first");
    session->GetConditionSet()->Get(2)->SetName("#own between");
    const ActionConditionTriggerFactory factory(session);
    ASSERT_EQ(factory.GetCount(), 2);
    struct Kind
    {
        int index;
        const char* id; // empty: out of range
        const char* name;
    };
    const Kind kinds[] = {{0, "Condition:Oven hot", "Oven hot"},
                          {1, "Condition:Door open", "Door open"},
                          {2, "", ""},
                          {-1, "", ""}};
    for (const Kind& k : kinds) {
        EXPECT_EQ(factory.GetTriggerId(k.index), k.id) << k.index;
        EXPECT_FALSE(factory.IsExcluded(k.index, ActionTriggerFactory::ExcludedFromRecorders));
        const CRefcountPtr<ActionTrigger> trigger = factory.Create(k.index, true);
        // An empty id marks the rows out of range, where no trigger is made. They must leave the
        // loop here, before the trigger is dereferenced.
        if (*k.id == '\0') {
            EXPECT_EQ(factory.GetDisplayName(k.index, true), "") << k.index;
            EXPECT_FALSE(trigger) << k.index;
            continue;
        }
        EXPECT_EQ(factory.GetDisplayName(k.index, false), ConditionTriggerName(k.name));
        ASSERT_TRUE(trigger);
        EXPECT_EQ(trigger->GetId(), k.id);
        // Looking up the id leads back to the index it came from.
        EXPECT_EQ(factory.FindTriggerId(k.id), k.index);
    }
    session->GetConditionSet()->Remove("Oven hot");
    EXPECT_EQ(factory.GetTriggerId(0), "Condition:Door open") << "the set as it is now";
    // After the removal the set holds the two hidden conditions and "Door open" at position 2, so
    // this renaming hides the last visible one. The factory follows both changes without being
    // made again.
    session->GetConditionSet()->Get(2)->SetName("#own last");
    EXPECT_EQ(factory.GetCount(), 0) << "only hidden conditions left";
    EXPECT_FALSE(factory.Create(0, false));
    // A factory without a session is allowed and offers nothing.
    EXPECT_EQ(ActionConditionTriggerFactory(nullptr).GetCount(), 0);
}

} // namespace
} // namespace tessaro::condition_trigger_test
