// The real-time library's trigger kinds: the factory lists them with ids and names and makes each
// (no start "Counter"); each fires at the moments its kind says: a start "Instant" inside
// Activate, a stop "Instant" never, "Counter" at the N-th recorded frame, "ImageHeader" at marked
// frames, "External" at an edge of a DAQ input; a disarmed trigger never informs its listener;
// the options are stored, and malformed stored options leave the trigger as it was. Firings on
// another thread reach the user-interface thread by a queued call that holds the trigger.
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CThermo.h"
#include "platform/zentaro/ActionIO.h"
#include "platform/zentaro/ActionTriggerImpl.h"
#include "platform/zentaro/ActionTriggerListener.h"
#include "platform/zentaro/ActionTriggerRelay.h"
#include "platform/zentaro/ExternalTriggerOptionsDialog.h"
#include "platform/zentaro/RealtimeFactory.h"
#include "tests/platform/zentaro/SimulatedDAQSection.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QObject>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tessaro::action_trigger_test {
namespace {

// Records every firing as "<id> <value>" and every error as "error <message>".
class RecordingListener final : public ActionTriggerListener
{
public:
    // The value is the one the trigger was armed with, so the log also tells which arming a firing
    // belongs to.
    void OnTrigger(ActionTrigger* trigger, long value) override
    {
        log.push_back(trigger->GetId().str() + " " + std::to_string(value));
    }
    void OnTriggerError(ActionTrigger*, const CString& message) override
    {
        log.push_back("error " + message.str());
    }

    // Open to the tests because they append where each entry was made, such as " @arm" or " @4".
    std::vector<std::string> log;
};

// Looks the kind up by id and has its factory make it at the index found. The result is null for
// an unknown id, and also for a kind that cannot be made for the requested list, such as a start
// "Counter".
CRefcountPtr<ActionTrigger> Make(const char* id, bool start = false)
{
    int index = -1;
    const ActionTriggerFactory* factory =
        RealtimeFactory::Instance().FindTriggerFactoryByTriggerId(id, index);
    return factory ? factory->Create(index, start) : CRefcountPtr<ActionTrigger>();
}

// Puts the stream header before the keys, so a test writes only the options. SerializeSettings
// reads here because it is given an input stream, and throws CFormatException on malformed
// options.
void Load(ActionTrigger& trigger, const char* keys)
{
    CIStreamText in;
    in.OpenFromString(CString("calvetro-stream 1 ") + keys);
    trigger.SerializeSettings(in);
}

// One processing frame as the recorder hands it: with or without the marker flag, recorded or
// not, and the value of the DAQ input "Door" while it passes (-1: left as it was).
struct Frame
{
    bool marked = false;
    bool recorded = true;
    // Three states: 1 switches the input on, 0 switches it off, and a negative value leaves the
    // device untouched.
    int door = -1;
};

// Passes the frames one by one and marks each new log entry with the index of the frame that
// caused it. The listener must be the one the trigger informs; daq may be null when no input is to
// change. Indexes start at 0 again on every call.
void RunFrames(ActionTrigger& trigger, const std::vector<Frame>& frames, SimulatedDAQDevice* daq,
               RecordingListener& listener)
{
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // The input changes before the frame is processed, so the trigger sees the new value in
        // this same frame.
        if (daq && frames[i].door >= 0)
            daq->SetDigitalInput("Door", frames[i].door != 0);
        CThermoPtr frame = CThermo::Create(4, 3);
        frame->SetFlags(frames[i].marked ? CThermo::FlagMarker : 0);
        // Only entries added during this frame get its index. With one entry already in the log, a
        // firing at frame 4 is entry 1 and becomes "External 42 @4", while entry 0 keeps its mark.
        const std::size_t before = listener.log.size();
        trigger.ProcessFrame(frames[i].recorded ? 1 : 0, frame.Get());
        for (std::size_t j = before; j < listener.log.size(); ++j)
            listener.log[j] += " @" + std::to_string(i);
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
        bool start; // made for the start list
        bool daq;   // reads the DAQ pool
    };
    // The rows stand in the factory's index order, since the loop below uses the row number as the
    // index to ask for.
    const Kind kinds[] = {{"Instant", "Immediately", false, true, false},
                          {"Counter", "After a number of frames", true, false, false},
                          {"ImageHeader", "Marked frame", false, true, false},
                          {"External", "External signal", true, true, true}};
    ASSERT_EQ(factory.GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(factory.GetTriggerId(i), kinds[i].id);
        EXPECT_EQ(factory.GetDisplayName(i, true), kinds[i].name);
        EXPECT_FALSE(factory.IsExcluded(i, ActionTriggerFactory::ExcludedFromRecorders));
        for (bool start : {true, false}) {
            const CRefcountPtr<ActionTrigger> trigger = factory.Create(i, start);
            // A kind that cannot start a recording yields a null pointer, not an exception, so
            // callers have to test the result of Create.
            if (start && !kinds[i].start) {
                EXPECT_FALSE(trigger) << kinds[i].id << " cannot start a recording";
                continue;
            }
            ASSERT_TRUE(trigger) << kinds[i].id;
            EXPECT_EQ(trigger->GetId(), kinds[i].id);
            EXPECT_EQ(trigger->HasOptions(), kinds[i].options) << kinds[i].id;
            EXPECT_EQ(trigger->GetIONeeds().daqPool, kinds[i].daq) << kinds[i].id;
            EXPECT_FALSE(trigger->IsActive()) << kinds[i].id << " is made disarmed";
        }
        // Reset for each kind, so an index left from the previous lookup cannot pass the check.
        int index = -1;
        EXPECT_EQ(RealtimeFactory::Instance().FindTriggerFactoryByTriggerId(kinds[i].id, index), &factory);
        EXPECT_EQ(index, i);
    }
    // Indexes outside 0 to 3 give a null trigger or an empty text instead of failing, on both
    // sides of the range.
    EXPECT_FALSE(factory.Create(4, true));
    EXPECT_FALSE(factory.Create(-1, true));
    EXPECT_EQ(factory.GetTriggerId(4), "");
    EXPECT_EQ(factory.GetDisplayName(-1, false), "");
    // The 7 is only a mark: a lookup that finds nothing must leave the caller's index as it was.
    int index = 7;
    EXPECT_EQ(RealtimeFactory::Instance().FindTriggerFactoryByTriggerId("Condition:Hot", index), nullptr);
    EXPECT_EQ(index, 7);
}

