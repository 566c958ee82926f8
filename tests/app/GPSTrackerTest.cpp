// The GPS tracker: fixes read from a receiver on a serial port (a pseudo-terminal here) among
// garbage and broken sentences, and the loss of the fix when the receiver says it has none or
// goes quiet.
#include "GpsTestSupport.h"

#include "app/NmeaSentence.h"
#include "platform/dravune/WinAppRegistry.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Feeds NMEA sentences to a GPSTracker and checks the fix it then reports. One test sends bytes
// through a pseudo-terminal and pumps the event loop until the tracker has read them; the others
// keep ports off and call OnReceived directly. Time comes from a clock moved by hand, so the
// timeout is reached without waiting. The GGA sentence carries an altitude and the RMC sentence a
// speed, which lets the tests see what is merged from both and what is dropped after a loss.
const QByteArray kMunichGga = "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
const QByteArray kBerlinRmc = "GPRMC,123520,A,5231.200,N,01324.300,E,010.0,045.0,230394,,";
constexpr double kMunichLatitude = 48.0 + 7.038 / 60.0;
constexpr double kBerlinLatitude = 52.0 + 31.2 / 60.0;

class GPSTrackerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before SetSettings enables the tracker with a port name, so that the tests supply
        // the input themselves.
        GPSTracker::SetOpenPortsForTesting(false);
        m_tracker = std::make_unique<GPSTracker>();
        m_tracker->SetClockForTesting(m_clock.Get());
        m_tracker->SetSettings(true, CString("ttyGPS0"));
    }
    void TearDown() override
    {
        // The tracker goes first; otherwise it would still be alive and enabled when ports may be
        // opened again.
        m_tracker.reset();
        GPSTracker::SetOpenPortsForTesting(true);
        GPSTracker::SetDeviceFolderForTesting(QString());
        WinAppRegistry(GPSTracker::Section).SetInt(GPSTracker::KeyEnabled, 0);
    }
    std::optional<double> Latitude() const
    {
        CGPSFrame frame;
        if (!m_tracker->GetCurrentFrame(frame))
            return std::nullopt;
        return frame.latitude;
    }

    test::ManualClock m_clock;
    std::unique_ptr<GPSTracker> m_tracker;
};

TEST_F(GPSTrackerTest, FixesComeThroughASerialPortAmongGarbageAndBrokenSentences)
{
    test::PseudoTerminal receiver;
    ASSERT_TRUE(receiver.IsOpen());
    GPSTracker::SetOpenPortsForTesting(true);
    GPSTracker::SetDeviceFolderForTesting(receiver.GetFolder());
    m_tracker->SetSettings(true, CString(receiver.GetPortName()));

    QByteArray wrongChecksum = test::NmeaLine(kBerlinRmc);
    // The line ends in two hex digits, CR and LF, so the last digit is third from the end. Writing
    // 1 over a 0 and 0 over anything else always changes it.
    wrongChecksum[wrongChecksum.size() - 3] = wrongChecksum.at(wrongChecksum.size() - 3) == '0' ? '1' : '0';
    // The length is explicit because the noise starts with a zero byte, where a C string would
    // end. The final 20 bytes are $GPGGA,123519,4807.0, so the cut falls inside the latitude.
    ASSERT_TRUE(receiver.Send(QByteArray("\x00\xff\x13 line noise\r\n", 16) + wrongChecksum +
                              QByteArray(300, '$') + "\n" + "$GPGSV,3,1,11*00\r\n" +
                              test::NmeaLine(kMunichGga).left(20)));
    // The sentence cut in two arrives in two reads.
    ASSERT_TRUE(receiver.Send(test::NmeaLine(kMunichGga).mid(20) + "garbage without line end"));
    ASSERT_TRUE(test::PumpEventsUntil([&] { return Latitude().has_value(); }));
    EXPECT_NEAR(*Latitude(), kMunichLatitude, 1e-9) << "the sentence with the wrong checksum is not taken";

    // The leading line break ends the garbage of the previous send, so the RMC sentence starts on
    // its own line.
    ASSERT_TRUE(receiver.Send("\r\n" + test::NmeaLine(kBerlinRmc)));
    // Berlin is at 52.52 and Munich at 48.1173, so a latitude above 50 means the new sentence has
    // been taken.
    ASSERT_TRUE(test::PumpEventsUntil([&] { return Latitude() && *Latitude() > 50; }));
    EXPECT_NEAR(*Latitude(), kBerlinLatitude, 1e-9);
    CGPSFrame frame;
    ASSERT_TRUE(m_tracker->GetCurrentFrame(frame));
    EXPECT_DOUBLE_EQ(frame.altitude, 545.4) << "the RMC sentence keeps what the GGA sentence gave";
}

