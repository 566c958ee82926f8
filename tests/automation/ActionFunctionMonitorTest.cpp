// The condition monitor over a live document whose supply is fed by the test: the camera sends
// the one frame the supply waits for and then nothing, and the test hands frames to the monitor
// itself (directly, or through the supply's worker listeners), so no clock is involved.
#include "automation/ActionFunctionMonitor.h"

#include "acquisition/LiveTestSupport.h"
#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "analysis/AnaHistObj.h"
#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageTypes.h"
#include "app/SystemLog.h"
#include "app/SystemLogOutput.h"
#include "automation/ActionFunctionMonitorEventSink.h"
#include "automation/ActionRoutineController.h"
#include "automation/CalvetroActionRoutine.h"
#include "automation/OneFrameSource.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/SettingsProfileNull.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/NorvalyAutomationCache.h"
#include "platform/zentaro/ActionCondition.h"
#include "platform/zentaro/ActionConditionMeasurement.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionMeasurement.h"
#include "platform/zentaro/ActionMeasurementSet.h"
#include "platform/zentaro/ActionRoutineSet.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/PTZDevice.h"
#include "platform/zentaro/RealtimeFactoryPTZ.h"
#include "platform/zentaro/SimulatedScene.h"
#include "platform/zentaro/ThreadSafePTZDevice.h"
#include "platform/zentaro/ThreadedThermoSource.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tessaro::monitor_test {
namespace {

// Built on first use and then shared by the source in Connect(), the frames of Frame() and the
// rectangle of "area 1". All three have to come from one scene, or the analysis object would not
// lie over the heating object in the frames that are fed.
const SimulatedScene& Scene()
{
    static const SimulatedScene scene(SimulatedSceneSettings{64, 48, 3, 10.0, 0.0});
    return scene;
}

// A condition whose state the test sets, reading what its traits say, counting its evaluations.
class ScriptedCondition final : public ActionCondition
{
public:
    // Without a measurement the reference stays empty, and CreateMeasurements hands that empty
    // reference to the set as it is.
    ScriptedCondition(const char* name, int traits, CRefcountPtr<ActionMeasurement> measurement = {})
        : m_traits(traits), m_measurement(std::move(measurement))
    {
        SetName(name);
    }
    CString GetTypeId() const override { return "scripted"; }
    int GetTraits() const override { return m_traits; }
    int Evaluate(const ActionConditionContext&) override
    {
        ++evaluations;
        return state;
    }
    void CreateMeasurements(ActionMeasurementSet& set) const override { set.Add(m_measurement); }

    // Atomic because Evaluate runs on whichever thread hands the frame over, which in the threaded
    // tests is a worker, while the test's own thread sets the state and reads the counter.
    std::atomic<int> state{0};
    std::atomic<int> evaluations{0};

private:
    int m_traits;
    CRefcountPtr<ActionMeasurement> m_measurement;
};

// A measurement of the document's objects that notes whether it got a probed image.
class ObjectMeasurement final : public ActionMeasurement
{
public:
    CString GetName() const override { return {}; }
    CString GetSource() const override { return "objects"; }
    int GetTraits() const override { return ActionFunction::TraitAnalysis; }
    bool Measure(int pass, ProbedThermoImage* image, double, double& value) override
    {
        // This pass is not the worker's pass: tests feed frames with worker pass 1 and still
        // expect one measurement per frame, so the measurement passes count from 0 on their own.
        // Returning false for later passes keeps `measured` at one per frame.
        if (pass != 0)
            return false;
        ++measured;
        // A null image is a valid call and still yields a value, so withImage falls behind
        // `measured` exactly by the measurements made without a probed image.
        withImage += image ? 1 : 0;
        value = 1.0;
        return true;
    }

    std::atomic<int> measured{0};
    std::atomic<int> withImage{0};
};

// What the monitor tells its listeners, in order; optionally failing on every condition event.
class EventLog final : public ActionFunctionMonitorEventSink
{
public:
    // A failing log still records the event it fails on, because the entry is pushed before the
    // throw. Only the triggered event throws; the state change is recorded normally, which shows
    // whether the monitor goes on calling a sink that has just failed.
    explicit EventLog(bool failing = false) : m_failing(failing) {}
    void OnMonitorStarted(ActionFunctionMonitor*) override { log.push_back("started"); }
    void OnMonitorStopped(ActionFunctionMonitor*) override { log.push_back("stopped"); }
    void OnDocumentAttached(ActionFunctionMonitor*, ThermoDoc* document,
                            CRefcountPtr<ProcessControlSession> session) override
    {
        // Either pointer being null gives a different entry, so each comparison with "document"
        // also checks that both arrived.
        log.push_back(document && session ? "document" : "document missing");
    }
    void OnConditionTriggered(ActionFunction* condition) override
    {
        log.push_back("triggered " + condition->GetName().str());
        if (m_failing)
            throw CCustomException("listener failed");
    }
    void OnConditionStateChanged(ActionFunction* condition) override
    {
        log.push_back("changed " + condition->GetName().str());
    }

