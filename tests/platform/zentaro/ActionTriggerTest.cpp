// The real-time library's trigger kinds: the factory lists them with ids and names and makes each;
// each fires at the frames its kind says, once per frame however many passes, and a disarmed
// trigger never informs its listener; the counter's option is stored, and a malformed stored
// option leaves the trigger as it was.
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CThermo.h"
#include "platform/zentaro/ActionTriggerImpl.h"
#include "platform/zentaro/ActionTriggerListener.h"
#include "platform/zentaro/RealtimeFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaro {
namespace {

// Records every firing as "<id> <value>" and every error as "error <message>".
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

CRefcountPtr<ActionTrigger> Make(const char* id)
{
    int index = -1;
    const ActionTriggerFactory* factory =
        RealtimeFactory::Instance().FindTriggerFactoryByTriggerId(id, index);
    return factory ? factory->Create(index, false) : CRefcountPtr<ActionTrigger>();
}

// Runs frames through every pass (0, 1, 2); `marked` says which frames carry the marker flag.
void RunFrames(ActionTrigger& trigger, const std::vector<bool>& marked)
{
    for (bool mark : marked) {
        CThermoPtr frame = CThermo::Create(4, 3);
        frame->SetFlags(mark ? CThermo::FlagMarker : 0);
        for (int pass = 0; pass < 3; ++pass)
            trigger.ProcessFrame(pass, frame.Get());
    }
}

TEST(RealtimeTriggerFactory, ListsItsKindsWithIdsAndNamesAndMakesEach)
{
    const std::vector<const ActionTriggerFactory*> factories =
        RealtimeFactory::Instance().GetTriggerFactories();
    ASSERT_EQ(factories.size(), 1u);
    const ActionTriggerFactory& factory = *factories[0];
    struct Kind
    {
        const char* id;
        const char* name;
        bool options;
    };
    const Kind kinds[] = {{"Instant", "Immediately", false},
                          {"Counter", "After a number of frames", true},
                          {"ImageHeader", "Marked frame", false},
                          {"External", "External signal", false}};
    ASSERT_EQ(factory.GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(factory.GetTriggerId(i), kinds[i].id);
        EXPECT_EQ(factory.GetDisplayName(i, true), kinds[i].name);
        EXPECT_FALSE(factory.IsExcluded(i, ActionTriggerFactory::ExcludedFromRecorders));
        for (bool start : {true, false}) {
            const CRefcountPtr<ActionTrigger> trigger = factory.Create(i, start);
            ASSERT_TRUE(trigger) << kinds[i].id;
            EXPECT_EQ(trigger->GetId(), kinds[i].id);
            EXPECT_EQ(trigger->HasOptions(), kinds[i].options) << kinds[i].id;
            EXPECT_FALSE(trigger->IsActive()) << kinds[i].id << " is made disarmed";
        }
        int index = -1;
        EXPECT_EQ(RealtimeFactory::Instance().FindTriggerFactoryByTriggerId(kinds[i].id, index), &factory);
        EXPECT_EQ(index, i);
    }
    EXPECT_FALSE(factory.Create(4, true));
    EXPECT_FALSE(factory.Create(-1, true));
    EXPECT_EQ(factory.GetTriggerId(4), "");
    EXPECT_EQ(factory.GetDisplayName(-1, false), "");
    int index = 7;
    EXPECT_EQ(RealtimeFactory::Instance().FindTriggerFactoryByTriggerId("Condition:Hot", index), nullptr);
    EXPECT_EQ(index, 7);
}

TEST(RealtimeTriggerFactory, EachKindFiresAtItsFramesOncePerFrame)
{
    struct Case
    {
        const char* id;
        int counterFrames; // 0: the default
        std::vector<bool> marked;
        int firings;
    };
    const Case cases[] = {
        {"Instant", 0, {false, false, false}, 1},
        {"Counter", 3, {false, false}, 0},
        {"Counter", 3, {false, false, false, false, false}, 1},
        {"ImageHeader", 0, {false, true, false, true, true}, 3},
        {"ImageHeader", 0, {false, false}, 0},
        {"External", 0, {false, false}, 0},
    };
    for (const Case& c : cases) {
        const CRefcountPtr<ActionTrigger> trigger = Make(c.id);
        ASSERT_TRUE(trigger) << c.id;
        if (c.counterFrames > 0) {
            CIStreamText in;
            in.OpenFromString(CString("calvetro-stream 1 frames i ") +
                              CString(std::to_string(c.counterFrames)));
            trigger->SerializeSettings(in);
        }
        RecordingListener listener;
        trigger->AlterListener(&listener);
        trigger->Activate(42);
        RunFrames(*trigger, c.marked);
        EXPECT_EQ(int(listener.log.size()), c.firings) << c.id << " over " << c.marked.size() << " frames";
        for (const std::string& entry : listener.log)
            EXPECT_EQ(entry, std::string(c.id) + " 42");
    }
}

TEST(RealtimeTriggerFactory, ArmingAgainStartsOverAndADisarmedTriggerNeverInforms)
{
    RecordingListener listener;
    const CRefcountPtr<ActionTrigger> instant = Make("Instant");
    instant->AlterListener(&listener);
    RunFrames(*instant, {false});
    instant->OnTrigger(1);
    instant->OnTriggerError("lost");
    EXPECT_TRUE(listener.log.empty()) << "disarmed";
    instant->Activate(5);
    RunFrames(*instant, {false, false});
    instant->Rearm(6);
    instant->ProcessProbedImage(0, nullptr); // a frame without an image
    RunFrames(*instant, {false});
    instant->Deactivate();
    RunFrames(*instant, {false});
    EXPECT_EQ(listener.log, (std::vector<std::string>{"Instant 5", "Instant 6"}));

    RecordingListener external;
    const CRefcountPtr<ActionTrigger> signal = Make("External");
    signal->AlterListener(&external);
    RealtimeTriggerFactory::RaiseExternalTrigger(); // before arming: not its signal
    signal->Activate(9);
    RunFrames(*signal, {false});
    RealtimeTriggerFactory::RaiseExternalTrigger();
    RealtimeTriggerFactory::RaiseExternalTrigger();
    RunFrames(*signal, {false, false});
    EXPECT_EQ(external.log, (std::vector<std::string>{"External 9"}));
    signal->OnTriggerError("the line is down");
    EXPECT_EQ(external.log.back(), "error the line is down");
}

TEST(RealtimeTriggerFactory, TheCounterKeepsItsFramesAndRefusesMalformedSettings)
{
    const CRefcountPtr<ActionTrigger> counter = Make("Counter");
    EXPECT_EQ(counter->GetDisplayName(), "After 100 frames");
    {
        CIStreamText in;
        in.OpenFromString("calvetro-stream 1 other s \"x\" frames i 12");
        counter->SerializeSettings(in);
    }
    EXPECT_EQ(counter->GetDisplayName(), "After 12 frames");
    COStreamText out;
    counter->SerializeSettings(out);
    const CRefcountPtr<ActionTrigger> again = Make("Counter");
    {
        CIStreamText in;
        in.OpenFromString(out.GetString());
        again->SerializeSettings(in);
    }
    EXPECT_EQ(again->GetDisplayName(), "After 12 frames");

    for (const char* bad :
         {"frames i 0", "frames i -3", "frames s \"12\"", "frames i 1000000001", "frames {"}) {
        CIStreamText in;
        in.OpenFromString(CString("calvetro-stream 1 ") + bad);
        EXPECT_THROW(counter->SerializeSettings(in), CFormatException) << bad;
        EXPECT_EQ(counter->GetDisplayName(), "After 12 frames") << bad;
    }
}

} // namespace
} // namespace tessaro
