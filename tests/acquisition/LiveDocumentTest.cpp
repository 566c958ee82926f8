// The simulated camera connected to the live document: frames arrive, are shown at the throttled
// rate, measured at the measurement rate, kept in the document's ring, and the statistics report
// the rates. Bounds are tolerant: the tests must hold on a loaded two-core machine.
#include "LiveTestSupport.h"

#include "acquisition/ThermoDocLiveSource.h"
#include "acquisition/ThermoDocRealtimeSupply.h"
#include "app/AppMessageSubscriber.h"
#include "app/AppMessageTypes.h"
#include "app/LiveAcquisitionService.h"
#include "app/LogRecorder.h"
#include "app/SystemLog.h"
#include "common/TestData.h"
#include "common/TestImages.h"
#include "document/ImageWorkflow.h"
#include "platform/dravune/ListenerErrorLog.h"
#include "platform/dravune/RunLater.h"
#include "platform/framework/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace tessaro::test {
namespace {

using Clock = std::chrono::steady_clock;

long long Ms(Clock::duration duration)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

// The full recomputes (measurements) of one document, with their moments.
class MeasurementLog : public AppMessageSubscriber
{
public:
    explicit MeasurementLog(ThermoDoc& document)
        : AppMessageSubscriber(AppMessageList::Last), m_document(document)
    {
        SetEnabled(1);
    }
    void OnAppMessage(const AppMessage& message) override
    {
        if (message.type == AppMsg::NewCurrentPicture &&
            message.sender == static_cast<AppMessageSender*>(&m_document))
            times.push_back(Clock::now());
    }
    std::vector<Clock::time_point> times;

private:
    ThermoDoc& m_document;
};

constexpr double kCameraFps = 25.0;
constexpr double kProcessingFps = 5.0;
constexpr int kRing = 10;
constexpr int kMinDisplayMs = 100;
constexpr int kMaxDisplayMs = 250;
constexpr int kMeasurementMs = 500;

TEST(LiveDocumentRealTime, SimulatedCameraFeedsTheDocumentThrottledMeasuredAndTrimmed)
{
    const LiveSettings settings("[RealtimeSupply]\nMaxDisplayIntervalMs=250\nMinDisplayIntervalMs=100\n");
    const int savedRate = ThermoDoc::GetMeasurementUpdateRateMs();
    ThermoDoc::SetMeasurementUpdateRateMs(kMeasurementMs);
    ThermoDoc document;
    ThermoDoc::SetMeasurementUpdateRateMs(kMeasurementMs);
    MeasurementLog measurements(document);
    RecordingSink sink;
    ThermoDocRealtimeSupply link(sink);
    link.Enable(&document);

    ThermoImageSourcePtr source = ConnectSimulated(320, 240, kCameraFps);
    ASSERT_TRUE(source);
    RealtimeSupply* supply =
        RealtimeSupply::Create(SupplyParameters(std::move(source), kCameraFps, kProcessingFps, kRing));
    ASSERT_NE(supply, nullptr);
    EXPECT_EQ(GetRealtimeSupply(document), supply);
    EXPECT_EQ(supply->GetMaxDisplayIntervalMs(), unsigned(kMaxDisplayMs));
    EXPECT_EQ(supply->GetMinDisplayIntervalMs(), unsigned(kMinDisplayMs));
    EXPECT_TRUE(link.IsAttached()); // LiveSourceAttached reached the link

    // Long enough for the statistics: 4 s of frames, then an announcement.
    const Clock::time_point start = Clock::now();
    PumpUntil([&] { return !sink.statistics.empty() && sink.statistics.back().processingDelivered > 0; },
              20000);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    // Frames arrive; how many in that time depends on how fast the machine runs, not on the
    // program, so only the program's own limits are checked against the time.
    ASSERT_FALSE(sink.deliveries.empty());
    // Shown at the throttled rate: a frame is shown only when MinDisplayIntervalMs passed since
    // the previous one was chosen (the first is shown at once), so over any stretch no more than
    // one per MinDisplayIntervalMs; never more are shown than delivered.
    std::vector<Clock::time_point> shown;
    for (const auto& delivery : sink.deliveries)
        if (delivery.shown)
            shown.push_back(delivery.arrivedAt);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_LE(double(shown.size()), double(Ms(shown.back() - shown.front())) / kMinDisplayMs + 2);
    EXPECT_LE(shown.size(), sink.deliveries.size());
    // Measured at the measurement rate. The moments are taken when a recompute has ended and a
    // loaded machine may stretch single recomputes: a late moment shortens the gap after it, so
    // the span of n moments holds at least n - 2 whole intervals (one gap may be short).
    ASSERT_GE(measurements.times.size(), 3u);
    const double span = double(Ms(measurements.times.back() - measurements.times.front()));
    EXPECT_GE(span, double(measurements.times.size() - 2) * kMeasurementMs * 0.95);
    EXPECT_LE(double(measurements.times.size()), seconds * 1000.0 / kMeasurementMs + 2);
    // Only processing frames enter the sequence, which never holds more than the ring.
    int processing = 0;
    for (const auto& delivery : sink.deliveries) {
        EXPECT_LE(delivery.sequenceCount, kRing);
        processing += delivery.processing ? 1 : 0;
        if (delivery.shown && !delivery.processing) {
            EXPECT_EQ(delivery.currentFrame, -1); // shown outside the sequence
        }
    }
    EXPECT_LT(processing, int(sink.deliveries.size()));
    EXPECT_EQ(document.GetImageSequence().GetCount(), kRing);
    ASSERT_NE(document.GetWorkflow(), nullptr);
    EXPECT_EQ(document.GetWorkflow()->GetKind(), WorkflowKindSequence);

    // The statistics report the delivered, shown and processing rates: some of each, never above
    // the camera's rate and the program's limits (a loaded machine only makes them lower).
    ASSERT_FALSE(sink.statistics.empty());
    const RealtimeFrameRates& rates = sink.statistics.back();
    EXPECT_GT(rates.delivered, 0.0);
    EXPECT_LT(rates.delivered, kCameraFps * 1.3);
    ASSERT_EQ(rates.perCamera.size(), 1u);
    EXPECT_GT(rates.perCamera[0], 0.0);
    EXPECT_GT(rates.shown, 0.0);
    EXPECT_LT(rates.shown, 1000.0 / kMinDisplayMs * 1.3);
    EXPECT_GT(rates.processingDelivered, 0.0);
    EXPECT_LT(rates.processingDelivered, kProcessingFps * 1.3);
    CString acquisition;
    CString display;
    FormatAcquisitionRates(false, &rates, FrameRateUnitFramesPerSecond, acquisition, display);
    EXPECT_TRUE(acquisition.toQString().endsWith(QStringLiteral("frames/s"))) << acquisition.GetString();

    // Disconnect: the supply stops, the link detaches before it goes, the last frame is current.
    EXPECT_TRUE(SetRealtimeSupply(document, nullptr));
    EXPECT_EQ(sink.stopped, 1);
    EXPECT_FALSE(link.IsAttached());
    EXPECT_EQ(sink.calls.back(), std::string("detached"));
    EXPECT_EQ(document.GetCurrentFrame(), kRing - 1);
    ThermoDoc::SetMeasurementUpdateRateMs(savedRate);
}

TEST(LiveDocument, QueueLimitFollowsTheAcquisitionRate)
{
    const struct
    {
        double fps;
        unsigned limit;
    } cases[] = {{10, 20}, {60, 60}, {500, 100}};
    for (const auto& c : cases) {
        ThermoDoc document;
        RealtimeSupply* supply =
            RealtimeSupply::Create(SupplyParameters(ConnectSimulated(160, 120, 30), c.fps, 1, 5));
        ASSERT_NE(supply, nullptr);
        EXPECT_EQ(supply->GetThread().GetQueueLimit(), c.limit) << c.fps;
        SetRealtimeSupply(document, nullptr);
    }
}

TEST(LiveDocument, FirstLiveFrameClearsAnIndividualFramesDocument)
{
    ThermoDoc document;
    const CString sample(SamplePath(QStringLiteral("circuit-board.irt")));
    ASSERT_TRUE(document.OnOpenDocument(sample));
    ASSERT_EQ(document.GetWorkflow()->GetKind(), WorkflowKindSingleFrame);
    RealtimeSupply* supply =
        RealtimeSupply::Create(SupplyParameters(ConnectSimulated(160, 120, 20), 20, 20, 50));
    ASSERT_NE(supply, nullptr);
    // The individual frames went; the live frames form a sequence.
    EXPECT_EQ(document.GetImageSequence().FindImageByName(sample), nullptr);
    EXPECT_EQ(document.GetWorkflow()->GetKind(), WorkflowKindSequence);
    EXPECT_GE(document.GetImageSequence().GetCount(), 1);
    SetRealtimeSupply(document, nullptr);
}

TEST(LiveDocument, NoSupplyIsMadeWhileOneWaitsForItsFirstFrame)
{
    ThermoDoc document;
    ASSERT_NE(RealtimeSupply::Create(SupplyParameters(ConnectSimulated(160, 120, 20), 20, 20, 5)), nullptr);
    // Queued calls run while the next supply waits for its first frame (as a telnet request or a
    // project load would): a further supply is refused, and the commands stay disabled.
    bool createRefused = false;
    bool commandsBlocked = false;
    RunLater::Instance()->Post([&] {
        const LiveAcquisitionService* service = LiveAcquisitionService::Get();
        commandsBlocked = RealtimeSupply::IsChangeInProgress() && service && service->IsChangeInProgress();
        try {
            RealtimeSupply::Create(SupplyParameters(ConnectSimulated(160, 120, 20), 20, 20, 5));
        } catch (const CException&) {
            createRefused = true;
        }
    });
    // The slow camera makes the wait long enough for the queued call.
    RealtimeSupply* second = RealtimeSupply::Create(SupplyParameters(ConnectSimulated(160, 120, 2), 2, 2, 5));
    EXPECT_TRUE(createRefused);
    EXPECT_TRUE(commandsBlocked);
    EXPECT_FALSE(RealtimeSupply::IsChangeInProgress());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsRunning());
    EXPECT_EQ(GetRealtimeSupply(document), second);
    SetRealtimeSupply(document, nullptr);
}