    std::vector<std::string> log;

private:
    bool m_failing;
};

class RecordingLogOutput final : public SystemLogOutput
{
public:
    // Anything that is not an error lands in infos, whatever its kind; the times are dropped so
    // that tests can compare the texts alone.
    void MessageOutput(int kind, const CString& text, const CDateTime&, const CDateTime&) override
    {
        (kind == SystemLog::kindError ? errors : infos).push_back(text.str());
    }
    void ShowUp() override {}
    void ClearOutput() override {}
    void SetColor(std::uint32_t, std::uint32_t) override {}

    std::vector<std::string> infos;
    std::vector<std::string> errors;
};

// A frame of the scene; `state` gives it an automation state, marked as processing frame or not.
CThermoPtr Frame(std::uint64_t index, bool state = true, bool processing = true)
{
    CThermoPtr frame = Scene().Render(index);
    // A frame without a state and a frame whose state says "not processing" are two different
    // inputs for the monitor. With `state` false the `processing` argument has no effect.
    if (state) {
        NorvalyAutomationState automation;
        automation.processing = processing;
        frame->SetAutomationState(automation);
    }
    return frame;
}

// Each test gets its own mode, and with it a stopped monitor, plus a listener and a session whose
// condition has no traits. There is no document until a test calls Connect(), so `document` may be
// null in the helpers and in the teardown. Session and conditions are set up before
// Monitor().Start(), which takes the session as it is then.
class ActionFunctionMonitorTest : public ::testing::Test
{
protected:
    ActionFunctionMonitorTest()
    {
        // The program's mode that an earlier test of this process may have made would follow the
        // live document too and change the listener counts below.
        ProcessControlMode::DestroyInstance();
        // The log is process-wide and now points at a member of this fixture, so the destructor
        // has to take the output away again before the member dies.
        SystemLog::Instance().SetOutput(&logged);
        mode = std::make_unique<ProcessControlMode>(Environment());
        Monitor().GetEventSource().AddSink(events);
        NewSession(0);
    }
    ~ActionFunctionMonitorTest() override
    {
        // The order matters. The monitor stops first, while the document it may follow still
        // exists; that is harmless if the test has stopped it already. The listener is then
        // removed, the supply is taken off the document, and the document goes before the mode,
        // whose monitor and frame-tag controller follow it.
        Monitor().Stop();
        Monitor().GetEventSource().RemoveSink(events);
        if (document && GetRealtimeSupply(*document))
            SetRealtimeSupply(*document, nullptr);
        document.reset();
        mode.reset();
        SystemLog::Instance().SetOutput(nullptr);
    }

    ProcessControlMode::Environment Environment()
    {
        // Stands in for everything the mode would take from the machine: settings are null
        // profiles, the clock stands at 0 and pumping messages does nothing. The device factories
        // count the request and return nothing, so a session that needs a device makes Start fail
        // after exactly one request.
        ProcessControlMode::Environment env;
        env.sharedSection = [](const CString&) {
            return CRefcountPtr<SettingsProfile>(new SettingsProfileNull());
        };
        // Captures the fixture, as the pan-tilt factory below does, so the mode must not outlive
        // it; the destructor resets the mode explicitly.
        env.createDAQPool = [this](const SettingsProfile&, std::vector<CString>&) {
            ++daqAsked;
            return CRefcountPtr<DAQDevicePool>();
        };
        env.createPTZFactory = [this](const CRefcountPtr<SettingsProfile>&) {
            ++ptzAsked;
            return std::unique_ptr<RealtimeFactoryPTZ>();
        };
        env.wrapPTZDevice = [](const CRefcountPtr<PTZDevice>&) {
            return CRefcountPtr<ThreadSafePTZDevice>();
        };
        env.tickMs = [] { return std::int64_t(0); };
        env.pumpMessages = [](int) {};
        return env;
    }

    ActionFunctionMonitor& Monitor() { return mode->GetConditionMonitor(); }

