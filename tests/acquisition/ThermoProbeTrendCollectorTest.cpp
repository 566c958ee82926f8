// The live probe-trend collector: which frames it measures, how it aggregates them into buckets
// and when it delivers, driven by synthetic processing frames whose times make the clock; and a
// run on the simulated camera's frames through the live supply.
#include "acquisition/ThermoProbeTrendCollector.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "acquisition/ThermoDocRealtimeSupply.h"
#include "acquisition/ThermoProbeTrendCollectorImpl.h"
#include "analysis/AnaHistObj.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/NorvalyProcessingMark.h"
#include "platform/zentaro/SimulatedScene.h"
#include "platform/zentaro/ThermoProbeTypes.h"
#include "tests/acquisition/LiveTestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <algorithm>
#include <string>
#include <vector>

namespace tessaro {
namespace trend_collector_test {

// Reports how many times it measured (0, 1, 2, ...) under its source, at pass 0.
class CountingMeasurement : public ActionMeasurement
{
public:
    explicit CountingMeasurement(const char* source) : m_source(source) {}
    CString GetName() const override { return CString(); }
    CString GetSource() const override { return m_source; }
    bool Measure(int pass, ProbedThermoImage*, double, double& value) override
    {
        if (pass != 0)
            return false;
        value = double(m_count++);
        return true;
    }

private:
    CString m_source;
    int m_count = 0;
};

CRefcountPtr<ActionMeasurementSet> CountingSet(std::initializer_list<const char*> sources)
{
    CRefcountPtr<ActionMeasurementSet> set(new ActionMeasurementSet());
    for (const char* source : sources)
        set->Add(CRefcountPtr<ActionMeasurement>(new CountingMeasurement(source)));
    return set;
}

const QDateTime Base(QDate(2026, 12, 16), QTime(10, 0), Qt::UTC);

// A frame at `ms` milliseconds after Base.
CThermoPtr Frame(qint64 ms, bool processing = true)
{
    CThermoPtr frame = CThermo::Create(4, 3);
    frame->SetUTCDateTime(Base.addMSecs(ms));
    if (processing)
        MarkAsProcessingFrame(*frame);
    return frame;
}

// Milliseconds after Base of a record time (rounded).
qint64 MsOf(CDateTime time)
{
    return qRound64((time - CDateTime::FromQDateTime(Base)).GetInSeconds() * 1000.0);
}

// What the engine told its destination, in order: "format a,b", "records [ms:value ...]",
// "frame measured" / "frame unmeasured".
class LoggingDestination : public ThermoProbeTrendCollectorDestination
{
public:
    void SetFormat(const std::vector<NorvalyMeasurementValue>& format) override
    {
        std::string text = "format";
        for (const NorvalyMeasurementValue& value : format)
            text += std::string(" ") + value.source.GetString();
        log.push_back(text);
    }
    void AddRecords(const CString& frameTag, const ThermoProbeTrendDataBuffer& buffer, int first,
                    int count) override
    {
        std::string text = "records";
        for (int r = first; r < first + count; ++r) {
            text += " " + std::to_string(MsOf(buffer.GetTime(r))) + ":";
            for (int v = 0; v < buffer.GetValueCount(); ++v)
                text += (v ? "," : "") + QString::number(buffer.GetValue(r, v)).toStdString();
        }
        log.push_back(text);
        tags.push_back(frameTag);
    }
    void OnFrameCollected(const CThermoPtr&, bool measured) override
    {
        log.push_back(measured ? "frame measured" : "frame unmeasured");
    }
    // The log without the frame lines.
    std::vector<std::string> Batches() const
    {
        std::vector<std::string> batches;
        for (const std::string& line : log)
            if (line.rfind("records", 0) == 0)
                batches.push_back(line);
        return batches;
    }