// The order of firings: "@arm" inside Activate, "@<i>" at the i-th frame.
TEST(RealtimeTriggerFactory, EachKindFiresAtItsMoments)
{
    const Frame plain;
    const Frame marked{true, true, -1};
    // Passes 0 as the recorded count: "Counter" must skip such a frame, while "ImageHeader" still
    // fires on an unrecorded frame if it is marked.
    const Frame unrecorded{false, false, -1};
    // These frames move the input for the external trigger. With the default edge, on, on, off,
    // on, on fires only at frame 3, the single change from off to on after the first value is
    // known. With edge 1, off, on, off, off, on, off fires at 2 and 5, where the input turns off;
    // edge 2 takes both directions.
    const Frame on{false, true, 1};
    const Frame off{false, true, 0};
    struct Case
    {
        const char* id;
        bool start;
        const char* options; // keys of the stored options, or null
        std::vector<Frame> frames;
        std::vector<std::string> firings;
    };
    // "Counter" with 3 frames shows the counting: plain, unrecorded, plain, unrecorded, plain,
    // plain counts 1, 1, 2, 2, 3, so it fires at index 4 and stays silent at index 5. It fires
    // once per arming, while "ImageHeader" fires at each marked frame.
    const Case cases[] = {
        {"Instant", true, nullptr, {plain, plain, marked}, {"@arm"}},
        {"Instant", false, nullptr, {plain, marked, plain}, {}},
        {"Counter", false, "frames i 3", {plain, plain}, {}},
        {"Counter", false, "frames i 3", {plain, unrecorded, plain, unrecorded, plain, plain}, {"@4"}},
        {"Counter", false, "frames i 1", {unrecorded, plain, plain}, {"@1"}},
        {"ImageHeader", true, nullptr, {plain, marked, plain, marked, marked}, {"@1", "@3", "@4"}},
        {"ImageHeader", false, nullptr, {unrecorded, {true, false, -1}}, {"@1"}},
        {"ImageHeader", true, nullptr, {plain, plain}, {}},
        // The first frame gives the value the edge is measured from.
        {"External", true, "port s \"Door\"", {on, on, off, on, on}, {"@3"}},
        {"External", true, "port s \"door\" edge i 1", {off, on, off, off, on, off}, {"@2", "@5"}},
        {"External", false, "port s \"Door\" edge i 2", {off, on, off, plain}, {"@1", "@2"}},
        {"External", false, "port s \"Door\"", {off, off, plain}, {}},
    };
    for (const Case& c : cases) {
        const std::string name =
            std::string(c.id) + (c.start ? " start" : " stop") + (c.options ? c.options : "");
        const CRefcountPtr<ActionTrigger> trigger = Make(c.id, c.start);
        ASSERT_TRUE(trigger) << name;
        if (c.options)
            Load(*trigger, c.options);
        // The trigger and the device are made anew for each case, so no input state or count
        // carries over.
        const CRefcountPtr<SimulatedDAQDevice> daq = test::MakeSimulatedDAQ(test::InputsDAQSection);
        ActionIO io;
        io.daqPool = daq.Get();
        trigger->SetIO(io);
        RecordingListener listener;
        // The listener has to be set before Activate, because a start "Instant" fires inside that
        // call and the firing would be lost.
        trigger->AlterListener(&listener);
        // The input is off when the trigger is armed, yet a first frame with the input on does not
        // fire: the starting value comes from the first frame, not from the moment of arming.
        daq->SetDigitalInput("Door", false);
        trigger->Activate(42);
        // Whatever is in the log now was made inside Activate. It must be marked before the frames
        // run, as RunFrames marks only its own entries.
        for (std::string& entry : listener.log)
            entry += " @arm";
        RunFrames(*trigger, c.frames, daq.Get(), listener);
        std::vector<std::string> expected;
        for (const std::string& at : c.firings)
            expected.push_back(std::string(c.id) + " 42 " + at);
        // The whole log is compared, so an extra firing or an unexpected error fails the case as
        // well.
        EXPECT_EQ(listener.log, expected) << name;
    }
}

