// The simulated camera: frames of the set size at the set rate through the frame buffer, the same
// pictures for the same seed, silence and recovery, frozen frames, reconnection, imager events,
// refused parameters, and starting, stopping and destroying while frames are being delivered.
#include "platform/norvaly/CompositeThermo.h"
#include "platform/zentaro/RealtimeFactory.h"
#include "platform/zentaro/SimulatedThermoSource.h"

#include "FrameCollector.h"
#include "ManualFramePacer.h"

#include <gtest/gtest.h>

#include <string>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

using namespace tessaro;
using test::FrameCollector;
using test::ManualFramePacer;

namespace {

// Runs SimulatedThermoSource from connection to delivery: a parameter map connects it,
// StartAcquisition sets its thread writing into a FrameCollector's buffer, and the tests examine
// the frames and events collected. Expected pictures come from a SimulatedScene with the same
// settings, rendered at the index that the frame's counter gives. Tests that count frame periods
// install a ManualFramePacer before connecting and step it; others run in real time and wait for a
// number of frames. Further tests cover shutter controls, refused settings, the factory and the
// end of the acquisition thread.
ThermoSourceParameters Parameters(int width, int height, int seed = 1)
{
    return {{"Width", CString(std::to_string(width).c_str())},
            {"Height", CString(std::to_string(height).c_str())},
            {"Seed", CString(std::to_string(seed).c_str())}};
}

bool SamePixels(const CThermo& a, const CThermo& b)
{
    // Both images must hold raw data and have equal sizes before memcmp runs, since its length,
    // two bytes per pixel, is taken from the first image alone.
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() && a.HasRawData() &&
           b.HasRawData() && std::memcmp(a.RawData(), b.RawData(), std::size_t(a.PixelCount()) * 2) == 0;
}

// The frames the source has handed to the buffer so far (the collector reads them later).
unsigned FramesWritten(FrameCollector& collector)
{
    // GetStats fills all three counts at once; only the written one is wanted, as it does not
    // depend on how far the collector has read.
    unsigned written = 0, read = 0, dropped = 0;
    collector.Buffer().GetStats(written, read, dropped);
    return written;
}

struct RateCase
{
    int width;
    int height;
    // The rate asked for through the collector's buffer, not through the FrameRate parameter.
    double fps;
};

class SimulatedCameraRateRealTime : public testing::TestWithParam<RateCase>
{};

TEST_P(SimulatedCameraRateRealTime, DeliversStampedFramesOfTheSetSizeAtTheSetRate)
{
    const RateCase& c = GetParam();
    // Parameters gives no rate, so the one the source reports below can only have come from this
    // collector.
    FrameCollector collector(c.fps);
    SimulatedThermoSource source;
    ASSERT_TRUE(source.Connect(Parameters(c.width, c.height), 0));
    ASSERT_TRUE(source.StartAcquisition(collector.Buffer()));
    EXPECT_TRUE(source.IsAcquiring());
    EXPECT_EQ(source.GetFrameRate(), c.fps);
    // Half a second of frames, held between 5 and 15: 9 frames/s gives 4.5 and so 5, 30 gives 15,
    // and 60 gives 30 and so 15. This keeps the slow case meaningful and the fast one short.
    const std::size_t wanted = std::size_t(std::clamp(c.fps / 2, 5.0, 15.0));
    ASSERT_TRUE(collector.WaitForFrames(wanted));
    source.StopAcquisition();
    EXPECT_FALSE(source.IsAcquiring());

    const std::vector<CThermoPtr> frames = collector.Frames();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const CThermo& frame = *frames[i];
        EXPECT_EQ(frame.GetWidth(), c.width);
        EXPECT_EQ(frame.GetHeight(), c.height);
        EXPECT_TRUE(frame.HasRawData());
        EXPECT_TRUE(frame.UTCDateTime().isValid());
        // The counter starts at 1 and rises by one, so a frame lost on the way to the collector
        // would show here.
        EXPECT_EQ(frame.GetCameraFrameCounter(), i + 1);
        EXPECT_EQ(frame.GetAcquisitionStamp().sourceName, source.GetCameraName());
        if (i > 0) {
            EXPECT_GT(frame.GetCameraTimeStamp(), frames[i - 1]->GetCameraTimeStamp());
        }
    }
    // The camera never runs ahead of its rate (a loaded machine may make it slower).
    const double span =
        double(frames.back()->GetCameraTimeStamp() - frames.front()->GetCameraTimeStamp()) / 1e6;
    // Stamps are in microseconds. Fifteen frames at 30 frames/s have 14 intervals, 0.467 s in all;
    // half of that, 0.233 s, is the least span accepted, which leaves room for uneven timing.
    EXPECT_GE(span, 0.5 * double(frames.size() - 1) / c.fps);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SimulatedCameraRateRealTime,
                         testing::Values(RateCase{320, 240, 9}, RateCase{640, 480, 30},
                                         RateCase{1280, 1024, 60}),
                         [](const testing::TestParamInfo<RateCase>& info) {
                             // Gives names such as 640x480at30fps. The cast to int matters:
                             // to_string of a double would add a decimal point, which gtest does
                             // not allow in a test name.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) + "at" +
                                    std::to_string(int(info.param.fps)) + "fps";
                         });