    std::vector<std::string> log;
    std::vector<CString> tags;
};

void Deliver(ThermoProbeTrendCollectorImpl& engine, const CThermoPtr& frame)
{
    DeliveredFrame delivered;
    delivered.frame = frame;
    delivered.deliveryRate = 5.0;
    delivered.processing = IsProcessingFrame(frame.Get());
    engine.OnFrameDelivered(nullptr, &delivered);
}

TEST(ThermoProbeTrendCollectorTest, AggregatesAndDeliversProcessingFramesAsTheIntervalsSay)
{
    const struct
    {
        const char* name;
        double aggregateS;
        double deliveryS;
        std::vector<qint64> frames; // ms after Base
        std::vector<std::string> batches;
    } cases[] = {
        {"aggregate 0.001 s: each millisecond its own bucket",
         0.001,
         0.0,
         {0, 1, 2},
         {"records", "records 0:0", "records 1:1", "records 2:2"}},
        {"aggregate 0.001 s: frames at +3 and +4 ms are two records",
         0.001,
         0.0,
         {3, 4},
         {"records", "records 3:0", "records 4:1"}},
        {"aggregate 1 s: a frame at +3.000 s opens the next second",
         1.0,
         0.0,
         {2999, 3000},
         {"records", "records 2999:0", "records 3000:1"}},
        {"aggregate 0: every record at once, then an empty flush",
         0.0,
         0.0,
         {0, 100, 200},
         {"records", "records 0:0", "records 100:1", "records 200:2", "records"}},
        {"aggregate 1 s: the mean of each second at its mean time",
         1.0,
         0.0,
         {100, 300, 500, 700, 900, 1100, 1300, 1500, 1700, 1900, 2100, 2300, 2500},
         {"records", "records 500:2", "records 1500:7", "records 2300:11"}},
        {"delivery 1 s: batches span a second, the newest record waits",
         0.0,
         1.0,
         {0, 200, 400, 600, 800, 998, 1000, 1200, 1400, 1600, 1800, 2000},
         {"records", "records 0:0 200:1 400:2 600:3 800:4 998:5",
          "records 1000:6 1200:7 1400:8 1600:9 1800:10", "records 2000:11"}},
        {"aggregate 1 s with delivery 1 s",
         1.0,
         1.0,
         {100, 600, 1100, 1600, 2100, 2600, 3100},
         {"records", "records 350:0.5", "records 1350:2.5", "records 2350:4.5 3100:6"}},
    };
    // Every start flushes first: the first batch is the empty one of that flush.
    for (const auto& c : cases) {
        ThermoDoc document;
        LoggingDestination destination;
        ThermoProbeTrendCollectorImpl engine(document, destination);
        engine.Start(CountingSet({"point 1 val"}), CDateTimeSpan::Seconds(c.aggregateS),
                     CDateTimeSpan::Seconds(c.deliveryS));
        for (qint64 ms : c.frames)
            Deliver(engine, Frame(ms));
        engine.Flush();
        EXPECT_EQ(destination.Batches(), c.batches) << c.name;
        for (const CString& tag : destination.tags)
            EXPECT_TRUE(tag.IsEmpty()) << c.name; // the document has no image
    }
}

TEST(ThermoProbeTrendCollectorTest, FramesOutsideProcessingOrWithoutSetAreOnlyPassedOn)
{
    ThermoDoc document;
    LoggingDestination destination;
    ThermoProbeTrendCollectorImpl engine(document, destination);
    Deliver(engine, Frame(0)); // no set started yet
    engine.Start(CountingSet({"point 1 val", "area 1 max"}), CDateTimeSpan(), CDateTimeSpan::Seconds(10));
    const CThermoPtr shown = Frame(100, false);
    Deliver(engine, shown);
    const CThermoPtr measured = Frame(200);
    Deliver(engine, measured);
    engine.Stop();
    Deliver(engine, Frame(300));
    EXPECT_EQ(destination.log,
              (std::vector<std::string>{"frame unmeasured", "records", "format point 1 val area 1 max",
                                        "frame unmeasured", "frame measured", "records 200:0,0",
                                        "frame unmeasured"}));
    // The values went into the measured frame's automation state, not into the other.
    ASSERT_TRUE(measured->GetAutomationState());
    EXPECT_EQ(measured->GetAutomationState()->measurementValues.size(), 2u);
    EXPECT_FALSE(shown->GetAutomationState());
}

TEST(ThermoProbeTrendCollectorTest, RestartDeliversThePendingRecordsThenAnnouncesTheNewFormat)
{
    ThermoDoc document;
    LoggingDestination destination;
    ThermoProbeTrendCollectorImpl engine(document, destination);
    // Buckets of 7 s, which do not divide a day: they line up with the midnight of the first
    // measured frame after each start.
    engine.Start(CountingSet({"point 1 val"}), CDateTimeSpan::Seconds(7), CDateTimeSpan::Seconds(10));
    Deliver(engine, Frame(100));
    Deliver(engine, Frame(600));
    engine.OnCameraLost(nullptr); // flushes, keeps collecting
    Deliver(engine, Frame(700));
    engine.Start(CountingSet({"area 1 max"}), CDateTimeSpan::Seconds(7), CDateTimeSpan::Seconds(10));
    // A day later 10:00:01 begins a bucket of the new day's buckets (it would not of the old).
    Deliver(engine, Frame(86'400'000 + 100));
    Deliver(engine, Frame(86'400'000 + 900));
    Deliver(engine, Frame(86'400'000 + 1100));
    engine.OnRealtimeSupplyStopped(nullptr);
    engine.OnRealtimeSupplyDetached(nullptr);
    EXPECT_EQ(destination.Batches(),
              (std::vector<std::string>{"records", "records 350:0.5", "records 700:2",
                                        "records 86400500:0.5 86401100:2", "records"}));
    const auto format = std::find(destination.log.begin(), destination.log.end(), "format area 1 max");
    ASSERT_NE(format, destination.log.end());
    EXPECT_EQ(*(format - 1), "records 700:2");
}

TEST(ThermoProbeTrendCollectorTest, LiveTrendTakesBatchesAtTheConfiguredRateAndKeepsSharedMeasurements)
{
    test::LiveSettings settings("[RealtimeSupply]\nTrendUpdateRateMs=0\n");
    ThermoDoc document;
    ThermoProbeTrendCollectorParameters parameters;
    parameters.aggregateTime = CDateTimeSpan();
    ThermoProbeTrendCollector collector(document, CountingSet({"point 1 val", "area 1 max"}), parameters);
    for (qint64 ms : {0, 100, 200})
        Deliver(collector.GetEngine(), Frame(ms));
    // Delivered at once: no batch waits.
    ASSERT_EQ(collector.GetTrend()->GetRecordCount(), 3);
    EXPECT_EQ(collector.GetTrend()->GetFullPeriod(), ThermoProbeTrendPeriodTwoHours);

    parameters.fullPeriod = ThermoProbeTrendPeriodHour;
    collector.SetParameters(CountingSet({"area 1 max", "line 1 min"}), parameters);
    const ThermoProbeTrendPtr& trend = collector.GetTrend();
    EXPECT_EQ(trend->GetFullPeriod(), ThermoProbeTrendPeriodHour);
    ASSERT_EQ(trend->GetRecordCount(), 3);
    EXPECT_EQ(trend->GetData().GetValue(2, 0), 2.0);
    EXPECT_EQ(trend->GetData().GetValue(2, 1), ThermoProbeTrendNoValue);
}

// The frames the live document was given, in order.
class DeliveredFrames : public ThermoDocRealtimeSupplyEventSink
{
public:
    void OnFrameDelivered(RealtimeSupply*, DeliveredFrame* frame) override
    {
        ++delivered;
        EXPECT_EQ(IsProcessingFrame(frame->frame.Get()), frame->processing);
        if (frame->processing)
            processing.push_back(frame->frame);
    }
    int delivered = 0;
    std::vector<CThermoPtr> processing;
};

// The simulated camera (no pixel noise) through the live supply, measuring the document's area
// inside the scene's heating object. Every processing frame becomes one record of the live trend
// at the frame's time, holding the area's minimum on that frame, which is the object's own
// temperature at the frame's scene time (the moving hot spots only ever add heat); a source without
// a probe has no value; frames only shown add nothing; disconnecting delivers the batch still
// waiting. The run waits (bounded) for a few frames and checks what the trend holds, not when.
TEST(ThermoProbeTrendCollectorRealTime, SimulatedCameraFramesBecomeRecordsOfTheirTimesAndValues)
{
    constexpr int width = 64;
    constexpr int height = 48;
    constexpr int seed = 7;
    constexpr double fps = 20.0;
    const test::LiveSettings settings(
        "[RealtimeSupply]\nMaxDisplayIntervalMs=250\nMinDisplayIntervalMs=100\n");
    const SimulatedScene scene(SimulatedSceneSettings{width, height, seed, fps, 0.0});
    ThermoDoc document;
    ASSERT_TRUE(document.ShowLiveImage(CPreloadImagePtr(CPreMemoryImage::Create(scene.Render(0))), 1));
    document.GetAnalysisObjects().Add(
        std::make_unique<AnaHistObj>(GetDocumentObjectOwner(document), -1, AnaHistObj::KindRect,
                                     scene.HeatingObjectRect().adjusted(1, 1, -1, -1)));
    const CRefcountPtr<ActionMeasurementSet> set = CreateActionMeasurementSet(
        {{"area 1", ThermoProbeMeasurementMin}, {"line 1", ThermoProbeMeasurementMax}});
    ASSERT_TRUE(set);
    ThermoProbeTrendCollector collector(document, set, ThermoProbeTrendCollectorParameters());
    DeliveredFrames frames;
    ThermoDocRealtimeSupply link(frames);
    link.Enable(&document);

    RealtimeSupply* supply = RealtimeSupply::Create(
        test::SupplyParameters(test::ConnectSimulated(width, height, fps, seed, 0.0), fps, 5.0, 10));
    ASSERT_NE(supply, nullptr);
    ASSERT_EQ(supply->GetDocument(), &document);
    EXPECT_TRUE(test::PumpUntil([&] { return frames.processing.size() >= 6; }, 20000));
    ASSERT_TRUE(SetRealtimeSupply(document, nullptr));
    link.Disable();

    const ThermoProbeTrendPtr& trend = collector.GetTrend();
    ASSERT_GE(frames.processing.size(), 6u);
    EXPECT_LT(int(frames.processing.size()), frames.delivered);
    ASSERT_EQ(trend->GetRecordCount(), int(frames.processing.size()));
    for (int r = 0; r < trend->GetRecordCount(); ++r) {
        const CThermo& frame = *frames.processing[std::size_t(r)];
        const double sceneSeconds = (frame.GetCameraFrameCounter() - 1) / fps;
        EXPECT_NEAR(
            (trend->GetData().GetTime(r) - CDateTime::FromQDateTime(frame.UTCDateTime())).GetInSeconds(), 0.0,
            0.0005)
            << r;
        EXPECT_NEAR(trend->GetData().GetValue(r, 0), SimulatedScene::HeatingObjectTemperature(sceneSeconds),
                    0.1)
            << r << " at " << sceneSeconds << " s";
        EXPECT_TRUE(IsThermoProbeTrendNoValue(trend->GetData().GetValue(r, 1))) << r;
        if (r > 0) {
            EXPECT_GT(frame.GetCameraFrameCounter(),
                      frames.processing[std::size_t(r) - 1]->GetCameraFrameCounter());
        }
    }
}

TEST(ThermoProbeTrendCollectorParametersTest, StoreTheirPeriodAndAggregateTimeAndRefuseAnUnknownPeriod)
{
    ThermoProbeTrendCollectorParameters parameters;
    EXPECT_EQ(parameters.fullPeriod, ThermoProbeTrendPeriodTwoHours);
    EXPECT_DOUBLE_EQ(parameters.aggregateTime.GetInSeconds(), 0.001);
    parameters.fullPeriod = ThermoProbeTrendPeriodWeek;
    parameters.aggregateTime = CDateTimeSpan::Seconds(2.5);
    COStreamText out;
    parameters.Save(out);

    ThermoProbeTrendCollectorParameters read;
    read.fullPeriod = ThermoProbeTrendPeriodYear;
    CIStreamText in;
    in.OpenFromData(QByteArray(out.GetString().GetString()), QStringLiteral("parameters"));
    read.Load(in);
    EXPECT_EQ(read.fullPeriod, ThermoProbeTrendPeriodWeek);
    EXPECT_DOUBLE_EQ(read.aggregateTime.GetInSeconds(), 2.5);

    // Missing keys read as the defaults and unknown ones are skipped; a period text nobody wrote
    // fails the stream.
    COStreamText other;
    other.WriteInt("history", 3);
    CIStreamText otherIn;
    otherIn.OpenFromData(QByteArray(other.GetString().GetString()), QStringLiteral("other"));
    read.Load(otherIn);
    EXPECT_EQ(read.fullPeriod, ThermoProbeTrendPeriodTwoHours);
    COStreamText bad;
    bad.WriteStr("full_period", "fortnight");
    CIStreamText badIn;
    badIn.OpenFromData(QByteArray(bad.GetString().GetString()), QStringLiteral("bad"));
    EXPECT_THROW(read.Load(badIn), CFormatException);
}

} // namespace trend_collector_test
} // namespace tessaro