TEST(RealtimeTriggerFactory, ArmingAgainStartsOverAndADisarmedTriggerNeverInforms)
{
    RecordingListener listener;
    const CRefcountPtr<ActionTrigger> instant = Make("Instant", true);
    instant->AlterListener(&listener);
    // Firings and errors both pass through the trigger's own methods, which drop them while it is
    // not armed, even with a listener set.
    instant->OnTrigger(1);
    instant->OnTriggerError("lost");
    EXPECT_TRUE(listener.log.empty()) << "disarmed";
    instant->Activate(5);
    // Rearm works like a new Activate with a new value: the start "Instant" fires again at once,
    // now with 6.
    instant->Rearm(6);
    instant->Deactivate();
    instant->OnTrigger(7);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"Instant 5", "Instant 6"}));

    RecordingListener counted;
    const CRefcountPtr<ActionTrigger> counter = Make("Counter");
    Load(*counter, "frames i 2");
    counter->AlterListener(&counted);
    counter->Activate(1);
    // Brings the count to 1 of 2, so that a count surviving the Rearm below would be noticed.
    RunFrames(*counter, {Frame{}}, nullptr, counted);
    counter->Rearm(2); // counts from the start again
    // After the Rearm, frames 0 and 1 make the two counted frames, so the firing is at "@1" with
    // value 2. Had the old count been kept it would come at "@0"; the third frame must not fire
    // again.
    RunFrames(*counter, {Frame{}, Frame{}, Frame{}}, nullptr, counted);
    counter->Deactivate();
    counter->ProcessProbedImage(1, nullptr);
    // Two recorded frames would be enough to fire, so the silence comes from the trigger being
    // disarmed.
    RunFrames(*counter, {Frame{}, Frame{}}, nullptr, counted);
    EXPECT_EQ(counted.log, (std::vector<std::string>{"Counter 2 @1"}));
}