TEST(SimulatedCamera, TheRateIsTheRequestedOneElseItsOwn)
{
    SimulatedThermoSource source;
    ThermoSourceParameters parameters = Parameters(32, 24);
    // This rate takes effect only when the buffer asks for none, as the first block shows; in the
    // second the buffer's request is used.
    parameters[CString("FrameRate")] = "12";
    ASSERT_TRUE(source.Connect(parameters, 0));
    {
        FrameCollector noRate(0);
        ASSERT_TRUE(source.StartAcquisition(noRate.Buffer()));
        EXPECT_EQ(source.GetFrameRate(), 12.0);
        source.StopAcquisition();
    }
    {
        FrameCollector fast(500);
        ASSERT_TRUE(source.StartAcquisition(fast.Buffer()));
        // A request above the limit is lowered to the limit, not refused.
        EXPECT_EQ(source.GetFrameRate(), ThreadedThermoSource::MaxFrameRate);
        source.StopAcquisition();
    }
}

TEST(SimulatedCamera, FramesAreTheScenesFramesForTheSeed)
{
    FrameCollector collector(30);
    SimulatedThermoSource source;
    ASSERT_TRUE(source.Connect(Parameters(64, 48, 7), 0));
    ASSERT_TRUE(source.StartAcquisition(collector.Buffer()));
    ASSERT_TRUE(collector.WaitForFrames(4));
    source.StopAcquisition();

    // The settings are width, height, seed, rate and noise. Rate and noise have to equal what the
    // source used, here the collector's 30 and the default 0.15, or the pictures would differ.
    const SimulatedScene scene(SimulatedSceneSettings{64, 48, 7, 30, 0.15});
    // Counters start at 1 and scene indices at 0, so the frame with counter 4 is compared with
    // Render(3).
    for (const CThermoPtr& frame : collector.Frames())
        EXPECT_TRUE(SamePixels(*frame, *scene.Render(frame->GetCameraFrameCounter() - 1)))
            << frame->GetCameraFrameCounter();
    // A seed one higher must already change the first picture.
    const SimulatedScene other(SimulatedSceneSettings{64, 48, 8, 30, 0.15});
    EXPECT_FALSE(SamePixels(*scene.Render(0), *other.Render(0)));
    // A fresh scene renders picture 5 without the ones before it, so a picture depends on settings
    // and index alone, not on earlier calls.
    EXPECT_TRUE(SamePixels(*scene.Render(5), *SimulatedScene(scene.GetSettings()).Render(5)));
}

