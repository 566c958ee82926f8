// A camera that goes silent is reported after NoFramesTimeoutMs, is not reconnected while no
// listener allows it, and is reconnected and reported back once the health monitor's camera part
// follows the live document. Short settings keep the scenario quick; the bounds are generous.
#include "acquisition/LiveTestSupport.h"

#include "acquisition/RealtimeSupplyHealth.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "acquisition/ThermoDocRealtimeSupply.h"
#include "app/LogRecorder.h"
#include "app/SystemLog.h"
#include "common/ManualTickSource.h"
#include "devices/ImageAcquisitionAutoRecover.h"
#include "tests/devices/HealthMonitorRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace tessaro::test {
namespace {

const QByteArray kHealthSettings = "[Health]\nCheckPeriodMs=50\nNoFramesTimeoutMs=1000\n"
                                   "CameraReconnectPeriodMs=400\nAfterCameraReconnectSettlePeriodMs=200\n";

// Waits for the camera's worker without serving events (the user-interface thread stays busy).
bool WaitUntil(const std::function<bool()>& done, int limitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The live document linked to a recording listener, under the short health settings; Connect
// starts a 160 x 120 simulated camera at 25 frames/s on it.
class AcquisitionHealth : public ::testing::Test
{
protected:
    AcquisitionHealth() { link.Enable(&document); }

    static RealtimeSupply* Connect()
    {
        return RealtimeSupply::Create(SupplyParameters(ConnectSimulated(160, 120, 25), 25, 25, 10));
    }

    const LiveSettings settings{kHealthSettings};
    ThermoDoc document;
    RecordingSink sink;
    ThermoDocRealtimeSupply link{sink};
};

bool HasText(const std::vector<CString>& texts, const char* part)
{
    for (const CString& text : texts)
        if (text.Find(part) >= 0)
            return true;
    return false;
}

TEST_F(AcquisitionHealth, SilentCameraIsReportedAndReconnectedOnlyWhenAllowed)
{
    LogRecorder log;
    RealtimeSupply* supply = Connect();
    ASSERT_NE(supply, nullptr);
    ThreadedThermoSource* camera = SimulatedOf(*supply);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(supply->GetHealth(), nullptr);
    PumpFor(400); // past the settle period, with frames
    EXPECT_EQ(sink.lost, 0);
    EXPECT_TRUE(supply->IsConnectionHealthy());

    camera->SetDelivery(ThreadedThermoSource::Delivery::Silent);
    ASSERT_TRUE(PumpUntil([&] { return sink.lost == 1; }, 10000));
    EXPECT_FALSE(supply->IsConnectionHealthy());
    EXPECT_TRUE(HasText(log.errors, "was lost"));
    // Nobody allows a reconnect: asked, refused, the camera stays silent.
    ASSERT_TRUE(PumpUntil([&] { return sink.queries >= 1; }, 10000));
    PumpFor(300);
    EXPECT_EQ(camera->GetDelivery(), ThreadedThermoSource::Delivery::Silent);
    EXPECT_EQ(sink.lost, 1); // the same lost set is reported once

    // The health monitor's camera part follows the document from its start.
    HealthMonitorRig health;
    health.document = &document;
    health.monitor->Start("", 0);
    const ImageAcquisitionAutoRecover* recover = health.monitor->GetCameraPart();
    ASSERT_NE(recover, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return sink.restored == 1; }, 15000));
    EXPECT_GE(recover->GetReconnectsAllowed(), 1);
    EXPECT_EQ(camera->GetDelivery(), ThreadedThermoSource::Delivery::Live);
    EXPECT_TRUE(supply->IsConnectionHealthy());
    EXPECT_TRUE(recover->IsCameraHealthy());
    EXPECT_FALSE(health.mode->HasSystemFailure());
    health.monitor->Stop();
    SetRealtimeSupply(document, nullptr);
}