    // A new session whose one condition "Hot" reads what the traits say; with the analysis trait
    // it measures the document's objects, and the session keeps a measurement history.
    void NewSession(int traits)
    {
        ProcessControlSession::CacheAccess access;
        // The history lives in the mode's cache and the session only reaches it through this
        // access.
        access.owner = &mode->GetMeasurementCache();
        access.projectName = [] { return CString("monitor test"); };
        session = new ProcessControlSession(access);
        objects = new ObjectMeasurement();
        // Only the analysis trait brings the measurement along. With any other traits `objects`
        // exists but belongs to no condition, and its counters stay at 0.
        hot = new ScriptedCondition("Hot", traits,
                                    (traits & ActionFunction::TraitAnalysis)
                                        ? CRefcountPtr<ActionMeasurement>(objects.Get())
                                        : CRefcountPtr<ActionMeasurement>());
        // The set and the fixture refer to the same object, so a test can still script the state
        // and read the counters after the condition has been handed over.
        session->GetConditionSet()->Add(CRefcountPtr<ActionCondition>(hot.Get()));
    }

    // The live document with a supply that waits for its one frame; its one analysis object,
    // "area 1", lies inside the scene's heating object.
    RealtimeSupply* Connect()
    {
        // Returns null if the source refuses to connect, so callers assert on the result before
        // using it. The pointer is not theirs to delete: the destructor takes the supply off the
        // document.
        document = std::make_unique<ThermoDoc>();
        ThermoImageSourcePtr source = std::make_unique<test::OneFrameSource>(Scene());
        if (!source->Connect({}, 0))
            return nullptr;
        RealtimeSupply* supply =
            RealtimeSupply::Create(test::SupplyParameters(std::move(source), 50, 50, 10));
        // The rectangle is drawn in by one pixel on each side, two in width and two in height.
        // That keeps the border of the heating object out of "area 1", so even its minimum follows
        // the object's temperature and not that of the background.
        if (AnaObjectOwnerThermoDoc* owner = GetDocumentObjectOwner(*document))
            document->GetAnalysisObjects().Add(std::make_unique<AnaHistObj>(
                owner, -1, AnaHistObj::KindRect, Scene().HeatingObjectRect().adjusted(1, 1, -1, -1)));
        return supply;
    }

    // Hands the frame to the monitor as the supply's worker does in that pass.
    void Feed(int pass, const CThermoPtr& frame)
    {
        // Calls the monitor directly, past the supply's listener list, so no other listener sees
        // the frame and the monitor gets it even if it is not attached to a supply. Without a
        // document the supply argument is null.
        ProcessFrameArgs args;
        args.pass = pass;
        args.frame = frame;
        args.interval = 0.1;
        Monitor().OnProcessFrame(document ? GetRealtimeSupply(*document) : nullptr, &args);
    }

    // The session's one condition becomes "Hot": the minimum of "area 1" above the threshold.
    void UseHotAreaCondition(double threshold)
    {
        // Has to run before Start, and together with Connect(), since the condition finds its
        // value by the name "area 1 min". Keeping the name "Hot" lets the same state lookups and
        // routine triggers work. The scripted condition leaves the set here, so `hot` is no longer
        // evaluated afterwards.
        CRefcountPtr<ActionConditionMeasurement> condition(new ActionConditionMeasurement());
        condition->SetName("Hot");
        condition->SetSettings({"area 1 min", "", ActionConditionMeasurement::Compare::Above,
                                ActionConditionMeasurement::Mode::Value, threshold, 1.0, 0.0});
        session->GetConditionSet()->Clear();
        session->GetConditionSet()->Add(CRefcountPtr<ActionCondition>(condition.Get()));
    }

    bool FirstObjectMonitored() const
    {
        // Needs an earlier Connect(): it reads the first object without checking, and "area 1" is
        // the only one.
        return (document->GetAnalysisObjects().GetObjects().front()->GetFlags() & AnaObject::FlagMonitored) !=
               0;
    }