TEST(SimulatedCamera, ASilentCameraDeliversNothingUntilItComesBack)
{
    FrameCollector collector(50);
    SimulatedThermoSource source;
    const auto pacer = std::make_shared<ManualFramePacer>();
    // Installed before acquisition starts, so that the thread is paced by the steps from its first
    // frame on.
    source.SetPacer(pacer);
    ASSERT_TRUE(source.Connect(Parameters(32, 24), 0));
    ASSERT_TRUE(source.StartAcquisition(collector.Buffer()));
    ASSERT_TRUE(pacer->Step(3));
    // Read straight after the step without waiting: Step must not return before the periods it
    // lets through have been dealt with.
    EXPECT_EQ(FramesWritten(collector), 3u);

    source.SetDelivery(ThreadedThermoSource::Delivery::Silent);
    ASSERT_TRUE(pacer->Step(10));
    EXPECT_EQ(FramesWritten(collector), 3u) << "ten frame periods passed in silence";

    source.SetDelivery(ThreadedThermoSource::Delivery::Live);
    ASSERT_TRUE(pacer->Step(3));
    // Three frames before the silence, none during it and three after it make six; the silent
    // periods are not made up for.
    EXPECT_EQ(FramesWritten(collector), 6u);
    ASSERT_TRUE(collector.WaitForFrames(6));
    source.StopAcquisition();
    // The counter goes on where it stopped: a silent camera took no frames.
    const std::vector<CThermoPtr> frames = collector.Frames();
    ASSERT_EQ(frames.size(), 6u);
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i]->GetCameraFrameCounter(), i + 1);
}

TEST(SimulatedCamera, AFrozenCameraRepeatsItsLastStampUntilReconnected)
{
    FrameCollector collector(50);
    SimulatedThermoSource source;
    ASSERT_TRUE(source.Connect(Parameters(32, 24), 0));
    ASSERT_TRUE(source.StartAcquisition(collector.Buffer()));
    ASSERT_TRUE(collector.WaitForFrames(2));
    // The thread is running, so more live frames may still arrive after the two waited for. The
    // place of the freeze therefore has to be searched for, not assumed.
    source.SetDelivery(ThreadedThermoSource::Delivery::Frozen);
    // The first repeated stamp marks where the camera froze.
    std::size_t frozenFrom = 0;
    ASSERT_TRUE(collector.WaitUntil([&](const std::vector<CThermoPtr>& frames, const auto&) {
        for (std::size_t i = 1; i < frames.size(); ++i) {
            // With stamps 0, 20000, 40000, 40000 the search stops at i = 3, and frame 2 is the
            // last live one. Starting at 1 means that frozenFrom - 1 is a valid index whenever a
            // repeat is found.
            if (frames[i]->GetCameraTimeStamp() == frames[i - 1]->GetCameraTimeStamp()) {
                frozenFrom = i;
                return true;
            }
        }
        return false;
    }));
    // Makes sure that at least four frozen frames are there to compare, from frozenFrom to
    // frozenFrom + 3.
    ASSERT_TRUE(collector.WaitForFrames(frozenFrom + 4));
    std::vector<CThermoPtr> frames = collector.Frames();
    for (std::size_t i = frozenFrom; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i]->GetCameraTimeStamp(), frames[frozenFrom - 1]->GetCameraTimeStamp());
        EXPECT_EQ(frames[i]->GetCameraFrameCounter(), frames[frozenFrom - 1]->GetCameraFrameCounter());
        // Stamp and counter repeat, but the frame must be an object of its own and not the earlier
        // one handed out again.
        EXPECT_NE(frames[i].Get(), frames[frozenFrom - 1].Get());
    }

    ThermoSourceParameters reconnect;
    // Reconnecting uses the parameters the source itself names for it, not the map the test first
    // connected with.
    ASSERT_TRUE(source.GetReconnectParameters(reconnect));
    EXPECT_NE(
        Reconnect(source, ThermoImageSourceId{0, source.GetCameraName()}, reconnect, collector.Buffer()), 0);
    // Reconnecting ends the freeze without a call to SetDelivery.
    EXPECT_EQ(source.GetDelivery(), ThreadedThermoSource::Delivery::Live);
    // Counted after the reconnect, so the wait asks for two further frames and cannot be met by
    // those already collected.
    const std::size_t after = collector.FrameCount();
    ASSERT_TRUE(collector.WaitForFrames(after + 2));
    frames = collector.Frames();
    // The earlier frames keep their places in the collector's list, so frozenFrom - 1 still names
    // the last live frame. Stamp and counter must go on beyond it and not start over.
    EXPECT_GT(frames.back()->GetCameraTimeStamp(), frames[frozenFrom - 1]->GetCameraTimeStamp());
    EXPECT_GT(frames.back()->GetCameraFrameCounter(), frames[frozenFrom - 1]->GetCameraFrameCounter());
}