TEST(RealtimeTriggerFactory, TheExternalTriggerReportsWhatKeepsItFromReadingItsInputOnce)
{
    const CRefcountPtr<SimulatedDAQDevice> daq = test::MakeSimulatedDAQ(test::InputsDAQSection);
    const Frame on{false, true, 1};
    const Frame off{false, true, 0};
    const Frame plain;

    RecordingListener noPool;
    const CRefcountPtr<ActionTrigger> external = Make("External", true);
    Load(*external, "port s \"Door\"");
    external->AlterListener(&noPool);
    // SetIO was not called, yet Activate itself reports nothing: the error comes with the first
    // frame, and the second frame does not repeat it.
    external->Activate(3);
    RunFrames(*external, {plain, plain}, nullptr, noPool);
    EXPECT_EQ(noPool.log,
              (std::vector<std::string>{"error The external trigger has no DAQ devices to read. @0"}));

    RecordingListener unchosen;
    // Here the pool is given but no port was loaded, which separates the missing choice from the
    // missing devices.
    const CRefcountPtr<ActionTrigger> blank = Make("External", true);
    ActionIO io;
    io.daqPool = daq.Get();
    blank->SetIO(io);
    blank->AlterListener(&unchosen);
    blank->Activate(3);
    RunFrames(*blank, {plain, plain}, daq.Get(), unchosen);
    EXPECT_EQ(unchosen.log, (std::vector<std::string>{"error The external trigger has no input chosen. @0"}));

    // A port the pool does not know: one error until it reads again (the section is the same, so
    // it never does); inputs that are not ready pass the frames over without taking a value.
    RecordingListener unknown;
    const CRefcountPtr<ActionTrigger> gate = Make("External", true);
    Load(*gate, "port s \"Gate\"");
    gate->SetIO(io);
    gate->AlterListener(&unknown);
    gate->Activate(3);
    RunFrames(*gate, {on, off, on}, daq.Get(), unknown);
    ASSERT_EQ(unknown.log.size(), 1u);
    // The log entry is searched, not compared whole: the rule is that the error names the port,
    // whatever the rest of its wording.
    EXPECT_NE(unknown.log[0].find("error "), std::string::npos);
    EXPECT_NE(unknown.log[0].find("Gate"), std::string::npos) << unknown.log[0];

    RecordingListener notReady;
    const CRefcountPtr<ActionTrigger> door = Make("External", true);
    Load(*door, "port s \"Door\"");
    door->SetIO(io);
    door->AlterListener(&notReady);
    daq->SetDigitalInput("Door", false);
    door->Activate(3);
    // Frames that pass while the inputs are not ready leave no firing and no error, even though
    // the input goes from off to on among them.
    daq->SetState(true, DAQDevicePool::StateNotReady);
    RunFrames(*door, {off, on}, daq.Get(), notReady);
    daq->SetState(true, DAQDevicePool::StateReady);
    // The indexes start anew: on at 0 becomes the starting value, off at 1 is no rising edge, and
    // on at 2 fires. A value remembered from before, when the input was off, would have fired at
    // 0.
    RunFrames(*door, {on, off, on}, daq.Get(), notReady);
    EXPECT_EQ(notReady.log, (std::vector<std::string>{"External 3 @2"}))
        << "the first ready frame gives the value; the input was on already then";
}