TEST(LiveDocument, MissingOrUnconnectedSourceIsRefused)
{
    ThermoDoc document;
    try {
        RealtimeSupply::Create(RealtimeSupplyParameters{});
        FAIL() << "no exception";
    } catch (const CCustomException& error) {
        EXPECT_EQ(error.GetErrorMessage(),
                  CString("Connection to the camera is not setup, press 'Connect' button."));
    }
    EXPECT_EQ(GetRealtimeSupply(document), nullptr);
}

// A listener that fails in pass 1 of every second frame and keeps those frames, and sees which
// frames the document took.
class FailingProcessor : public ThermoDocRealtimeSupplyEventSink
{
public:
    void OnProcessFrame(RealtimeSupply*, ProcessFrameArgs* args) override
    {
        if (args->pass != 1 || (++m_frames % 2) != 0)
            return;
        {
            const std::scoped_lock lock(m_mutex);
            m_failed.push_back(args->frame);
        }
        throw CCustomException("probe failed");
    }
    void OnFrameDelivered(RealtimeSupply*, DeliveredFrame* frame) override
    {
        const std::scoped_lock lock(m_mutex);
        if (std::find(m_failed.begin(), m_failed.end(), frame->frame) != m_failed.end())
            ++failedDelivered;
    }

    int failedDelivered = 0; // user-interface thread

private:
    std::mutex m_mutex; // guards m_failed
    std::vector<CThermoPtr> m_failed;
    int m_frames = 0; // worker thread
};