TEST(SimulatedCamera, AFailedReconnectIsReportedAndTheNextOneSucceeds)
{
    FrameCollector collector(50);
    SimulatedThermoSource source;
    ASSERT_TRUE(source.Connect(Parameters(32, 24), 0));
    ASSERT_TRUE(source.StartAcquisition(collector.Buffer()));
    source.SetDelivery(ThreadedThermoSource::Delivery::Silent);
    // One failure is armed: the first Reconnect below uses it up, and the second goes through.
    source.FailNextReconnects(1);
    ThermoSourceParameters reconnect;
    ASSERT_TRUE(source.GetReconnectParameters(reconnect));
    const ThermoImageSourceId camera{0, GetConnectedImagerName(source)};
    // Reconnect returns 0 on failure and another value on success.
    EXPECT_EQ(Reconnect(source, camera, reconnect, collector.Buffer()), 0);
    QVariant failure;
    ASSERT_TRUE(source.GetProperty(SourcePropertyFailureText, failure));
    EXPECT_FALSE(failure.toString().isEmpty());
    // A failed attempt leaves the source stopped, so the next one has to start the acquisition
    // again as well.
    EXPECT_FALSE(source.IsAcquiring());

    // The same id and parameters serve for the second attempt; nothing has to be reset in between.
    EXPECT_NE(Reconnect(source, camera, reconnect, collector.Buffer()), 0);
    const std::size_t before = collector.FrameCount();
    // New frames also show that the silence set before the failure has been lifted.
    EXPECT_TRUE(collector.WaitForFrames(before + 2));
}

TEST(SimulatedCamera, ImagerEventsReachTheReaderAndACalibrationPausesDelivery)
{
    FrameCollector collector(50); // a frame every 20 ms
    SimulatedThermoSource source;
    const auto pacer = std::make_shared<ManualFramePacer>();
    source.SetPacer(pacer);
    ASSERT_TRUE(source.Connect(Parameters(32, 24), 0));
    ASSERT_TRUE(source.StartAcquisition(collector.Buffer()));
    // Starting announces the parameters in effect.
    ASSERT_TRUE(collector.WaitForEvent(ImagerEventParametersChanged));
    ASSERT_TRUE(pacer->Step(3));

    // The warning is raised before the calibration, and the order of events checked below relies
    // on this.
    source.RaiseImagerEvent(ImagerEventWarning, "Sensor warm");
    // At 50 frames/s the 300 ms span 300 / 20 = 15 frame periods.
    source.SimulateCalibration(300);
    ASSERT_TRUE(collector.WaitForEvent(ImagerEventSuspend));
    // The 14 frame times within the 300 ms deliver nothing; the 15th ends the calibration.
    ASSERT_TRUE(pacer->Step(14));
    EXPECT_EQ(FramesWritten(collector), 3u);
    // The first of these steps is the 15th period and already delivers a frame; the other two add
    // one each, from 3 to 6.
    ASSERT_TRUE(pacer->Step(3));
    EXPECT_EQ(FramesWritten(collector), 6u);
    ASSERT_TRUE(collector.WaitForEvent(ImagerEventResume));
    ASSERT_TRUE(collector.WaitForFrames(6));
    source.StopAcquisition();

    const std::vector<ImagerEvent> events = collector.Events();
    std::vector<int> types;
    for (const ImagerEvent& event : events)
        types.push_back(event.type);
    // The whole list is compared, so an additional, repeated or misplaced event fails the test
    // too.
    EXPECT_EQ(types, (std::vector<int>{ImagerEventParametersChanged, ImagerEventWarning, ImagerEventSuspend,
                                       ImagerEventResume}));
    // Index 1 is the warning, which the comparison above has settled.
    EXPECT_EQ(events[1].text, CString("Sensor warm"));
    // No frame came during the calibration: the one long gap between stamps spans it.
    const std::vector<CThermoPtr> frames = collector.Frames();
    std::vector<std::int64_t> gaps;
    for (std::size_t i = 1; i < frames.size(); ++i)
        gaps.push_back(frames[i]->GetCameraTimeStamp() - frames[i - 1]->GetCameraTimeStamp());
    // In microseconds. Counted from the first frame, the stamps are 0, 20, 40, 340, 360 and 380
    // ms. The gaps can be compared exactly because the periods come from the pacer and not from
    // the machine's clock.
    EXPECT_EQ(gaps, (std::vector<std::int64_t>{20000, 20000, 300000, 20000, 20000}));
}