    RecordingLogOutput logged;
    int daqAsked = 0;
    int ptzAsked = 0;
    std::unique_ptr<ProcessControlMode> mode;
    // Declared after the mode and therefore destroyed before it, which is why the destructor
    // removes this sink by hand instead of relying on the order of the members.
    EventLog events;
    CRefcountPtr<ProcessControlSession> session;
    CRefcountPtr<ObjectMeasurement> objects;
    CRefcountPtr<ScriptedCondition> hot;
    std::unique_ptr<ThermoDoc> document;
};

TEST_F(ActionFunctionMonitorTest, OnlyProcessingFramesOfPassOneAreEvaluatedOnceProcessingIsEnabled)
{
    struct Case
    {
        const char* what;
        int pass;
        bool state;
        bool processing;
        bool enabled;
        bool evaluated;
    };
    // The first row is the one that is evaluated; each further row changes one thing about it, so
    // a failure points to the single rule that broke.
    const Case cases[] = {
        {"processing frame, pass 1", 1, true, true, true, true},
        {"pass 0", 0, true, true, true, false},
        {"pass 2", 2, true, true, true, false},
        {"no automation state", 1, false, false, true, false},
        {"not a processing frame", 1, true, false, true, false},
        {"before EnableProcessing", 1, true, true, false, false},
    };
    for (const Case& c : cases) {
        // A new condition per case starts its evaluation counter at 0 again.
        NewSession(0);
        // With state 1 an evaluated frame can be told from an untouched one: the value 1 can then
        // be found under "Hot" on the frame itself.
        hot->state = 1;
        Monitor().Start(false, *session);
        if (c.enabled)
            Monitor().EnableProcessing();
        const CThermoPtr frame = Frame(1, c.state, c.processing);
        Feed(c.pass, frame);
        EXPECT_EQ(hot->evaluations, c.evaluated ? 1 : 0) << c.what;
        const auto& state = frame->GetAutomationState();
        // Checks that the result was written to the frame, not only that the condition ran. In the
        // row without an automation state the left side is false because there is nothing to look
        // in.
        EXPECT_EQ(state && state->FindConditionState("Hot") == 1, c.evaluated) << c.what;
        Monitor().Stop();
    }
}

TEST_F(ActionFunctionMonitorTest, ASecondStartThrowsAndKeepsTheSessionAndAStopWhenStoppedDoesNothing)
{
    // Stopping before any start must leave no trace, neither an event nor a log entry.
    Monitor().Stop();
    EXPECT_TRUE(events.log.empty());
    EXPECT_TRUE(logged.infos.empty());

    Monitor().Start(false, *session);
    const CRefcountPtr<ProcessControlSession> other(new ProcessControlSession());
    try {
        Monitor().Start(false, *other);
        ADD_FAILURE() << "started twice";
    } catch (const CCustomException& error) {
        EXPECT_EQ(error.GetErrorMessage().str(), "Condition monitor is already running.");
    }
    // The rejected start must not have replaced the running session with `other`.
    EXPECT_EQ(Monitor().GetSession(), session);
    Monitor().Stop();
    // The second stop adds nothing: the lists below hold one "stopped" and one stop message for
    // the two calls.
    Monitor().Stop();
    EXPECT_FALSE(Monitor().IsRunning());
    EXPECT_EQ(events.log, (std::vector<std::string>{"started", "stopped"}));
    EXPECT_EQ(logged.infos,
              (std::vector<std::string>{"Condition monitoring started.", "Condition monitoring stopped."}));
}

TEST_F(ActionFunctionMonitorTest, DevicesAreTakenOnlyForTheTraitsThatReadThemAndAFailureLeavesItStopped)
{
    struct Case
    {
        const char* what;
        int traits;
        int daqAsked;
        int ptzAsked;
        const char* error; // null: starts
    };
    const Case cases[] = {
        {"nothing", 0, 0, 0, nullptr},
        {"objects", ActionFunction::TraitAnalysis, 0, 0, nullptr},
        {"DAQ inputs", ActionFunction::TraitDAQ, 1, 0, "DAQ initialization failed."},
        {"pan-tilt", ActionFunction::TraitPanTilt, 0, 1, "P&T device initialization failed."},
        {"Python", ActionFunction::TraitPython, 0, 0,
         "The automation functions run Python, but Python is not available."},
    };
    for (const Case& c : cases) {
        NewSession(c.traits);
        // The counters and the event log belong to the fixture and would otherwise carry over from
        // the previous case.
        daqAsked = ptzAsked = 0;
        events.log.clear();
        try {
            Monitor().Start(false, *session);
            // Reached only if Start returned, so a case that names an error fails here when none
            // is thrown.
            EXPECT_EQ(c.error, nullptr) << c.what;
        } catch (const CException& error) {
            // For a case that should start, the text is compared with an empty one, so an
            // unexpected exception shows its message in the failure.
            EXPECT_EQ(error.GetErrorMessage().str(), c.error ? c.error : "") << c.what;
        }
        EXPECT_EQ(daqAsked, c.daqAsked) << c.what;
        EXPECT_EQ(ptzAsked, c.ptzAsked) << c.what;
        EXPECT_EQ(Monitor().IsRunning(), c.error == nullptr) << c.what;
        // A failed start must not announce itself: "started" may be logged only when the monitor
        // really runs.
        EXPECT_EQ(events.log.empty(), c.error != nullptr) << c.what;
        Monitor().Stop();
    }
}

TEST_F(ActionFunctionMonitorTest, WithoutAFollowedDocumentTheSetsAreUpdatedWithoutAProbedImageOrHistory)
{
    NewSession(ActionFunction::TraitAnalysis);
    Monitor().Start(false, *session);
    Monitor().EnableProcessing();
    Feed(1, Frame(1));
    Feed(1, Frame(2));
    EXPECT_EQ(hot->evaluations, 2);
    // Two frames, two measurements: the object measurement still runs without a document, only
    // with a null image.
    EXPECT_EQ(objects->measured, 2);
    EXPECT_EQ(objects->withImage, 0);
    CRefcountPtr<NorvalyAutomationCache> cache;
    session->GetMeasurementCache(cache);
    // The cache itself exists, since the session was given access to it. Its count stays 0 because
    // no document is followed, in contrast to the next test, where one frame makes one entry.
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->Count(), 0);
}

