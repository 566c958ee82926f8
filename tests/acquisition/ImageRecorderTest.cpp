// The image recorder: the order of its trigger calls and events, a start trigger that fires inside
// Activate, cycling on and off, frames that are not processing frames, the recording rate before
// and after the saver measured one, trigger firings on another thread handled on the user-interface
// thread, and a recording of the simulated camera between an "Instant" start and a "Counter" stop.
#include "acquisition/ImageRecorder.h"

#include "LiveTestSupport.h"
#include "RecorderTestSupport.h"

#include "acquisition/ImageCollector.h"
#include "acquisition/RealtimeFrameStatistics.h"
#include "acquisition/RecordingLocation.h"
#include "acquisition/RunningRecordingLocation.h"
#include "document/ImageSequence.h"
#include "document/ImageWorkflow.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/zentaro/ActionTriggerImpl.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tessaro {
namespace image_recorder_test {
namespace {

using Log = std::vector<std::string>;

// A trigger that writes every call the recorder makes into the log, with its name.
class LogTrigger final : public ActionTriggerImpl
{
public:
    LogTrigger(const char* name, Log& log) : m_name(name), m_log(log) {}

    CString GetId() const override { return m_name.c_str(); }
    CString GetDisplayName() const override { return CString(m_name.c_str()) + " trigger"; }
    void AlterListener(ActionTriggerListener* listener) override
    {
        m_log.push_back(m_name + (listener ? " listener" : " no listener"));
        ActionTriggerImpl::AlterListener(listener);
    }
    void Rearm(long value) override
    {
        m_log.push_back(m_name + " rearm " + std::to_string(value));
        ActionTriggerImpl::Activate(value);
    }
    void Activate(long value) override
    {
        m_log.push_back(m_name + " activate " + std::to_string(value));
        ActionTriggerImpl::Activate(value);
    }
    void Deactivate() override
    {
        m_log.push_back(m_name + " deactivate");
        ActionTriggerImpl::Deactivate();
    }
    void ProcessFrame(int recorded, CThermo*) override
    {
        m_log.push_back(m_name + " frame " + std::to_string(recorded));
    }

private:
    std::string m_name;
    Log& m_log;
};

// The recorder's events in the same log; the thread of the last start.
class LogEvents : public ImageRecorderEventSink
{
public:
    explicit LogEvents(Log& log) : m_log(log) {}
    void OnRecorderAttached(ImageRecorder*) override { m_log.push_back("attached"); }
    void OnRecorderDetached(ImageRecorder*) override { m_log.push_back("detached"); }
    void OnRecordingStarted(ImageRecorder*) override
    {
        m_log.push_back("started");
        startThread = QThread::currentThread();
    }
    void OnRecordingStopped(ImageRecorder*, bool framesAfter) override
    {
        m_log.push_back(framesAfter ? "stopped, frames after" : "stopped");
    }
    void OnRecordingFinished(ImageRecorder*) override { m_log.push_back("finished"); }
    void OnWritingLocation(ImageRecorder*, const CString& path) override
    {
        m_log.push_back("location " + QFileInfo(path.toQString()).fileName().toStdString());
    }
    void OnRecordingFrameRate(ImageRecorder*, double rate) override { rates.push_back(rate); }
    void OnRecorderError(ImageRecorder*, const CString& text) override
    {
        m_log.push_back("error " + text.str());
    }

    std::vector<double> rates;
    QThread* startThread = nullptr;

private:
    Log& m_log;
};

CRefcountPtr<ActionTrigger> MakeKind(const char* id, bool start, const char* options = nullptr)
{
    return test::MakeTriggerKind(id, start, options);
}

// A recorder over a live document without a supply: the test hands the frames itself.
class Bench
{
public:
    explicit Bench(CRefcountPtr<ActionTrigger> start, CRefcountPtr<ActionTrigger> stop, bool cycle = true,
                   double rate = 0, int before = 0)
    {
        ImageRecorderParameters parameters;
        parameters.runningLocation = new RunningRecordingLocation(
            RecordingLocationPtr(new RecordingLocation(CString(dir.path()), "rec", 1)), false);
        parameters.startTrigger = std::move(start);
        parameters.stopTrigger = std::move(stop);
        parameters.cycle = cycle;
        parameters.frameRate = rate;
        parameters.framesBefore = before;
        recorder = std::make_unique<ImageRecorder>(parameters);
        recorder->GetEventSource().AddSink(events);
    }
    ~Bench()
    {
        if (recorder)
            recorder->GetEventSource().RemoveSink(events);
    }