TEST(SimulatedCamera, MarksTheFramesWhoseIndexIsAMultipleOfTheMarkingInterval)
{
    FrameCollector collector(30);
    SimulatedThermoSource source;
    ThermoSourceParameters parameters = Parameters(32, 24);
    parameters[CString("MarkEvery")] = "3";
    ASSERT_TRUE(source.Connect(parameters, 0));
    ASSERT_TRUE(source.StartAcquisition(collector.Buffer()));
    // Seven frames have the indices 0 to 6, so three of them, 0, 3 and 6, are to be marked.
    ASSERT_TRUE(collector.WaitForFrames(7));
    source.StopAcquisition();

    int marked = 0;
    for (const CThermoPtr& frame : collector.Frames()) {
        // The interval applies to the index, which is the counter less one: the frames with
        // counters 1, 4 and 7 carry the mark.
        const bool expected = (frame->GetCameraFrameCounter() - 1) % 3 == 0;
        EXPECT_EQ((frame->GetFlags() & CThermo::FlagMarker) != 0, expected) << frame->GetCameraFrameCounter();
        marked += expected;
    }
    // Guards against an empty list, with which the loop above would pass without checking
    // anything.
    EXPECT_GT(marked, 0);

    // Without the parameter no frame is marked.
    FrameCollector plain(30);
    SimulatedThermoSource unmarked;
    ASSERT_TRUE(unmarked.Connect(Parameters(32, 24), 0));
    ASSERT_TRUE(unmarked.StartAcquisition(plain.Buffer()));
    ASSERT_TRUE(plain.WaitForFrames(4));
    unmarked.StopAcquisition();
    for (const CThermoPtr& frame : plain.Frames())
        EXPECT_EQ(frame->GetFlags() & CThermo::FlagMarker, 0u);
}