TEST_F(ActionFunctionMonitorTest, AFollowedDocumentIsMeasuredAndItsObjectsAreMonitoredWhileProcessing)
{
    RealtimeSupply* supply = Connect();
    ASSERT_NE(supply, nullptr);
    // Taken before Start, so it already includes the mode's own listeners and the difference
    // afterwards is the monitor alone.
    const std::size_t listeners = supply->GetSinkCount();
    NewSession(ActionFunction::TraitAnalysis);
    Monitor().Start(false, *session);
    // Followed from the start, told of only once processing is enabled.
    EXPECT_EQ(supply->GetSinkCount(), listeners + 1);
    EXPECT_TRUE(session->GetProbedDocCopy());
    EXPECT_EQ(events.log, (std::vector<std::string>{"started"}));
    EXPECT_FALSE(FirstObjectMonitored());
    Monitor().EnableProcessing();
    EXPECT_EQ(events.log, (std::vector<std::string>{"started", "document"}));
    EXPECT_TRUE(FirstObjectMonitored());

    // The condition goes from 0 to 1 with this frame, which gives two events in a fixed order:
    // "triggered" first, then "changed".
    hot->state = 1;
    const CThermoPtr frame = Frame(1);
    Feed(1, frame);
    EXPECT_EQ(objects->withImage, 1);
    ASSERT_TRUE(frame->GetAutomationState());
    EXPECT_EQ(frame->GetAutomationState()->FindConditionState("Hot"), 1);
    ASSERT_EQ(frame->GetAutomationState()->measurementValues.size(), 1u);
    CRefcountPtr<NorvalyAutomationCache> cache;
    session->GetMeasurementCache(cache);
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->Count(), 1);
    EXPECT_EQ(events.log, (std::vector<std::string>{"started", "document", "triggered Hot", "changed Hot"}));

    Monitor().Stop();
    // Stop has to undo everything that following the document set up: the flag on the object, the
    // listener on the supply, the session's document copy and its value source.
    EXPECT_FALSE(FirstObjectMonitored());
    EXPECT_EQ(supply->GetSinkCount(), listeners);
    EXPECT_FALSE(session->GetProbedDocCopy());
    EXPECT_EQ(session->GetValueSource(), nullptr);
}

TEST_F(ActionFunctionMonitorTest, BusMessagesDetachOnlyTheFollowedDocumentAndAreIgnoredWhileStopped)
{
    RealtimeSupply* supply = Connect();
    ASSERT_NE(supply, nullptr);
    const std::size_t listeners = supply->GetSinkCount();
    // The mode's frame-tag controller follows the live document too: the document's own messages
    // detach it as well, and only a new live source attaches it again.
    const std::size_t others = listeners - 1;
    // Counts the frame-tag controller's listener, 1 while attached and 0 once a message of the
    // document has detached it. Before the first message the monitor brings the total to others +
    // 1 + 1; after the document's own reset only `others` remain. Nothing in the loop attaches the
    // controller again, so the rows for the other document have to come first.
    std::size_t tagLink = 1;
    AppMessageSender other;
    struct Case
    {
        const char* what;
        int type;
        bool fromDocument;
        bool followed; // afterwards
    };
    const Case cases[] = {
        {"content reset of another document", AppMsg::ContentReset, false, true},
        {"live source of another document detaching", AppMsg::LiveSourceDetaching, false, true},
        {"content reset", AppMsg::ContentReset, true, false},
        {"live source detaching", AppMsg::LiveSourceDetaching, true, false},
    };
    for (const Case& c : cases) {
        Monitor().Start(false, *session);
        ASSERT_EQ(supply->GetSinkCount(), others + tagLink + 1) << c.what;
        if (c.fromDocument) {
            document->Send(c.type, 0, nullptr, document.get());
            tagLink = 0;
        } else {
            // Sent by a sender unrelated to the document, so the monitor must tell by the origin,
            // not by the message type, that it is not concerned.
            other.Send(c.type, 0, nullptr);
        }
        EXPECT_EQ(supply->GetSinkCount(), others + tagLink + (c.followed ? 1 : 0)) << c.what;
        Monitor().Stop();
    }
    // Stopped: a new live source of the document is not followed.
    document->Send(AppMsg::LiveSourceAttached, 0, nullptr, document.get());
    // The new source brings back the frame-tag controller, others + 1 = listeners. A stopped
    // monitor that still reacted would make it one more.
    EXPECT_EQ(supply->GetSinkCount(), listeners);
}

