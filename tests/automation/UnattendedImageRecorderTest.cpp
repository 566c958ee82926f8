// The unattended image recorder: the automatic start's outcomes (no section, recording off,
// unknown trigger ids, a start), the start of automation mode failing with it, starting twice, the
// live document's bus messages attaching once and detaching from any sender, the events relayed
// with the recorder's own start and stop, and a failing write that ends the recording, is logged
// and leaves the frames before it readable.
#include "automation/UnattendedImageRecorder.h"

#include "acquisition/ImageCollector.h"
#include "acquisition/ImageRecorder.h"
#include "acquisition/LiveTestSupport.h"
#include "acquisition/RecorderTestSupport.h"
#include "acquisition/RecordingLocation.h"
#include "acquisition/RunningRecordingLocation.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/AppMessageSender.h"
#include "app/AppMessageTypes.h"
#include "app/LogRecorder.h"
#include "app/Project.h"
#include "automation/ProcessControlMode.h"
#include "automation/StartAutomationMode.h"
#include "automation/UnattendedImageRecorderSettings.h"
#include "common/FileSizeLimit.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionTriggerImpl.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/SimulatedDAQDevice.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tessaro {
namespace unattended_recorder_test {
namespace {

using Log = std::vector<std::string>;

// Takes a byte array, not a literal, because the automatic start's records get the temporary
// folder inserted before they are parsed.
CRefcountPtr<SettingsProfile> Section(const QByteArray& records)
{
    return CRefcountPtr<SettingsProfile>(new SettingsProfileFile(
        QStringLiteral("project.pproj"), QByteArray("calvetro-stream 1\n") + records));
}

// A trigger that fires only when the test says so.
class QuietTrigger final : public ActionTriggerImpl
{
public:
    CString GetId() const override { return "Quiet"; }
    CString GetDisplayName() const override { return "Quiet"; }
    // Frames have no effect, so a recording with this trigger starts or stops just when a test
    // calls OnTrigger.
    void ProcessFrame(int, CThermo*) override {}
};

// What the unattended recorder tells its listeners, in order.
class Events : public UnattendedImageRecorderEventSink
{
public:
    void OnRecorderAttached(ImageRecorder*) override { log.push_back("attached"); }
    void OnRecorderDetached(ImageRecorder*) override { log.push_back("detached"); }
    void OnRecordingStarted(ImageRecorder*) override { log.push_back("started"); }
    void OnRecordingStopped(ImageRecorder*, bool) override { log.push_back("stopped"); }
    void OnRecorderError(ImageRecorder*, const CString& text) override
    {
        // The text is kept behind the prefix, so that a test can compare it with the logged error
        // word for word.
        log.push_back("error " + text.str());
    }
    void OnUnattendedRecorderStarted(ImageRecorder* recorder) override
    {
        // A start reported with a null recorder gets its own text and so fails the comparison with
        // the expected log.
        log.push_back(recorder ? "recorder started" : "recorder started without recorder");
    }
    void OnUnattendedRecorderStopped(ImageRecorder* recorder) override
    {
        // A null recorder in this event is logged as a failed start, which keeps it apart from the
        // stop of a recorder that ran.
        log.push_back(recorder ? "recorder stopped" : "recorder start failed");
    }
    Log log;
};

// A process-control mode of the test with its unattended recorder, listened to.
class Site
{
public:
    // The sink is added before a test can start the recorder, so the log begins with the first
    // event.
    Site() : mode(std::make_unique<ProcessControlMode>(ProcessControlMode::Environment()))
    {
        Recorder().GetEventSource().AddSink(events);
    }
    // Members are destroyed in reverse order, the events before the mode. Without this the
    // recorder would still refer to a destroyed sink while the mode goes down.
    ~Site() { Recorder().GetEventSource().RemoveSink(events); }

    UnattendedImageRecorder& Recorder() { return mode->GetUnattendedImageRecorder(); }