TEST(SimulatedCamera, SeveralCamerasDeliverOneMultiCameraFrame)
{
    FrameCollector collector(30);
    SimulatedThermoSource source;
    ThermoSourceParameters parameters = Parameters(32, 24, 7);
    parameters[CString("Cameras")] = "3";
    ASSERT_TRUE(source.Connect(parameters, 0));
    EXPECT_EQ(GetConnectedImagerName(source), CString("Simulated camera 32x24 (3 cameras)"));
    ASSERT_TRUE(source.StartAcquisition(collector.Buffer()));
    ASSERT_TRUE(collector.WaitForFrames(2));
    source.StopAcquisition();

    // The pointer is copied out, so the frame stays alive while the CompositeThermo built on it is
    // in use.
    const CThermoPtr frame = collector.Frames().front();
    const CompositeThermo cameras(*frame);
    ASSERT_EQ(cameras.GetImageCount(), 3);
    // Three images of 32x24 at two a row need two rows: 64 wide and 2 x 24 = 48 high, with one
    // place left over.
    EXPECT_EQ(frame->GetWidth(), 64); // two a row
    EXPECT_EQ(frame->GetHeight(), 48);
    const std::uint64_t index = frame->GetCameraFrameCounter() - 1;
    for (int camera = 0; camera < 3; ++camera) {
        // Camera number n uses the seed 7 + n, here 7, 8 and 9, so the images differ while all of
        // them show the same scene index.
        const SimulatedScene scene(SimulatedSceneSettings{32, 24, std::uint32_t(7 + camera), 30, 0.15});
        EXPECT_TRUE(SamePixels(*cameras.GetImage(camera), *scene.Render(index))) << camera;
        // The names count from 1, the image indices from 0.
        EXPECT_EQ(cameras.ImageSourceName(camera), FormatString("Simulated camera %d", camera + 1));
        // Every camera's image is stamped as the frame is: statistics and the health check read it.
        EXPECT_EQ(cameras.GetImage(camera)->GetCameraTimeStamp(), frame->GetCameraTimeStamp()) << camera;
        EXPECT_EQ(cameras.GetImage(camera)->GetCameraFrameCounter(), frame->GetCameraFrameCounter());
    }
    const std::vector<CThermoPtr> frames = collector.Frames();
    const CompositeThermo next(*frames[1]);
    // The last image is checked across two frames, so a stamp set once and never renewed would be
    // noticed.
    EXPECT_GT(next.GetImage(2)->GetCameraTimeStamp(), cameras.GetImage(2)->GetCameraTimeStamp());
}