// Counts the worker's calls: the three passes and the follow-up.
class PassCounter : public ThermoDocRealtimeSupplyEventSink
{
public:
    void OnProcessFrame(RealtimeSupply*, ProcessFrameArgs* args) override
    {
        ++passes[std::size_t(args->pass)];
    }
    void OnFrameProcessed(RealtimeSupply*, ProcessFrameArgs*) override { ++processed; }

    std::array<std::atomic<int>, 3> passes{};
    std::atomic<int> processed{0};
};

// The passes tell the interval between processing frames (what timers and averages of the
// automation advance by), not only the estimator's delay, which is near 0 in a steady stream.
class IntervalRecorder : public ThermoDocRealtimeSupplyEventSink
{
public:
    void OnProcessFrame(RealtimeSupply*, ProcessFrameArgs* args) override
    {
        if (args->pass != 1)
            return;
        lastInterval = args->interval;
        ++frames;
    }

    std::atomic<double> lastInterval{0.0};
    std::atomic<int> frames{0};
};

TEST(LiveDocument, WorkerPassesCarryTheIntervalBetweenProcessingFrames)
{
    ThermoDoc document;
    IntervalRecorder recorder;
    ThermoDocRealtimeSupply link(recorder);
    link.Enable(&document);
    ASSERT_NE(RealtimeSupply::Create(SupplyParameters(ConnectSimulated(160, 120, 30), 30, 30, 20)), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return recorder.frames >= 12; }, 10000));
    SetRealtimeSupply(document, nullptr);
    // The median interval of a 30 frames/s stream; generous bounds for a busy machine.
    EXPECT_GT(recorder.lastInterval.load(), 0.5 / 30);
    EXPECT_LT(recorder.lastInterval.load(), 2.0 / 30);
}

