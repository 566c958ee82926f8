// Reading the GPS receiver's NMEA sentences: valid fixes are taken, sentences with a wrong
// checksum, no fix or impossible fields are not.
#include "app/NmeaSentence.h"
#include "app/GPSTracker.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

struct SentenceCase
{
    const char* name;
    const char* sentence;
    bool fix;
    double latitude;
    double longitude;
};

class NmeaSentenceTest : public ::testing::TestWithParam<SentenceCase>
{};

TEST_P(NmeaSentenceTest, ReadsFixesAndRefusesTheRest)
{
    const SentenceCase& c = GetParam();
    CGPSFrame frame;
    EXPECT_EQ(ReadNmeaSentence(c.sentence, frame), c.fix);
    if (c.fix) {
        EXPECT_NEAR(frame.latitude, c.latitude, 1e-9);
        EXPECT_NEAR(frame.longitude, c.longitude, 1e-9);
    } else {
        EXPECT_EQ(frame, CGPSFrame()) << "nothing is taken from a refused sentence";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NmeaSentenceTest,
    ::testing::Values(
        SentenceCase{"Gga", "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", true,
                     48.0 + 7.038 / 60.0, 11.0 + 31.0 / 60.0},
        SentenceCase{"Rmc", "$GPRMC,123519,A,4807.038,N,01131.000,W,022.4,084.4,230394,003.1,W*78", true,
                     48.0 + 7.038 / 60.0, -(11.0 + 31.0 / 60.0)},
        SentenceCase{"WrongChecksum", "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*48",
                     false, 0, 0},
        SentenceCase{"NoFix", "$GPGGA,123519,4807.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,*46", false, 0,
                     0},
        SentenceCase{"RmcVoid", "$GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*7D", false,
                     0, 0},
        SentenceCase{"NoChecksum", "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", false, 0,
                     0},
        SentenceCase{"Empty", "", false, 0, 0}),
    [](const ::testing::TestParamInfo<SentenceCase>& info) { return std::string(info.param.name); });

TEST(NmeaSentenceRmcTest, CarriesSpeedHeadingAndTime)
{
    CGPSFrame frame;
    ASSERT_TRUE(
        ReadNmeaSentence("$GPRMC,123519,A,4807.038,N,01131.000,W,022.4,084.4,230394,003.1,W*78", frame));
    EXPECT_NEAR(frame.speed, 22.4 * 0.514444, 1e-9);
    EXPECT_DOUBLE_EQ(frame.heading, 84.4);
    EXPECT_EQ(frame.time, QDateTime(QDate(2094, 3, 23), QTime(12, 35, 19), Qt::UTC));
}

} // namespace
} // namespace tessaro
