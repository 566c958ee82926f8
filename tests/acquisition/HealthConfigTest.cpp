// The per-instance "Health" section under its one rule: periods of at least 10 ms, a malformed
// value read as the key's default, and each replaced value reported once however often it is read.
#include "acquisition/HealthConfig.h"

#include "acquisition/LiveTestSupport.h"
#include "platform/dravune/SettingsProblemLog.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessaro::test {
namespace {

class HealthConfigTest : public ::testing::Test
{
protected:
    HealthConfigTest()
    {
        SettingsProblemLog::Reset();
        SettingsProblemLog::SetSink([this](const CString& text) { reports.push_back(text); });
    }
    ~HealthConfigTest() override
    {
        SettingsProblemLog::SetSink({});
        SettingsProblemLog::Reset();
    }

    std::vector<CString> reports;
};

TEST_F(HealthConfigTest, EveryKeyFollowsOneRuleAndEachReplacementIsReportedOnce)
{
    const LiveSettings settings(
        "[Health]\nCheckPeriodMs=0\nNoFramesTimeoutMs=-5\nCameraReconnectPeriodMs=soon\n"
        "AfterCameraReconnectSettlePeriodMs=10\nDAQReconnectPeriodMs=9\n"
        "PTZReconnectPeriodMs=250\n");
    for (int read = 0; read < 3; ++read) {
        const HealthConfig config = HealthConfig::Read();
        EXPECT_EQ(config.checkPeriodMs, 10);
        EXPECT_EQ(config.noFramesTimeoutMs, 10);
        EXPECT_EQ(config.cameraReconnectPeriodMs, 10000); // no number: the default
        EXPECT_EQ(config.afterCameraReconnectSettlePeriodMs, 10);
        EXPECT_EQ(config.daqReconnectPeriodMs, 10);
        EXPECT_EQ(config.ptzReconnectPeriodMs, 250);
        EXPECT_EQ(config.daqWatchdogStartDelayMs, 3000); // missing: the default, not reported
    }
    ASSERT_EQ(reports.size(), 4u);
    for (const char* key :
         {"CheckPeriodMs", "NoFramesTimeoutMs", "CameraReconnectPeriodMs", "DAQReconnectPeriodMs"}) {
        bool named = false;
        for (const CString& report : reports)
            named = named || report.Find(key) >= 0;
        EXPECT_TRUE(named) << key;
    }
}

} // namespace
} // namespace tessaro::test