TEST(LiveDocument, AWorkerListenerThatFailsLeavesTheOtherPassesAndTheDocumentToTheFrame)
{
    LogRecorder log;
    ThermoDoc document;
    FailingProcessor failing;
    PassCounter counter;
    ThermoDocRealtimeSupply failingLink(failing);
    ThermoDocRealtimeSupply counterLink(counter);
    failingLink.Enable(&document);
    counterLink.Enable(&document);
    ASSERT_NE(RealtimeSupply::Create(SupplyParameters(ConnectSimulated(160, 120, 30), 30, 30, 20)), nullptr);
    // The worker's report reaches the event log with its next flush.
    PumpUntil([&] { return failing.failedDelivered >= 3 && !log.errors.empty(); }, 10000);
    SetRealtimeSupply(document, nullptr); // the worker has ended: the counts are final
    EXPECT_GE(failing.failedDelivered, 3);
    EXPECT_GT(counter.passes[1], 0);
    EXPECT_EQ(counter.passes[0], counter.passes[1]);
    EXPECT_EQ(counter.passes[2], counter.passes[1]);
    EXPECT_EQ(counter.processed, counter.passes[1]);
    ASSERT_FALSE(log.errors.empty());
    EXPECT_TRUE(log.errors.front().Find("probe failed") >= 0) << log.errors.front().GetString();
}

// A worker listener that holds the first pass it sees until the test lets it go, and notes whether
// it was still holding when the user-interface thread told it of a display change.
class HoldingProcessor : public ThermoDocRealtimeSupplyEventSink
{
public:
    void OnProcessFrame(RealtimeSupply*, ProcessFrameArgs*) override
    {
        std::unique_lock lock(m_mutex);
        if (m_held)
            return;
        m_held = m_holding = true;
        m_changed.notify_all();
        m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_released; });
        m_holding = false;
    }
    void OnLiveDisplayChanged(RealtimeSupply*, bool) override { toldWhileHolding = IsHolding(); }

    bool WaitUntilHolding()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_holding; });
    }
    bool IsHolding()
    {
        const std::scoped_lock lock(m_mutex);
        return m_holding;
    }
    void Release()
    {
        const std::scoped_lock lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

    bool toldWhileHolding = false; // user-interface thread

private:
    std::mutex m_mutex; // guards the flags below
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_holding = false;
    bool m_released = false;
};

TEST(LiveDocument, TheUserInterfaceListenersAreToldWhileAWorkerPassRuns)
{
    ThermoDoc document;
    HoldingProcessor holder;
    ThermoDocRealtimeSupply link(holder);
    link.Enable(&document);
    RealtimeSupply* supply =
        RealtimeSupply::Create(SupplyParameters(ConnectSimulated(160, 120, 30), 30, 30, 20));
    ASSERT_NE(supply, nullptr);
    ASSERT_TRUE(holder.WaitUntilHolding());
    supply->SetLiveDisplay(false);
    holder.Release();
    EXPECT_TRUE(holder.toldWhileHolding);
    SetRealtimeSupply(document, nullptr);
}

// A listener that fails on every frame it is told of, before the document has taken it.
class ThrowingOnArrival : public ThermoDocRealtimeSupplyEventSink
{
public:
    void OnFrameArrived(RealtimeSupply*, CThermoPtr*) override
    {
        ++arrived;
        throw CCustomException("arrival check failed");
    }
    int arrived = 0;
};