TEST_F(ActionFunctionMonitorTest, AReattachedDocumentIsFollowedAgainWithItsSetsStillActive)
{
    RealtimeSupply* supply = Connect();
    ASSERT_NE(supply, nullptr);
    const std::size_t listeners = supply->GetSinkCount();
    Monitor().Start(false, *session);
    Monitor().EnableProcessing();
    document->Send(AppMsg::LiveSourceDetaching, 0, nullptr, document.get());
    // The mode's frame-tag controller, which follows the live document too, detaches with it.
    EXPECT_EQ(supply->GetSinkCount(), listeners - 1);
    document->Send(AppMsg::LiveSourceAttached, 0, nullptr, document.get());
    EXPECT_EQ(supply->GetSinkCount(), listeners + 1);
    // EnableProcessing is called once, yet "document" appears twice: processing stays enabled
    // across the gap, so the new attachment is announced at once.
    EXPECT_EQ(events.log, (std::vector<std::string>{"started", "document", "document"}));
    hot->state = 1;
    ProcessFrameArgs args;
    args.pass = 1;
    args.frame = Frame(3);
    // Goes through the supply instead of Feed(), because only this shows that the monitor is
    // really registered there again.
    supply->NotifyWorkerSinks(&RealtimeSupplyEventSink::OnProcessFrame, args);
    EXPECT_EQ(events.log,
              (std::vector<std::string>{"started", "document", "document", "triggered Hot", "changed Hot"}));
}

TEST_F(ActionFunctionMonitorTest, AFailingListenerLeavesTheConditionEventAndTheFrameToTheOthers)
{
    EventLog failing(true);
    EventLog second;
    Monitor().Start(false, *session);
    Monitor().EnableProcessing();
    // Both join after the start and so miss "started" and "document". The failing one comes first:
    // `second` gets its events only if the exception does not end the round of listeners.
    Monitor().GetEventSource().AddSink(failing);
    Monitor().GetEventSource().AddSink(second);
    hot->state = 1;
    const CThermoPtr frame = Frame(1);
    Feed(1, frame);
    // Both are locals and die before the fixture stops the monitor, which would otherwise still
    // announce the stop to them.
    Monitor().GetEventSource().RemoveSink(failing);
    Monitor().GetEventSource().RemoveSink(second);
    EXPECT_EQ(failing.log, (std::vector<std::string>{"triggered Hot", "changed Hot"}));
    EXPECT_EQ(second.log, (std::vector<std::string>{"triggered Hot", "changed Hot"}));
    ASSERT_TRUE(frame->GetAutomationState());
    // The listener's exception must not keep the state from being written to the frame.
    EXPECT_EQ(frame->GetAutomationState()->FindConditionState("Hot"), 1);
    EXPECT_EQ(logged.errors, (std::vector<std::string>{"listener failed"}));
}