TEST(RealtimeTriggerFactory, OptionsRoundTripAndMalformedOnesAreRefused)
{
    struct Case
    {
        const char* id;
        // Each text also holds a key named "other", which the reader has to pass over without
        // refusing the rest.
        const char* stored;
        const char* name; // the display name after loading
        std::vector<const char*> malformed;
    };
    // The malformed texts cover numbers out of range, values of the wrong type, a control
    // character in the port name and an unfinished block.
    const Case cases[] = {
        {"Counter",
         "other s \"x\" frames i 12",
         "After 12 frames",
         {"frames i 0", "frames i -3", "frames s \"12\"", "frames i 1000000001", "frames {"}},
        {"External",
         "port s \"Door\" edge i 1 other i 4",
         "Input \"Door\" turns off",
         {"edge i 3", "edge i -1", "port s \"\x01\"", "port i 2", "edge s \"1\""}},
    };
    for (const Case& c : cases) {
        const CRefcountPtr<ActionTrigger> trigger = Make(c.id);
        Load(*trigger, c.stored);
        // The display name is built from the options, so it serves as the view of what was loaded:
        // 12 frames, or port "Door" with edge 1 as "turns off".
        EXPECT_EQ(trigger->GetDisplayName(), c.name);
        COStreamText out;
        // The same method writes when given an output stream, so reading and writing must agree on
        // the keys.
        trigger->SerializeSettings(out);
        // A new trigger starts with the defaults, so the expected name can come only from the
        // stored text.
        const CRefcountPtr<ActionTrigger> again = Make(c.id);
        CIStreamText in;
        in.OpenFromString(out.GetString());
        again->SerializeSettings(in);
        EXPECT_EQ(again->GetDisplayName(), c.name);
        for (const char* bad : c.malformed) {
            EXPECT_THROW(Load(*trigger, bad), CFormatException) << c.id << " " << bad;
            // The earlier good options must survive, so the reader has to check a value before it
            // takes it over.
            EXPECT_EQ(trigger->GetDisplayName(), c.name) << c.id << " " << bad;
        }
    }
    // Without stored options the counter stands at 100 frames, and an external trigger with no
    // port shows just the name of its kind.
    EXPECT_EQ(Make("Counter")->GetDisplayName(), "After 100 frames");
    EXPECT_EQ(Make("External")->GetDisplayName(), "External signal");
}

TEST(ExternalTriggerOptionsDialog, OffersThePoolsDigitalInputsAndRefusesABadChoice)
{
    const CRefcountPtr<SimulatedDAQDevice> daq = test::MakeSimulatedDAQ(test::InputsDAQSection);
    struct Case
    {
        bool pool;
        const char* port;  // stored
        // Null means that the box is left as the dialog filled it.
        const char* typed; // typed in instead (null: as shown)
        std::vector<std::string> items;
        bool accepted;
        const char* fault; // a part of the refusal
    };
    // With a pool the box lists its digital inputs only. A stored port that is not among them,
    // such as "Gate" or the analog "Level", is put first so the user sees it, but OK refuses it.
    // "door" matches "Door" without case and adds no item. Without a pool the name cannot be
    // checked, so any entered name is taken.
    const Case cases[] = {
        {true, "door", nullptr, {"Door"}, true, ""},
        {true, "", nullptr, {"Door"}, true, ""},
        {true, "Gate", nullptr, {"Gate", "Door"}, false, "no digital input named \"Gate\""},
        {true, "Level", nullptr, {"Level", "Door"}, false, "no digital input"}, // analog
        {false, "Gate", nullptr, {}, true, ""},
        {false, "", nullptr, {}, false, "Choose the digital input"},
        {false, "", "  Light barrier ", {}, true, ""},
    };
    for (const Case& c : cases) {
        ExternalTriggerSettings settings;
        settings.port = c.port;
        // The edge is not the default one, so its return after OK shows that the dialog keeps a
        // setting the test does not touch.
        settings.edge = ExternalTriggerSettings::EdgeEither;
        ExternalTriggerOptionsDialog dialog(settings, c.pool ? daq.Get() : nullptr, nullptr);
        std::vector<std::string> items;
        for (int i = 0; i < dialog.PortBox()->count(); ++i)
            items.push_back(dialog.PortBox()->itemText(i).toStdString());
        EXPECT_EQ(items, c.items) << c.port;
        EXPECT_EQ(dialog.PortBox()->isEditable(), !c.pool);
        // Text can be typed only into an editable box, so this applies to cases without a pool.
        if (c.typed)
            dialog.PortBox()->setEditText(c.typed);
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.port;
        EXPECT_NE(dialog.ErrorLabel()->text().toStdString().find(c.fault), std::string::npos)
            << c.port << ": " << dialog.ErrorLabel()->text().toStdString();
        if (c.accepted) {
            EXPECT_EQ(dialog.GetSettings().edge, ExternalTriggerSettings::EdgeEither);
            // The expected port has three sources: typed text with its outer blanks removed, the
            // pool's own spelling "Door" even when "door" was stored, or the stored name unchanged
            // when there is no pool.
            EXPECT_EQ(dialog.GetSettings().port.str(),
                      c.typed ? "Light barrier" : (c.pool ? "Door" : c.port));
        }
    }
}