TEST(LiveDocument, AListenerThatThrowsIsLoggedOnceAndTheOthersStillGetEveryFrame)
{
    LogRecorder log;
    ListenerErrorLog::Reset();
    ReportListenerErrorsToEventLog();
    ThermoDoc document;
    ThrowingOnArrival thrower;
    RecordingSink sink;
    ThermoDocRealtimeSupply throwerLink(thrower);
    ThermoDocRealtimeSupply sinkLink(sink);
    throwerLink.Enable(&document);
    sinkLink.Enable(&document);
    ASSERT_NE(RealtimeSupply::Create(SupplyParameters(ConnectSimulated(160, 120, 30), 30, 30, 20)), nullptr);
    PumpUntil([&] { return sink.deliveries.size() >= 8; }, 10000);
    SetRealtimeSupply(document, nullptr);
    // The failing listener saw the frames and every frame still reached the document and the
    // other listener.
    EXPECT_GE(sink.deliveries.size(), 8u);
    EXPECT_EQ(std::size_t(thrower.arrived), sink.deliveries.size());
    const auto reported = std::count_if(log.errors.begin(), log.errors.end(), [](const CString& text) {
        return text.Find("arrival check failed") >= 0;
    });
    EXPECT_EQ(reported, 1);
    ListenerErrorLog::SetSink({});
    ListenerErrorLog::Reset();
}

// A listener that disconnects the camera from its own handler (a command run from it).
class DisconnectingSink : public ThermoDocRealtimeSupplyEventSink
{
public:
    explicit DisconnectingSink(ThermoDoc& document) : m_document(document) {}
    void OnFrameDelivered(RealtimeSupply*, DeliveredFrame*) override
    {
        if (++delivered == 3)
            dropped = SetRealtimeSupply(m_document, nullptr);
    }
    int delivered = 0;
    bool dropped = false;

private:
    ThermoDoc& m_document;
};

TEST(LiveDocument, ListenerMayDropTheSupplyWhileItDelivers)
{
    ThermoDoc document;
    DisconnectingSink sink(document);
    ThermoDocRealtimeSupply link(sink);
    link.Enable(&document);
    ASSERT_NE(RealtimeSupply::Create(SupplyParameters(ConnectSimulated(160, 120, 30), 30, 30, 5)), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return sink.dropped; }, 10000));
    PumpFor(200); // frames the worker had announced are dropped with the supply
    EXPECT_EQ(GetRealtimeSupply(document), nullptr);
    EXPECT_EQ(sink.delivered, 3);
    EXPECT_FALSE(link.IsAttached());
}

TEST(LiveDocumentLink, FollowsTheDocumentsSupplyOnlyWhileEnabled)
{
    ThermoDoc document;
    RecordingSink sink;
    ThermoDocRealtimeSupply link(sink);
    link.Enable(nullptr); // follows without attaching
    EXPECT_FALSE(link.IsAttached());
    RealtimeSupply* supply =
        RealtimeSupply::Create(SupplyParameters(ConnectSimulated(160, 120, 20), 20, 20, 5));
    ASSERT_NE(supply, nullptr);
    EXPECT_EQ(link.GetAttachedSupply(), supply); // attached on LiveSourceAttached
    // Content reset of another document changes nothing.
    ThermoDoc other;
    other.Send(AppMsg::ContentReset, 0, nullptr, &other);
    EXPECT_TRUE(link.IsAttached());
    link.Disable();
    EXPECT_FALSE(link.IsAttached());
    EXPECT_EQ(sink.calls, (std::vector<const char*>{"attached", "detached"}));
    SetRealtimeSupply(document, nullptr);
}

TEST(LiveDocumentLink, DestroyingAnAttachedLinkDetachesFirst)
{
    ThermoDoc document;
    RecordingSink sink;
    ASSERT_NE(RealtimeSupply::Create(SupplyParameters(ConnectSimulated(160, 120, 20), 20, 20, 5)), nullptr);
    RealtimeSupply* supply = GetRealtimeSupply(document);
    {
        ThermoDocRealtimeSupply link(sink);
        link.Enable(&document);
        EXPECT_EQ(supply->GetSinkCount(), 1u);
    }
    EXPECT_EQ(supply->GetSinkCount(), 0u);
    EXPECT_EQ(sink.calls.back(), std::string("detached"));
    SetRealtimeSupply(document, nullptr);
}

} // namespace
} // namespace tessaro::test