TEST_F(ActionFunctionMonitorTest,
       AMeasurementConditionOnTheHeatingObjectTurnsTrueAtTheFrameItPassesTheThreshold)
{
    constexpr double threshold = 100.0;
    const double fps = Scene().GetSettings().fps;
    // Finds the first frame index whose temperature lies above the threshold; the one before it is
    // still at or below.
    int expected = 0;
    while (SimulatedScene::HeatingObjectTemperature(expected / fps) <= threshold)
        ++expected;
    // Both neighbours of the crossing must be more than 0.1 away from the threshold, the same 0.1
    // that the measured values may deviate below. A frame at over 100.1 then still measures above
    // 100, and one at under 99.9 still below, so the deviation cannot shift the crossing by a
    // frame.
    ASSERT_GT(SimulatedScene::HeatingObjectTemperature(expected / fps), threshold + 0.1);
    ASSERT_LT(SimulatedScene::HeatingObjectTemperature((expected - 1) / fps), threshold - 0.1);

    RealtimeSupply* supply = Connect();
    ASSERT_NE(supply, nullptr);
    UseHotAreaCondition(threshold);
    Monitor().Start(false, *session);
    Monitor().EnableProcessing();

    // The camera's frames in the worker's three passes.
    int turnedTrue = -1;
    // Runs two frames past the crossing, so that the single "triggered Hot" counted at the end
    // also shows that a condition staying true does not trigger again.
    for (int i = 0; i <= expected + 2; ++i) {
        ProcessFrameArgs args;
        args.frame = Frame(std::uint64_t(i));
        args.interval = 1.0 / fps;
        // The three passes share one argument object and one frame, so what pass 1 writes to the
        // frame is still there to be read after the last pass.
        for (args.pass = 0; args.pass < 3; ++args.pass)
            supply->NotifyWorkerSinks(&RealtimeSupplyEventSink::OnProcessFrame, args);
        const auto& state = args.frame->GetAutomationState();
        ASSERT_TRUE(state) << i;
        ASSERT_EQ(state->measurementValues.size(), 1u) << i;
        EXPECT_NEAR(state->measurementValues[0].value, SimulatedScene::HeatingObjectTemperature(i / fps), 0.1)
            << i;
        if (turnedTrue < 0 && state->FindConditionState("Hot") == 1)
            turnedTrue = i;
    }
    EXPECT_EQ(turnedTrue, expected);
    EXPECT_EQ(std::count(events.log.begin(), events.log.end(), "triggered Hot"), 1);
}

// A routine triggered by a condition: its executions are ready at the last pass and record the
// frame and the thread they run on.
struct RoutineRuns
{
    // Plain addresses without ownership, used only to compare which frame a run got; they are not
    // to be dereferenced, since the frame may be gone by then.
    std::vector<const CThermo*> frames;
    std::vector<std::thread::id> threads;
};

class RecordingExe final : public CalvetroActionRoutineExe
{
public:
    explicit RecordingExe(RoutineRuns& runs) : m_runs(runs) {}
    bool IsReady(int mode) const override { return mode == 1; }
    void OnProcessFramePass(int, RealtimeSupply*, CThermo*) override {}
    void Run(RealtimeSupply*, ThermoDoc*, CThermo* frame) override
    {
        m_runs.frames.push_back(frame);
        m_runs.threads.push_back(std::this_thread::get_id());
    }

private:
    // The runs belong to the test and are destroyed before the session that holds the routine, so
    // no execution may run once the controller has been stopped at the end of the test.
    RoutineRuns& m_runs;
};

class RecordingRoutine final : public CalvetroActionRoutine
{
public:
    RecordingRoutine(RoutineRuns& runs, const char* trigger) : m_runs(runs) { SetTriggerCondition(trigger); }
    CString GetTypeId() const override { return "recording"; }
    CString GetTypeDisplayName() const override { return "Recording"; }
    CString GetDescription() const override { return "recording"; }
    QWidget* CreateOptionsDialog(QWidget*, const ActionConstIO&) override { return nullptr; }
    bool ValidateOptions(QWidget*) override { return true; }

protected:
    bool CreateExecutionObject(ProcessControlSession*, CRefcountPtr<ActionRoutineExe>& execution) const override
    {
        // A new execution object for each request; all of them record into the same runs, so the
        // number of entries is the number of executions that ran.
        execution = new RecordingExe(m_runs);
        return true;
    }

private:
    RoutineRuns& m_runs;
};