TEST(SimulatedCamera, ImagersOfferTheirShutterControlsWhichRecordEveryCall)
{
    struct Case
    {
        const char* cameras;
        const char* controls; // "ShutterControl"; empty: not given
        // One entry per imager, telling whether it offers a shutter control; the size is therefore
        // also the number of imagers expected.
        std::vector<bool> has;
        const char* stored; // the parameter as the source keeps it; empty: not kept
    };
    // A digit stands for one imager, 1 with a control and 0 without. Imagers beyond the text have
    // one, so "0" for three cameras is kept as 011; digits beyond the cameras are cut, so "0111"
    // for two is kept as 01.
    const Case cases[] = {
        {"1", "", {true}, ""},
        {"1", "0", {false}, "0"},
        {"2", "10", {true, false}, "10"},
        {"3", "0", {false, true, true}, "011"},
        {"2", "0111", {false, true}, "01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cameras) + "/" + c.controls);
        SimulatedThermoSource source;
        ThermoSourceParameters parameters = Parameters(32, 24, 7);
        parameters[CString("Cameras")] = c.cameras;
        // An empty text in the table means that the parameter is left out altogether, not that it
        // is set to an empty value.
        if (*c.controls)
            parameters[CString("ShutterControl")] = c.controls;
        ASSERT_TRUE(source.Connect(parameters, 0));
        ThermoSourceParameters used;
        ASSERT_TRUE(source.GetConnectParameters(used));
        // The count comes first because the index operator would add a missing key.
        EXPECT_EQ(used.count(CString("ShutterControl")) ? used[CString("ShutterControl")] : CString(),
                  CString(c.stored));
        ThermoMultiImagerView* view = source.GetMultiImagerView();
        // A single camera offers its control directly and has no multi-imager view; with several
        // cameras it is the other way round. The remaining checks need the view, hence the
        // continue.
        if (c.has.size() == 1) {
            EXPECT_EQ(view, nullptr);
            EXPECT_EQ(source.GetCameraControl() != nullptr, c.has[0]);
            continue;
        }
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(source.GetCameraControl(), nullptr);
        ASSERT_EQ(view->GetImagerCount(), int(c.has.size()));
        for (int i = 0; i < view->GetImagerCount(); ++i) {
            EXPECT_EQ(view->GetImagerName(i), FormatString("Simulated camera %d", i + 1));
            EXPECT_EQ(view->GetImagerCameraControl(i) != nullptr, c.has[std::size_t(i)]) << i;
        }
        // The index just past the last imager gives null, so a caller may probe it.
        EXPECT_EQ(view->GetImagerCameraControl(int(c.has.size())), nullptr);
    }

    // The record of a two-imager camera, in call order, and the state it leaves.
    SimulatedThermoSource source;
    ThermoSourceParameters parameters = Parameters(32, 24, 7);
    parameters[CString("Cameras")] = "2";
    ASSERT_TRUE(source.Connect(parameters, 0));
    // Taken as a reference for the calls below only: after Disconnect the source no longer offers
    // a view.
    ThermoMultiImagerView& view = *source.GetMultiImagerView();
    // The calls alternate between the imagers, so the record shows their order across both and not
    // just within one.
    view.GetImagerCameraControl(1)->PreventAutomaticNUC(true);
    view.GetImagerCameraControl(0)->RunNUC();
    view.GetImagerCameraControl(1)->RunNUC();
    view.GetImagerCameraControl(0)->PreventAutomaticNUC(false);
    // An entry is the imager index and the call. The two kinds of prevention are recorded apart,
    // as on and off.
    const std::vector<SimulatedShutterCall> expected = {{1, SimulatedShutterCall::PreventOn},
                                                        {0, SimulatedShutterCall::RunNUC},
                                                        {1, SimulatedShutterCall::RunNUC},
                                                        {0, SimulatedShutterCall::PreventOff}};
    EXPECT_TRUE(source.GetShutters().GetCalls() == expected);
    // Imager 1 was last told to prevent the automatic NUC and imager 0 to allow it again, so their
    // states must be held separately.
    EXPECT_TRUE(source.GetShutters().IsAutomaticNUCPrevented(1));
    EXPECT_FALSE(source.GetShutters().IsAutomaticNUCPrevented(0));
    EXPECT_EQ(source.GetShutters().GetNUCCount(0), 1);
    // Disconnected, the camera offers no imagers; a new connection starts a new record.
    source.Disconnect();
    EXPECT_EQ(source.GetMultiImagerView(), nullptr);
    // Connecting again with the same parameters clears the calls and also the prevention that
    // imager 1 still had.
    ASSERT_TRUE(source.Connect(parameters, 0));
    EXPECT_TRUE(source.GetShutters().GetCalls().empty());
    EXPECT_FALSE(source.GetShutters().IsAutomaticNUCPrevented(1));
}

TEST(SimulatedCamera, WrongParametersAreRefusedWithAReason)
{
    // Sizes, numbers and digit texts out of range or malformed. 8192x8192 gives both sides
    // together, 67108864 pixels. Five shutter digits are refused, although four were accepted for
    // two cameras above and merely cut.
    const ThermoSourceParameters cases[] = {
        {{"Width", "8"}},          {{"Width", "640.5"}},       {{"Height", "tall"}},
        {{"FrameRate", "0"}},      {{"Noise", "-1"}},          {{"Width", "8192"}, {"Height", "8192"}},
        {{"Seed", "-3"}},          {{"MarkEvery", "1.5"}},     {{"MarkEvery", "-1"}},
        {{"Cameras", "0"}},        {{"Cameras", "5"}},         {{"Cameras", "2.5"}},
        {{"ShutterControl", "2"}}, {{"ShutterControl", "1x"}}, {{"ShutterControl", "10101"}},
    };
    for (const ThermoSourceParameters& parameters : cases) {
        // A new source per case, so neither a connection nor a failure text carries over.
        SimulatedThermoSource source;
        EXPECT_FALSE(source.Connect(parameters, 0)) << WriteToString(parameters).GetString();
        EXPECT_FALSE(source.IsConnected());
        QVariant failure;
        ASSERT_TRUE(source.GetProperty(SourcePropertyFailureText, failure));
        EXPECT_FALSE(failure.toString().isEmpty());
        FrameCollector collector(30);
        // Without a connection, starting must fail as well.
        EXPECT_FALSE(source.StartAcquisition(collector.Buffer()));
    }
    // Without parameters the camera connects with its defaults and names them.
    SimulatedThermoSource source;
    // An empty map is not an error, unlike a wrong value.
    ASSERT_TRUE(source.Connect({}, 0));
    ThermoSourceParameters used;
    ASSERT_TRUE(source.GetConnectParameters(used));
    EXPECT_EQ(used[CString("Width")], CString("640"));
    EXPECT_EQ(used[CString("Height")], CString("480"));
    EXPECT_EQ(GetConnectedImagerName(source), CString("Simulated camera 640x480"));
    source.Disconnect();
    // The name belongs to the connection and is gone with it.
    EXPECT_TRUE(GetConnectedImagerName(source).IsEmpty());
}

TEST(SimulatedCamera, TheFactoryListsTheSimulatedCameraAndTheReplay)
{
    const auto factories = RealtimeFactory::Instance().GetSourceFactories();
    std::vector<CString> ids;
    for (const ThermoImageSourceFactory* factory : factories) {
        ids.push_back(factory->GetId());
        EXPECT_FALSE(factory->GetDisplayName().IsEmpty());
    }
    // The ids are searched for, not compared as a list, so further factories or another order do
    // not break the test.
    EXPECT_NE(std::find(ids.begin(), ids.end(), CString("Simulated")), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), CString("Replay")), ids.end());
    const ThermoImageSourceFactory* factory = RealtimeFactory::Instance().FindSourceFactory("Simulated");
    ASSERT_NE(factory, nullptr);
    // A created source starts unconnected; connecting is left to the caller.
    ThermoImageSourcePtr source = factory->CreateSource();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->GetFactoryId(), CString("Simulated"));
    EXPECT_FALSE(source->IsConnected());
    EXPECT_EQ(RealtimeFactory::Instance().FindSourceFactory("NoSuchDriver"), nullptr);
}

