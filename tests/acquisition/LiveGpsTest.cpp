// GPS fixes on live frames, end to end: a receiver on a pseudo-terminal feeds the program's GPS
// tracker among garbage and broken sentences, and the simulated camera's frames carry the fix
// the tracker holds when they are taken; after a loss (the receiver's word, or five quiet
// seconds) new frames carry none until a fix comes again.
#include "LiveTestSupport.h"

#include "acquisition/ThermoDocLiveSource.h"
#include "acquisition/ThermoDocRealtimeSupply.h"
#include "app/GpsTestSupport.h"
#include "platform/norvaly/CThermo.h"

#include <gtest/gtest.h>

#include <optional>

namespace tessaro::test {
namespace {

// The latitude each delivered frame carries (nothing: no fix).
class FixRecorder : public ThermoDocRealtimeSupplyEventSink
{
public:
    void OnFrameDelivered(RealtimeSupply*, DeliveredFrame* frame) override
    {
        const std::optional<CGPSFrame>& fix = frame->frame->GetGPSFrame();
        latitudes.push_back(fix ? std::optional<double>(fix->latitude) : std::nullopt);
    }
    // From `from` on: whether a frame without a fix came, and then no frame with one.
    bool LostFrom(std::size_t from) const
    {
        std::size_t i = from;
        while (i < latitudes.size() && latitudes[i])
            ++i;
        if (i == latitudes.size())
            return false;
        for (; i < latitudes.size(); ++i)
            if (latitudes[i])
                return false;
        return true;
    }
    bool Carries(double latitude) const
    {
        return !latitudes.empty() && latitudes.back() && std::fabs(*latitudes.back() - latitude) < 1e-9;
    }
    std::vector<std::optional<double>> latitudes;
};

// The tracker of the program, fed by the pseudo-terminal, set back when the test ends.
class TrackerOnTerminal
{
public:
    TrackerOnTerminal(const PseudoTerminal& receiver, ManualClock& clock)
    {
        GPSTracker::Instance().SetClockForTesting(clock.Get());
        GPSTracker::SetDeviceFolderForTesting(receiver.GetFolder());
        GPSTracker::Instance().SetSettings(true, CString(receiver.GetPortName()));
    }
    ~TrackerOnTerminal()
    {
        GPSTracker::Instance().SetSettings(false, CString());
        GPSTracker::Instance().SetClockForTesting({});
        GPSTracker::SetDeviceFolderForTesting(QString());
    }
    TrackerOnTerminal(const TrackerOnTerminal&) = delete;
    TrackerOnTerminal& operator=(const TrackerOnTerminal&) = delete;
};

constexpr double kMunich = 48.0 + 7.038 / 60.0;
constexpr double kBerlin = 52.0 + 31.2 / 60.0;
constexpr std::size_t kMoreFrames = 8;
constexpr int kLimitMs = 15000;

TEST(LiveGps, SimulatedLiveFramesCarryTheFixesAndNoneAfterALoss)
{
    PseudoTerminal receiver;
    ASSERT_TRUE(receiver.IsOpen());
    ManualClock clock;
    const TrackerOnTerminal tracker(receiver, clock);
    const auto hasFix = [] {
        CGPSFrame frame;
        return GPSTracker::Instance().GetCurrentFrame(frame);
    };

    ThermoDoc document;
    FixRecorder recorder;
    ThermoDocRealtimeSupply link(recorder);
    link.Enable(&document);
    ASSERT_NE(RealtimeSupply::Create(SupplyParameters(ConnectSimulated(160, 120, 30), 30, 30, 20)), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return recorder.latitudes.size() >= 2; }, kLimitMs));
    EXPECT_FALSE(recorder.latitudes.front().has_value()) << "no fix before the receiver sent one";

    // A fix among noise and a sentence with a wrong checksum.
    ASSERT_TRUE(receiver.Send("noise\x01\x02\r\n$GPGGA,1,5231.200,N,01324.300,E,1,08,,,M,,M,,*00\r\n" +
                              NmeaLine("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")));
    ASSERT_TRUE(PumpUntil([&] { return recorder.Carries(kMunich); }, kLimitMs));

    // The receiver says it has lost the fix.
    ASSERT_TRUE(receiver.Send(NmeaLine("GPRMC,123520,V,,,,,,,230394,,")));
    ASSERT_TRUE(PumpUntil([&] { return !hasFix(); }, kLimitMs));
    std::size_t lossAt = recorder.latitudes.size();
    ASSERT_TRUE(PumpUntil([&] { return recorder.latitudes.size() >= lossAt + kMoreFrames; }, kLimitMs));
    EXPECT_TRUE(recorder.LostFrom(lossAt));

    // A fix again, then five seconds without one.
    ASSERT_TRUE(receiver.Send(NmeaLine("GPRMC,123521,A,5231.200,N,01324.300,E,010.0,045.0,230394,,")));
    ASSERT_TRUE(PumpUntil([&] { return recorder.Carries(kBerlin); }, kLimitMs));
    clock.Advance(GPSTracker::FixTimeoutMs);
    lossAt = recorder.latitudes.size();
    ASSERT_TRUE(PumpUntil([&] { return recorder.latitudes.size() >= lossAt + kMoreFrames; }, kLimitMs));
    EXPECT_TRUE(recorder.LostFrom(lossAt));

    SetRealtimeSupply(document, nullptr);
}

} // namespace
} // namespace tessaro::test