struct LossCase
{
    const char* name;
    QByteArray input; // received after a valid fix
    std::int64_t waitMs;
    bool fixKept;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes.
void PrintTo(const LossCase& c, std::ostream* out)
{
    *out << c.name;
}

// Adds only the parameter interface, because GPSTrackerTest already derives from Test and
// TestWithParam would bring in a second Test base.
class GPSTrackerLossTest : public GPSTrackerTest, public ::testing::WithParamInterface<LossCase>
{};

TEST_P(GPSTrackerLossTest, TheFixIsLostWhenTheReceiverSaysSoOrGoesQuiet)
{
    const LossCase& c = GetParam();
    m_tracker->OnReceived(test::NmeaLine(kMunichGga));
    ASSERT_TRUE(Latitude().has_value());
    m_clock.Advance(c.waitMs);
    m_tracker->OnReceived(c.input);
    EXPECT_EQ(Latitude().has_value(), c.fixKept);
}

// A fix aged FixTimeoutMs - 1 is kept and one aged exactly FixTimeoutMs is gone. A void report
// with a wrong checksum does not end a fix, and broken sentences do not renew one.
INSTANTIATE_TEST_SUITE_P(
    Cases, GPSTrackerLossTest,
    ::testing::Values(LossCase{"RmcVoid", test::NmeaLine("GPRMC,123520,V,,,,,,,230394,,"), 0, false},
                      LossCase{"GgaQualityZero", test::NmeaLine("GPGGA,123520,,,,,0,00,,,M,,M,,"), 0, false},
                      LossCase{"VoidWithWrongChecksum", "$GPRMC,123520,V,,,,,,,230394,,*00\r\n", 0, true},
                      LossCase{"OtherSentence", test::NmeaLine("GPGSV,3,1,11,03,03,111,00"), 0, true},
                      LossCase{"QuietForJustUnderFiveSeconds", "", GPSTracker::FixTimeoutMs - 1, true},
                      LossCase{"QuietForFiveSeconds", "", GPSTracker::FixTimeoutMs, false},
                      LossCase{"OnlyBrokenSentencesForFiveSeconds", "$GPGGA,broken*00\r\n",
                               GPSTracker::FixTimeoutMs, false},
                      LossCase{"NewFixBeforeTheTimeout", test::NmeaLine(kBerlinRmc),
                               GPSTracker::FixTimeoutMs - 1, true}),
    [](const ::testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });

TEST_F(GPSTrackerTest, AFixAfterALossStartsAfreshAndDisablingHidesTheFix)
{
    m_tracker->OnReceived(test::NmeaLine(kBerlinRmc) + test::NmeaLine(kMunichGga));
    CGPSFrame frame;
    ASSERT_TRUE(m_tracker->GetCurrentFrame(frame));
    EXPECT_GT(frame.speed, 0.0);
    // Quiet for longer than the timeout: the next fix carries nothing of the old one.
    m_clock.Advance(GPSTracker::FixTimeoutMs + 1);
    m_tracker->OnReceived(test::NmeaLine(kMunichGga));
    ASSERT_TRUE(m_tracker->GetCurrentFrame(frame));
    EXPECT_EQ(frame.speed, 0.0);
    // The receiver's loss, then a fix again.
    m_tracker->OnReceived(test::NmeaLine("GPRMC,123520,V,,,,,,,230394,,") + test::NmeaLine(kBerlinRmc));
    ASSERT_TRUE(m_tracker->GetCurrentFrame(frame));
    // The RMC sentence has no altitude, so 0 shows that the reported loss dropped the earlier
    // 545.4 although the clock had not moved.
    EXPECT_EQ(frame.altitude, 0.0);

    m_tracker->SetSettings(false, CString("ttyGPS0"));
    EXPECT_FALSE(m_tracker->GetCurrentFrame(frame));
}

} // namespace
} // namespace tessaro