TEST(SimulatedCamera, StartingStoppingAndDestroyingWhileDeliveringNeitherHangsNorLeaks)
{
    // One collector serves all rounds, so its frames add up, and the wait below has to count from
    // the present number.
    FrameCollector collector(60);
    // Eighteen rounds run through the three endings six times each.
    for (int round = 0; round < 18; ++round) {
        ThermoImageSourcePtr source =
            RealtimeFactory::Instance().FindSourceFactory("Simulated")->CreateSource();
        // SetPacer belongs to ThreadedThermoSource and not to the type the factory returns, hence
        // the cast.
        auto* threaded = dynamic_cast<ThreadedThermoSource*>(source.get());
        ASSERT_NE(threaded, nullptr);
        // As fast as the machine goes: the stop meets the thread at any point of its delivery.
        const auto pacer = std::make_shared<ManualFramePacer>();
        pacer->RunFree();
        // The test keeps its own share of the pacer, so it can still ask about the thread after
        // the source has been destroyed.
        threaded->SetPacer(pacer);
        ASSERT_TRUE(source->Connect(Parameters(160, 120, round), 0));
        ASSERT_TRUE(source->StartAcquisition(collector.Buffer()));
        // The remainder that picks the ending also sets the wait: none before the stop, one new
        // frame before the destruction and two before the disconnect. With none, the stop may meet
        // the thread before its first frame.
        ASSERT_TRUE(collector.WaitForFrames(collector.FrameCount() + std::size_t(round % 3)));
        switch (round % 3) {
        case 0: // stop, start again, then destroy
            source->StopAcquisition();
            // Starting again after a stop needs no new connection; the destruction then meets a
            // second acquisition.
            ASSERT_TRUE(source->StartAcquisition(collector.Buffer()));
            Destroy(source);
            break;
        case 1: // destroy while acquiring
            Destroy(source);
            break;
        default: // disconnect, then free
            source->Disconnect();
            // Disconnect alone must end the acquisition, with no call to StopAcquisition before
            // it.
            EXPECT_FALSE(source->IsAcquiring());
            source.reset();
            break;
        }
        // Destroy empties the caller's pointer, as reset does, so no ending leaves it dangling.
        EXPECT_FALSE(source);
        // Nothing writes any more: the acquisition thread left before its source went.
        EXPECT_TRUE(pacer->ThreadLeft()) << round;
    }
}

} // namespace