    // Makes a new location and two new triggers on each call, so two starts share no state. With
    // flag 1 and the default pattern, the frames end up in "rec.irs" in the temporary folder.
    ImageRecorderParameters Parameters(const char* pattern = "rec")
    {
        ImageRecorderParameters parameters;
        parameters.runningLocation = new RunningRecordingLocation(
            RecordingLocationPtr(new RecordingLocation(CString(dir.path()), CString(pattern), 1)), false);
        parameters.startTrigger = new QuietTrigger();
        parameters.stopTrigger = new QuietTrigger();
        return parameters;
    }

    // Declared first and therefore removed last, after the mode and its recorder, which may have
    // files in it.
    QTemporaryDir dir;
    std::unique_ptr<ProcessControlMode> mode;
    Events events;
};

struct AutoStartCase
{
    const char* name;
    // False passes a null section, which is a different case from a section without keys.
    bool section;
    const char* records;
    // Separate from running: when there is nothing to record, the automatic start returns true and
    // no recorder runs.
    bool result;
    bool running;
    const char* error; // the logged error, or null
};

class AutoStartTest : public ::testing::TestWithParam<AutoStartCase>
{};

TEST_P(AutoStartTest, TheSectionDecidesWhetherAndHowTheRecorderStarts)
{
    const AutoStartCase& c = GetParam();
    Site site;
    const test::LogRecorder logged;
    // The folder is known only at run time while the case table is constant, so the table holds a
    // mark that is replaced here.
    const QByteArray records = QByteArray(c.records).replace("%DIR%", site.dir.path().toUtf8());
    EXPECT_EQ(UnattendedImageRecorderAutoStart(site.Recorder(), c.section ? Section(records) : nullptr),
              c.result);
    EXPECT_EQ(site.Recorder().IsRunning(), c.running);
    if (c.error) {
        // The count is asserted before the first entry is read, and it also shows that the failure
        // is logged once.
        ASSERT_EQ(logged.errors.size(), 1u);
        EXPECT_EQ(logged.errors[0].str(), c.error);
    } else {
        EXPECT_TRUE(logged.errors.empty());
    }
    if (c.running) {
        // Valid just in this branch, since the reference needs a recorder that exists.
        const ImageRecorder& recorder = *site.Recorder().GetRecorder();
        EXPECT_FALSE(recorder.IsAttached()); // no live document yet
        EXPECT_EQ(recorder.GetParameters().startTrigger->GetId(), "Instant");
        EXPECT_EQ(recorder.GetParameters().stopTrigger->GetId(), "Counter");
        EXPECT_TRUE(recorder.GetParameters().cycle);        // "Cycle" missing reads as on
        EXPECT_EQ(recorder.GetParameters().frameRate, 0.0); // "ChangeSpeed" off: every frame
        // No "attached" follows: the recorder waits for a live document and the test has none.
        EXPECT_EQ(site.events.log, Log{"recorder started"});
        site.Recorder().Stop();
        EXPECT_FALSE(site.Recorder().IsRunning());
    }
}

// The first two cases count as success with nothing started; an unknown start trigger id is a
// failure even though the stop id is good. The last case also has a rate that is not a number,
// which must not prevent the start.
const AutoStartCase kAutoStartCases[] = {
    {"NoSection", false, "", true, false, nullptr},
    {"RecordingNotEnabled", true, "StartTriggerId s \"Instant\"\n", true, false, nullptr},
    {"UnknownTriggerIds", true,
     "RecordingEnabled i 1\nLocation s \"%DIR%/rec\"\nStartTriggerId s \"Nope\"\nStopTriggerId s "
     "\"Counter\"\n",
     false, false, "Image recorder auto-start failed. Error:\n'Failed to create recording triggers.'"},
    {"Started", true,
     "RecordingEnabled i 1\nLocation s \"%DIR%/rec\"\nFrameRate s \"fast\"\nStartTriggerId s \"Instant\"\n"
     "StopTriggerId s \"Counter\"\n",
     true, true, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, AutoStartTest, ::testing::ValuesIn(kAutoStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnattendedImageRecorderTest, AFailingAutoStartMakesTheStartOfAutomationModeFail)
{
    Site site;
    const test::LogRecorder logged;
    // The test does not create this section but gets the one that StartAutomationMode reads, so
    // what it writes here decides both starts below.
    const CRefcountPtr<SettingsProfile> section = GetUnattendedImageRecorderSection();
    ASSERT_TRUE(section);
    ASSERT_TRUE(section->SetInt("RecordingEnabled", 1));
    ASSERT_TRUE(section->SetString("Location", CString(site.dir.filePath("rec"))));
    ASSERT_TRUE(section->SetString("StartTriggerId", "Nope"));
    // The result is kept for later, so that recording is switched off again before an assertion
    // can leave the test.
    const bool started = StartAutomationMode(*site.mode);
    section->SetInt("RecordingEnabled", 0);
    EXPECT_FALSE(started);
    // A recorder that fails to start takes the whole start with it: automation mode must not be
    // left half running.
    EXPECT_FALSE(site.mode->IsAutomationModeRunning());
    ASSERT_EQ(logged.errors.size(), 1u);
    // Looks for the reason alone; the full text around it is compared in the automatic start's
    // cases.
    EXPECT_NE(logged.errors[0].Find("Failed to create recording triggers."), -1);
    // Recording off: the start succeeds, and stopping automation mode stops nothing that is not there.
    EXPECT_TRUE(StartAutomationMode(*site.mode));
    site.mode->StopAutomationMode();
}

TEST(UnattendedImageRecorderTest, StartingTwiceIsRefused)
{
    Site site;
    site.Recorder().Start(site.Parameters());
    try {
        site.Recorder().Start(site.Parameters());
        // Records the failure without leaving the test, so the checks and the stop below still
        // run.
        ADD_FAILURE() << "started twice";
    } catch (const CCustomException& error) {
        EXPECT_EQ(error.GetErrorMessage().str(), "Image recorder is already running.");
    }
    // The refused start must leave the first recorder as it was.
    EXPECT_TRUE(site.Recorder().IsRunning());
    site.mode->StopAutomationMode(); // stops the recorder, whether or not automation mode runs
    EXPECT_FALSE(site.Recorder().IsRunning());
    // One start and one stop: the refused attempt sends no event, not even that of a failed start.
    EXPECT_EQ(site.events.log, (Log{"recorder started", "recorder stopped"}));
}

TEST(UnattendedImageRecorderTest, TheLiveDocumentsMessagesAttachOnceAndAnySenderDetaches)
{
    Site site;
    ThermoDoc document;
    site.Recorder().Start(site.Parameters());
    // A simulated source of 64 by 48 pixels at 25 frames per second, so no camera is needed.
    ThermoImageSourcePtr source = test::ConnectSimulated(64, 48, 25.0);
    ASSERT_TRUE(source);
    // The new live source announces itself (LiveSourceAttached): the recorder attaches.
    RealtimeSupply* supply = RealtimeSupply::Create(test::SupplyParameters(std::move(source), 25.0, 5.0, 10));
    ASSERT_NE(supply, nullptr);
    ASSERT_EQ(GetRealtimeSupply(document), supply);
    // The recorder has taken over this supply without a call from the test; the message alone led
    // to it.
    EXPECT_EQ(site.Recorder().GetRecorder()->GetSupply(), supply);
    // The same message again while attached: the log below must still hold a single "attached".
    document.Send(AppMsg::LiveSourceAttached, 0, nullptr, &document);
    EXPECT_EQ(site.events.log, (Log{"recorder started", "attached"}));
    // A sender that has nothing to do with the document. Its detaching message must work all the
    // same, because the recorder does not compare senders there.
    AppMessageSender other;
    other.Send(AppMsg::LiveSourceDetaching, 0, nullptr);
    EXPECT_FALSE(site.Recorder().GetRecorder()->IsAttached());
    // The second message that attaches, here after a detach; it is sent by the document, with the
    // document as its data.
    document.Send(AppMsg::ContentLoaded, 0, nullptr, &document);
    EXPECT_TRUE(site.Recorder().GetRecorder()->IsAttached());
    other.Send(AppMsg::ContentReset, 0, nullptr);
    EXPECT_FALSE(site.Recorder().GetRecorder()->IsAttached());
    // Attached once more, so that Stop meets an attached recorder. Otherwise there would be no
    // detach whose silence could be tested.
    document.Send(AppMsg::LiveSourceAttached, 0, nullptr, &document);
    site.Recorder().Stop(); // its detach is not relayed
    // Three attaches but two detaches: the third one, made by Stop, is missing and "recorder
    // stopped" takes its place.
    EXPECT_EQ(site.events.log, (Log{"recorder started", "attached", "detached", "attached", "detached",
                                    "attached", "recorder stopped"}));
    // Comes last, with the recorder stopped and the log already compared, so that nothing it sets
    // off can change the result.
    SetRealtimeSupply(document, nullptr);
}

TEST(UnattendedImageRecorderTest, AFailingWriteEndsTheRecordingIsLoggedAndKeepsTheFramesBefore)
{
    Site site;
    const test::LogRecorder logged;
    ThermoDoc document;
    ImageRecorderParameters parameters = site.Parameters();
    // A reference of the test's own to the start trigger, used below to begin the recording by
    // hand.
    const CRefcountPtr<ActionTrigger> start = parameters.startTrigger;
    site.Recorder().Start(parameters);
    ImageRecorder& recorder = *site.Recorder().GetRecorder();
    // Attached directly with a null supply; the frames come from the loop below, not from a live
    // source.
    ASSERT_TRUE(recorder.Attach(document, nullptr));
    start->OnTrigger(0);
    ASSERT_TRUE(recorder.GetCollector()->IsRecording());
    {
        // Room for a sequence of three frames and 40 bytes more: frames 0 to 2 fit, and writing
        // frame 3 crosses the limit. The block keeps the limit away from whatever is written
        // later.
        const test::FileSizeLimit limit(rlim_t(test::SequenceFileSize(3) + 40));
        // Without the limit the six frames would be written without an error and the test would
        // show nothing.
        ASSERT_TRUE(limit.IsApplied());
        // Frames 4 and 5 arrive after the one that fails, to show that they neither add a second
        // error nor reach the file.
        for (int i = 0; i < 6; ++i) {
            DeliveredFrame frame = test::LiveFrame(i);
            recorder.OnFrameDelivered(nullptr, &frame);
        }
        // Must happen while the limit is in force: a write still pending at the end of the block
        // could otherwise succeed.
        recorder.GetCollector()->WaitAllPendingOperation();
    }
    QCoreApplication::processEvents(); // the saver's report reaches the user-interface thread
    EXPECT_FALSE(recorder.GetCollector()->IsRecording());
    ASSERT_EQ(logged.errors.size(), 1u);
    // The system's own wording for a write beyond the size limit has to survive into the log.
    EXPECT_NE(logged.errors[0].Find("File too large"), -1) << logged.errors[0].str();
    // Relayed first, then the recording ends at once.
    ASSERT_EQ(site.events.log.size(), 5u);
    // Entries 0 and 1 are the start of the recorder and the attach, so the recording itself begins
    // at entry 2.
    EXPECT_EQ(site.events.log[2], "started");
    // Listeners get the very text that was logged.
    EXPECT_EQ(site.events.log[3], "error " + logged.errors[0].str());
    EXPECT_EQ(site.events.log[4], "stopped");
    // The recorder is stopped before its file is read back.
    site.Recorder().Stop();
    // The three whole frames are still listed; what was written of the fourth is not.
    EXPECT_EQ(test::SequenceFrameIndices(site.dir.filePath("rec.irs")), (std::vector<int>{0, 1, 2}));
}

TEST(UnattendedImageRecorderTest, AnExternalTriggerReadsTheModesDAQPoolWhileTheRecorderRuns)
{
    // One simulated input named "Door". The stop trigger below names its port the same way, and
    // that name is what ties the two together.
    const CRefcountPtr<SettingsProfile> daq =
        Section("Driver s \"simulated\"\nDigitalInputs i 1\nDigitalInput1 s \"Door\"\n");
    ProcessControlMode::Environment env;
    // Gives this section for whatever name is asked. The lambda refers to the local variable,
    // which is declared before the mode and so outlives it.
    env.sharedSection = [&](const CString&) { return daq; };
    env.createDAQPool = CreateDAQDevicePool;
    ProcessControlMode mode(env);
    QTemporaryDir dir;
    ImageRecorderParameters parameters;
    parameters.runningLocation = new RunningRecordingLocation(
        RecordingLocationPtr(new RecordingLocation(CString(dir.path()), "rec", 1)), false);
    // Starts the recording as soon as the recorder is attached, before a frame has come.
    parameters.startTrigger = test::MakeTriggerKind("Instant", true);
    parameters.stopTrigger = test::MakeTriggerKind("External", false, "port s \"Door\" edge i 0");
    ASSERT_TRUE(parameters.stopTrigger);
    UnattendedImageRecorder& unattended = mode.GetUnattendedImageRecorder();
    unattended.Start(parameters);
    CRefcountPtr<DAQDevicePool> pool;
    // Succeeds while the recorder runs and counts as one more use of the pool, which is given back
    // below.
    ASSERT_TRUE(mode.GetDAQDevicePool(pool));
    // The pool object is itself the simulated device; the cast gives null for a pool of another
    // kind.
    auto* device = dynamic_cast<SimulatedDAQDevice*>(pool.Get());
    ASSERT_NE(device, nullptr);
    // Given back at once, so that the recorder's use is the one left. The device pointer stays
    // usable because that use keeps the pool alive until Stop.
    mode.ReleaseDAQDevicePool(pool);

    ThermoDoc document;
    ImageRecorder& recorder = *unattended.GetRecorder();
    ASSERT_TRUE(recorder.Attach(document, nullptr));
    // Already true here, with no frame delivered, because of the instant start trigger.
    ASSERT_TRUE(recorder.GetCollector()->IsRecording());
    for (int i = 0; i < 3; ++i) {
        // Set before the frame is delivered, since the trigger reads the input while it handles
        // the frame. The values are off, off, on.
        device->SetDigitalInput("Door", i == 2); // the door opens at frame 2
        DeliveredFrame frame = test::LiveFrame(i);
        recorder.OnFrameDelivered(nullptr, &frame);
    }
    // The input has ended the recording by itself; Stop is called only afterwards.
    EXPECT_FALSE(recorder.GetCollector()->IsRecording());
    unattended.Stop();
    EXPECT_FALSE(mode.GetDAQDevicePool(pool)); // the recorder's use was the last
    // The frame at which the door opened belongs to the recording, so index 2 is in the file.
    EXPECT_EQ(test::SequenceFrameIndices(dir.filePath("rec.irs")), (std::vector<int>{0, 1, 2}));

    // Without DAQ devices nothing starts.
    ProcessControlMode without{ProcessControlMode::Environment()};
    // The second run gets a running location of its own, while the triggers are reused. The
    // external stop trigger is what makes this start need a DAQ pool.
    parameters.runningLocation = new RunningRecordingLocation(
        RecordingLocationPtr(new RecordingLocation(CString(dir.path()), "rec", 1)), false);
    EXPECT_THROW(without.GetUnattendedImageRecorder().Start(parameters), CCustomException);
    // The exception must not leave a recorder behind that counts as running.
    EXPECT_FALSE(without.GetUnattendedImageRecorder().IsRunning());
}

} // namespace
} // namespace unattended_recorder_test
} // namespace tessaro