// A trigger whose destruction is seen, fired by hand.
class WatchedTrigger final : public ActionTriggerImpl
{
public:
    // The flag is held by reference and written in the destructor, so it must outlive every
    // reference to the trigger, including one held by a queued call.
    explicit WatchedTrigger(bool& destroyed) : m_destroyed(destroyed) {}
    ~WatchedTrigger() override { m_destroyed = true; }
    CString GetId() const override { return "Watched"; }
    CString GetDisplayName() const override { return "Watched"; }
    // Fires on every call with the value given to Activate and ignores both arguments, so a null
    // frame is fine here.
    void ProcessFrame(int, CThermo*) override { OnTrigger(GetValue()); }

private:
    bool& m_destroyed;
};

TEST(ActionTriggerRelay, BringsFiringsToTheUserInterfaceThreadHoldingTheTrigger)
{
    struct Case
    {
        bool otherThread;
        bool contextGoes; // the context object is destroyed before the queued call's turn
        std::vector<std::string> handled;
    };
    const Case cases[] = {
        {false, false, {"Watched 8", "error late"}},
        {true, false, {"Watched 8", "error late"}},
        {true, true, {}},
    };
    for (const Case& c : cases) {
        // Declared before the context and the relay, so it is still there when a queued call lets
        // go of the trigger.
        bool destroyed = false;
        std::vector<std::string> handled;
        // Each firing is combined into the flag, so a single one handled on the wrong thread
        // leaves it false. When the context goes no handler runs and it stays true.
        bool uiThread = true;
        // Held by a unique_ptr so that a case can destroy it while calls are still queued.
        auto context = std::make_unique<QObject>();
        ActionTriggerRelay relay(
            context.get(),
            [&](const CRefcountPtr<ActionTrigger>& trigger, long value) {
                uiThread = uiThread && QCoreApplication::instance()->thread() == QThread::currentThread();
                // A trigger that was gone by the time its firing is handled would add "
                // (destroyed)" and fail the comparison.
                handled.push_back(trigger->GetId().str() + " " + std::to_string(value) +
                                  (destroyed ? " (destroyed)" : ""));
            },
            [&](const CRefcountPtr<ActionTrigger>&, const CString& message) {
                handled.push_back("error " + message.str());
            });
        {
            CRefcountPtr<ActionTrigger> trigger(new WatchedTrigger(destroyed));
            trigger->AlterListener(&relay);
            trigger->Activate(8);
            // One firing and one error, in that order, which the handlers must keep across the
            // queue.
            auto fire = [&trigger] {
                trigger->ProcessFrame(0, nullptr);
                trigger->OnTriggerError("late");
            };
            // The join ends the thread while the trigger is still in scope, so both calls have
            // been made before the owner lets go and before events are processed.
            if (c.otherThread)
                std::thread(fire).join();
            else
                fire();
        } // the owner drops the trigger
        // On the same thread the handlers run directly and nothing holds the trigger, so it dies
        // with the scope. From another thread the pending calls hold references, so it must still
        // live here.
        EXPECT_EQ(destroyed, !c.otherThread) << "a queued call keeps the trigger";
        // Qt discards the events still posted to an object when that object is destroyed, so
        // neither handler runs afterwards, and the references in those calls are released.
        if (c.contextGoes)
            context.reset();
        // Queued calls run only when this thread processes its events, so the handled list is
        // complete only after this line.
        QCoreApplication::processEvents();
        EXPECT_EQ(handled, c.handled) << c.otherThread << c.contextGoes;
        EXPECT_TRUE(uiThread);
        EXPECT_TRUE(destroyed) << "released once handled or dropped";
    }
}

} // namespace
} // namespace tessaro::action_trigger_test