    void Deliver(int index, bool processing = true, bool marked = false)
    {
        DeliveredFrame frame = test::LiveFrame(index, processing, marked);
        if (processing)
            document.GetImageSequence().AppendImage(CPreloadImagePtr(frame.documentImage.Get()),
                                                    WorkflowKindSequence);
        recorder->OnFrameDelivered(nullptr, &frame);
    }
    // The frames of the recording's sequence file (by their index), after the recorder detached.
    std::vector<int> Recorded(const char* name = "rec.irs") const
    {
        return test::SequenceFrameIndices(dir.filePath(name));
    }

    QTemporaryDir dir;
    ThermoDoc document;
    Log log;
    LogEvents events{log};
    std::unique_ptr<ImageRecorder> recorder;
};

TEST(ImageRecorderTest, TriggersAreCalledInTheirOrderThroughARecordingCycle)
{
    Log log;
    CRefcountPtr<LogTrigger> start(new LogTrigger("start", log));
    CRefcountPtr<LogTrigger> stop(new LogTrigger("stop", log));
    Bench bench(start.Get(), stop.Get());
    // The bench's own log holds the events; the triggers write into `log` as well.
    LogEvents events(log);
    bench.recorder->GetEventSource().AddSink(events);

    ASSERT_TRUE(bench.recorder->Attach(bench.document, nullptr));
    EXPECT_EQ(log,
              (Log{"attached", "stop listener", "stop deactivate", "start listener", "start activate 0"}));
    log.clear();
    bench.Deliver(0); // armed, not recording: both triggers see it, it is not recorded
    EXPECT_EQ(log, (Log{"start frame 0", "stop frame 0"}));
    log.clear();
    start->OnTrigger(0);
    EXPECT_EQ(log, (Log{"started", "start deactivate", "stop rearm 0"}));
    log.clear();
    bench.Deliver(1);
    EXPECT_EQ(log, (Log{"start frame 0", "location rec.irs", "stop frame 1"}));
    log.clear();
    stop->OnTrigger(0);
    EXPECT_EQ(log, (Log{"stop deactivate", "location ", "stopped", "start rearm 0"}));
    log.clear();
    bench.recorder->Detach();
    EXPECT_EQ(log, (Log{"start deactivate", "start no listener", "stop deactivate", "stop no listener",
                        "location ", "detached"}));
    bench.recorder->GetEventSource().RemoveSink(events);
    EXPECT_EQ(bench.Recorded(), std::vector<int>{1});
}

TEST(ImageRecorderTest, AStartThatFiresInsideActivateRecordsBeforeAttachReturns)
{
    Bench bench(MakeKind("Instant", true), MakeKind("Counter", false, "frames i 2"), false);
    ASSERT_TRUE(bench.recorder->Attach(bench.document, nullptr));
    EXPECT_TRUE(bench.recorder->GetCollector()->IsRecording());
    EXPECT_EQ(bench.log, (Log{"attached", "started"}));
    for (int i = 0; i < 4; ++i)
        bench.Deliver(i);
    EXPECT_FALSE(bench.recorder->GetCollector()->IsRecording());
    bench.recorder->Detach();
    EXPECT_EQ(bench.log, (Log{"attached", "started", "location rec.irs", "location ", "stopped", "location ",
                              "detached"}));
    EXPECT_EQ(bench.Recorded(), (std::vector<int>{0, 1}));
}

TEST(ImageRecorderTest, CyclingArmsTheStartAgainWithoutItNothingIsArmedAfterTheStop)
{
    for (const bool cycle : {true, false}) {
        SCOPED_TRACE(cycle);
        // Start on marked frames, stop after two recorded frames.
        const CRefcountPtr<ActionTrigger> start = MakeKind("ImageHeader", true);
        const CRefcountPtr<ActionTrigger> stop = MakeKind("Counter", false, "frames i 2");
        Bench bench(start, stop, cycle);
        ASSERT_TRUE(bench.recorder->Attach(bench.document, nullptr));
        bench.Deliver(0);
        bench.Deliver(1, true, true); // starts, and is the first frame recorded
        bench.Deliver(2);             // the second: stops
        bench.Deliver(3);
        EXPECT_EQ(start->IsActive(), cycle);
        EXPECT_FALSE(stop->IsActive());
        // A later marked frame records again only with cycling; a firing queued before the start
        // trigger was disarmed changes nothing.
        if (!cycle)
            bench.recorder->OnTriggerMessage(start, 0);
        bench.Deliver(4, true, true);
        bench.Deliver(5);
        bench.Deliver(6);
        bench.recorder->Detach();
        EXPECT_EQ(bench.Recorded(), (std::vector<int>{1, 2}));
        if (cycle) {
            EXPECT_EQ(bench.Recorded("rec_1.irs"), (std::vector<int>{4, 5}));
        } else {
            EXPECT_FALSE(QFileInfo::exists(bench.dir.filePath("rec_1.irs")));
        }
    }
}

TEST(ImageRecorderTest, AStartFiredByAFrameRecordsThatFrameOnceAfterTheFramesBefore)
{
    // The document has taken the marked frame when the start trigger sees it, so the frames before
    // end with it; the collector then gets the same frame to record.
    Bench bench(MakeKind("ImageHeader", true), MakeKind("Counter", false, "frames i 3"), false, 0, 2);
    ASSERT_TRUE(bench.recorder->Attach(bench.document, nullptr));
    bench.Deliver(0);
    bench.Deliver(1);
    bench.Deliver(2, true, true);
    bench.Deliver(3);
    bench.Deliver(4);
    bench.recorder->Detach();
    EXPECT_EQ(bench.Recorded(), (std::vector<int>{1, 2, 3, 4}));
}

TEST(ImageRecorderTest, FramesThatAreNotProcessingFramesAreNeitherRecordedNorShownToTheTriggers)
{
    Log log;
    CRefcountPtr<LogTrigger> start(new LogTrigger("start", log));
    CRefcountPtr<LogTrigger> stop(new LogTrigger("stop", log));
    Bench bench(start.Get(), stop.Get());
    ASSERT_TRUE(bench.recorder->Attach(bench.document, nullptr));
    start->OnTrigger(0);
    log.clear();
    bench.Deliver(0, false);
    bench.Deliver(1, false, true);
    EXPECT_TRUE(log.empty());
    bench.Deliver(2);
    EXPECT_EQ(log, (Log{"start frame 0", "stop frame 1"}));
    bench.recorder->Detach();
    EXPECT_EQ(bench.Recorded(), std::vector<int>{2});
}

TEST(ImageRecorderTest, TheRateIsEstimatedUntilTheSaverMeasuredOne)
{
    struct Case
    {
        double target;    // the recording rate, 0: every frame
        double delivered; // frames per second reaching the document
        double expected;
    };
    for (const Case c : {Case{0, 20, 20}, Case{5, 20, 5}, Case{50, 20, 20}}) {
        SCOPED_TRACE(c.target);
        Log log;
        CRefcountPtr<LogTrigger> start(new LogTrigger("start", log));
        Bench bench(start.Get(), new LogTrigger("stop", log), true, c.target);
        RealtimeFrameRates rates;
        rates.delivered = c.delivered;
        bench.recorder->OnFrameStatistics(nullptr, &rates); // detached: nothing
        ASSERT_TRUE(bench.recorder->Attach(bench.document, nullptr));
        bench.recorder->OnFrameStatistics(nullptr, &rates); // not recording: nothing
        start->OnTrigger(0);
        bench.recorder->OnFrameStatistics(nullptr, &rates);
        bench.recorder->OnWriteFrameRate(bench.recorder->GetCollector(), 7.5);
        bench.recorder->OnFrameStatistics(nullptr, &rates); // measured: estimates end
        EXPECT_EQ(bench.events.rates, (std::vector<double>{c.expected, 7.5}));
    }
}

TEST(ImageRecorderTest, ATriggerFiredOnAnotherThreadIsHandledOnTheUserInterfaceThread)
{
    Log log;
    CRefcountPtr<LogTrigger> start(new LogTrigger("start", log));
    Bench bench(start.Get(), new LogTrigger("stop", log));
    ASSERT_TRUE(bench.recorder->Attach(bench.document, nullptr));
    std::thread worker([&] { start->OnTrigger(0); });
    worker.join();
    EXPECT_FALSE(bench.recorder->GetCollector()->IsRecording()); // queued, not yet handled
    QCoreApplication::processEvents();
    EXPECT_TRUE(bench.recorder->GetCollector()->IsRecording());
    EXPECT_EQ(bench.events.startThread, QCoreApplication::instance()->thread());

    // A queued firing for a recorder that is gone is dropped; the call held the trigger.
    start->Rearm(0);
    std::thread again([&] { start->OnTrigger(0); });
    again.join();
    bench.recorder->GetEventSource().RemoveSink(bench.events);
    bench.recorder.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(start->GetRefCount(), 1);
}

TEST(ImageRecorderTest, AttachFailsWithTheCollectorsReason)
{
    ImageRecorderParameters parameters;
    parameters.runningLocation = new RunningRecordingLocation(
        RecordingLocationPtr(new RecordingLocation(CString("/tmp"), CString(""), 1)), false);
    ImageRecorder recorder(parameters);
    ThermoDoc document;
    EXPECT_FALSE(recorder.Attach(document, nullptr));
    EXPECT_FALSE(recorder.IsAttached());
    EXPECT_EQ(recorder.GetLastError().str(), "Storage location is invalid!");
}

// The simulated camera through the live supply: an "Instant" start records from the first
// processing frame, a "Counter" stop ends the recording after three recorded frames.
TEST(ImageRecorderRealTime, TheSimulatedCameraIsRecordedBetweenItsTriggers)
{
    const test::LiveSettings settings(
        "[RealtimeSupply]\nMaxDisplayIntervalMs=250\nMinDisplayIntervalMs=100\n");
    Bench bench(MakeKind("Instant", true), MakeKind("Counter", false, "frames i 3"), false);
    ThermoImageSourcePtr source = test::ConnectSimulated(64, 48, 25.0);
    ASSERT_TRUE(source);
    RealtimeSupply* supply =
        RealtimeSupply::Create(test::SupplyParameters(std::move(source), 25.0, 10.0, 10));
    ASSERT_NE(supply, nullptr);
    ASSERT_EQ(supply->GetDocument(), &bench.document);
    ASSERT_TRUE(bench.recorder->Attach(bench.document, supply));
    EXPECT_TRUE(test::PumpUntil([&] { return !bench.recorder->GetCollector()->IsRecording(); }, 20000));
    bench.recorder->Detach();
    supply->Stop();
    EXPECT_EQ(bench.log, (Log{"attached", "started", "location rec.irs", "location ", "stopped", "location ",
                              "detached"}));
    const auto sequence = CNorvalySequenceFile::Open(CString(bench.dir.filePath("rec.irs")));
    ASSERT_EQ(sequence->GetFrameCount(), 3);
    for (int i = 1; i < 3; ++i)
        EXPECT_LT(sequence->LoadFrame(i - 1)->UTCDateTime(), sequence->LoadFrame(i)->UTCDateTime()) << i;
}

} // namespace
} // namespace image_recorder_test
} // namespace tessaro