// The health output on the simulated DAQ device follows the simulated camera: it falls as soon as
// the camera is reported lost and rises again when the reconnected camera delivers.
TEST_F(AcquisitionHealth, TheHealthOutputFallsWithTheCameraAndRisesWhenItIsBack)
{
    RealtimeSupply* supply = Connect();
    ASSERT_NE(supply, nullptr);
    ThreadedThermoSource* camera = SimulatedOf(*supply);
    ASSERT_NE(camera, nullptr);
    HealthMonitorRig health;
    health.document = &document;
    health.RunAutomation(false, false);
    health.monitor->Start("Health", 0);
    PumpFor(400);
    EXPECT_EQ(health.device->GetOutputValue("Health"), 1.0);

    camera->SetDelivery(ThreadedThermoSource::Delivery::Silent);
    ASSERT_TRUE(PumpUntil([&] { return health.device->GetOutputValue("Health") == 0.0; }, 10000));
    EXPECT_EQ(sink.lost, 1);
    EXPECT_TRUE(health.mode->HasSystemFailure());
    ASSERT_TRUE(PumpUntil([&] { return sink.restored == 1; }, 15000));
    EXPECT_EQ(health.device->GetOutputValue("Health"), 1.0);
    EXPECT_FALSE(health.mode->HasSystemFailure());
    health.monitor->Stop();
    health.monitor->ResetAndReleaseDAQ();
    SetRealtimeSupply(document, nullptr);
}

TEST_F(AcquisitionHealth, CameraRepeatingAStaleFrameIsLostAndCalibrationPausesTheWatch)
{
    RealtimeSupply* supply = Connect();
    ASSERT_NE(supply, nullptr);
    ThreadedThermoSource* camera = SimulatedOf(*supply);
    PumpFor(300);
    // A calibration pause: frames stop, but nothing is reported while it lasts.
    camera->SimulateCalibration(1000);
    ASSERT_TRUE(PumpUntil([&] { return supply->GetHealth() && supply->GetHealth()->IsSuspended(); }, 5000));
    PumpFor(700);
    EXPECT_EQ(sink.lost, 0);
    PumpFor(600); // calibration over, frames again
    EXPECT_EQ(sink.lost, 0);
    // Frames keep coming, but with an unchanged stamp: no new frame, the camera is lost.
    camera->SetDelivery(ThreadedThermoSource::Delivery::Frozen);
    EXPECT_TRUE(PumpUntil([&] { return sink.lost == 1; }, 10000));
    SetRealtimeSupply(document, nullptr);
}

// A user-interface thread busy for longer than the time-out leaves finished frames undrained: the
// check counts them, so the busy display is not taken for a lost camera. The health's clock is the
// test's; the camera runs on its own.
TEST_F(AcquisitionHealth, FramesWaitingUndrainedKeepTheCameraHealthy)
{
    RealtimeSupply* supply = Connect();
    ASSERT_NE(supply, nullptr);
    ThreadedThermoSource* camera = SimulatedOf(*supply);
    ASSERT_NE(camera, nullptr);
    RealtimeSupplyHealth* health = supply->GetHealth();
    ASSERT_NE(health, nullptr);
    ManualTickSource clock;
    health->SetTickSource(clock);
    clock.Advance(std::chrono::milliseconds(500)); // past the settle period
    const RealtimeSupplyThread& thread = supply->GetThread();
    ASSERT_TRUE(PumpUntil([&] { return thread.GetNewestRawFrame() != nullptr; }, 5000));

    // No event is served: a frame newer than the last drained one waits, and the time-out passes.
    const CThermoPtr drained = thread.GetNewestRawFrame();
    ASSERT_TRUE(WaitUntil([&] { return thread.GetNewestRawFrame() != drained; }, 5000));
    clock.Advance(std::chrono::milliseconds(1500));
    health->Check();
    EXPECT_TRUE(health->GetLostCameras().empty());
    EXPECT_EQ(sink.lost, 0);

    // A camera that really stopped is still found while the display lags behind.
    camera->SetDelivery(ThreadedThermoSource::Delivery::Silent);
    PumpFor(200);
    health->Check();
    clock.Advance(std::chrono::milliseconds(1500));
    health->Check();
    EXPECT_EQ(health->GetLostCameras().size(), 1u);
    EXPECT_EQ(sink.lost, 1);
    SetRealtimeSupply(document, nullptr);
}

} // namespace
} // namespace tessaro::test