// The heating object's condition drives a routine: its one execution runs when the frame on which
// the condition turned true is delivered, on the delivering (user-interface) thread, while the
// worker's passes ran on another thread.
TEST_F(ActionFunctionMonitorTest, ARoutineOfTheHeatingObjectsConditionRunsWithTheFrameItTurnedTrueOn)
{
    constexpr double threshold = 100.0;
    const double fps = Scene().GetSettings().fps;
    RealtimeSupply* supply = Connect();
    ASSERT_NE(supply, nullptr);
    UseHotAreaCondition(threshold);
    RoutineRuns runs;
    // The routine is tied to its condition only by the name "Hot", so it must match the name that
    // UseHotAreaCondition() sets.
    ASSERT_TRUE(session->GetRoutineSet()->Add(CRefcountPtr<ActionRoutine>(new RecordingRoutine(runs, "Hot"))));
    Monitor().Start(false, *session);
    ActionRoutineController& controller = mode->GetActionRoutineController();
    controller.Start(false, *session);
    // The controller follows the supply after the monitor, as the start of automation mode orders it.
    supply->AddSink(controller);
    Monitor().EnableProcessing();

    const std::thread::id userInterface = std::this_thread::get_id();
    const CThermo* turnedTrueOn = nullptr;
    // Only bounds the loop here. The frame that counts is taken from the state the monitor writes,
    // not from this computed index.
    int expected = 0;
    while (SimulatedScene::HeatingObjectTemperature(expected / fps) <= threshold)
        ++expected;
    for (int i = 0; i <= expected + 2; ++i) {
        ProcessFrameArgs args;
        args.frame = Frame(std::uint64_t(i));
        args.interval = 1.0 / fps;
        // The passes on a worker thread, then the delivery here.
        std::thread worker([&] {
            for (args.pass = 0; args.pass < 3; ++args.pass)
                supply->NotifyWorkerSinks(&RealtimeSupplyEventSink::OnProcessFrame, args);
        });
        // Joining before the state is read makes the worker's writes to the frame visible here
        // without a lock, and keeps the order of passes first, delivery second.
        worker.join();
        if (!turnedTrueOn && args.frame->GetAutomationState()->FindConditionState("Hot") == 1)
            turnedTrueOn = args.frame.Get();
        DeliveredFrame delivered;
        delivered.frame = args.frame;
        delivered.processing = true;
        // Called directly on this thread, so a thread id recorded by the run equals this one only
        // if the run happens inside the delivery and not in one of the worker's passes.
        controller.OnFrameDelivered(supply, &delivered);
    }
    supply->RemoveSink(controller);
    controller.Stop();
    ASSERT_NE(turnedTrueOn, nullptr);
    // Asserted before the elements are read. The two frames after the crossing are also delivered,
    // and must not start a second run.
    ASSERT_EQ(runs.frames.size(), 1u);
    EXPECT_EQ(runs.frames[0], turnedTrueOn);
    EXPECT_EQ(runs.threads[0], userInterface);
}

// The worker evaluates frames through the supply while the user-interface thread detaches and
// attaches the document again and again: no frame is lost to a half-cleared session, and nothing
// deadlocks (this test also runs under ThreadSanitizer).
TEST_F(ActionFunctionMonitorTest, FramesOfTheWorkerAndDocumentChangesOfTheUserInterfaceDoNotRace)
{
    constexpr int Frames = 300;
    constexpr int Changes = 40;
    RealtimeSupply* supply = Connect();
    ASSERT_NE(supply, nullptr);
    NewSession(ActionFunction::TraitAnalysis);
    Monitor().Start(false, *session);
    Monitor().EnableProcessing();
    std::thread worker([&] {
        for (int i = 0; i < Frames; ++i) {
            ProcessFrameArgs args;
            args.pass = 1;
            // The 300 frames cycle through the scene's first 20, indices 0 to 19.
            args.frame = Frame(std::uint64_t(i % 20));
            supply->NotifyWorkerSinks(&RealtimeSupplyEventSink::OnProcessFrame, args);
        }
    });
    for (int i = 0; i < Changes; ++i) {
        // Ends each round with an attachment, so the document is followed again once the loop is
        // over; the single frame sent at the end relies on that.
        Monitor().DetachDocument();
        Monitor().AttachDocument(document.get());
    }
    worker.join();
    // Every frame the worker handed over while followed was measured on a probed image.
    EXPECT_LE(hot->evaluations, Frames);
    // The actual check for the race: one frame measured while the session was already without its
    // probed document would raise `measured` alone and leave the two unequal.
    EXPECT_EQ(objects->withImage, objects->measured);
    ProcessFrameArgs args;
    args.pass = 1;
    args.frame = Frame(1);
    const int measured = objects->measured;
    supply->NotifyWorkerSinks(&RealtimeSupplyEventSink::OnProcessFrame, args);
    // Since both counters were equal before, one more frame with an image gives measured + 1. It
    // shows that the last attachment left the monitor working.
    EXPECT_EQ(objects->withImage, measured + 1);
    Monitor().Stop();
    QCoreApplication::processEvents(); // entries made on the worker reach the log's output
    // The front entry is read only when the check fails, and then the list is not empty.
    EXPECT_TRUE(logged.errors.empty()) << logged.errors.front();
}

} // namespace
} // namespace tessaro::monitor_test
