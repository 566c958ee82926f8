// Reading the GPS receiver's NMEA sentences: valid fixes are taken, sentences that say the
// receiver has no fix report the loss, and sentences with a wrong checksum or impossible fields
// are ignored.
#include "NmeaSentenceCheck.h"

#include "app/GPSTracker.h"
#include "common/TestData.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Checks what ReadNmeaSentence returns and stores for single sentences, and runs recorded input
// through the shared line checker. The parameterized test takes one table row at a time and
// compares the result and, for a valid fix, the position in decimal degrees. A separate test
// covers the motion and time fields of an RMC sentence. Tests that call the reader directly start
// from a default CGPSFrame, so a difference from the default shows that the call stored something.
struct SentenceCase
{
    const char* name;
    const char* sentence;
    NmeaFix fix;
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
    if (c.fix == NmeaFix::Valid) {
        EXPECT_NEAR(frame.latitude, c.latitude, 1e-9);
        EXPECT_NEAR(frame.longitude, c.longitude, 1e-9);
    } else {
        EXPECT_EQ(frame, CGPSFrame()) << "nothing is taken from a refused sentence";
    }
}

// The two digits after '*' are the XOR of the characters between '$' and '*', so a row with a
// changed field needs a new checksum or it would be refused for the wrong reason. Changing quality
// 1 to 0 flips one bit and turns 47 into 46. Positions pack degrees and minutes: 4807.038 is 48
// degrees and 7.038 minutes, and W makes the longitude negative.
INSTANTIATE_TEST_SUITE_P(
    Cases, NmeaSentenceTest,
    ::testing::Values(
        SentenceCase{"Gga", "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47",
                     NmeaFix::Valid, 48.0 + 7.038 / 60.0, 11.0 + 31.0 / 60.0},
        SentenceCase{"Rmc", "$GPRMC,123519,A,4807.038,N,01131.000,W,022.4,084.4,230394,003.1,W*78",
                     NmeaFix::Valid, 48.0 + 7.038 / 60.0, -(11.0 + 31.0 / 60.0)},
        SentenceCase{"WrongChecksum", "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*48",
                     NmeaFix::None, 0, 0},
        SentenceCase{"NoFix", "$GPGGA,123519,4807.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,*46",
                     NmeaFix::Lost, 0, 0},
        SentenceCase{"RmcVoid", "$GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*7D",
                     NmeaFix::Lost, 0, 0},
        SentenceCase{"RmcUnknownStatus",
                     "$GPRMC,123519,X,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*73", NmeaFix::None, 0,
                     0},
        SentenceCase{"GgaNoQuality", "$GPGGA,123519,4807.038,N,01131.000,E,,08,0.9,545.4,M,46.9,M,,*76",
                     NmeaFix::None, 0, 0},
        SentenceCase{"LatitudeBeyondThePole",
                     "$GPGGA,123519,9107.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*43", NmeaFix::None, 0,
                     0},
        SentenceCase{"NoChecksum", "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
                     NmeaFix::None, 0, 0},
        SentenceCase{"Empty", "", NmeaFix::None, 0, 0}),
    [](const ::testing::TestParamInfo<SentenceCase>& info) { return std::string(info.param.name); });

TEST(NmeaSentenceRmcTest, CarriesSpeedHeadingAndTime)
{
    CGPSFrame frame;
    ASSERT_EQ(ReadNmeaSentence("$GPRMC,123519,A,4807.038,N,01131.000,W,022.4,084.4,230394,003.1,W*78", frame),
              NmeaFix::Valid);
    // RMC gives speed in knots and the frame holds metres per second: 22.4 knots is about 11.52.
    EXPECT_NEAR(frame.speed, 22.4 * 0.514444, 1e-9);
    EXPECT_DOUBLE_EQ(frame.heading, 84.4);
    // The date field is day, month and two-digit year, and 94 is expected to land in 2094.
    EXPECT_EQ(frame.time, QDateTime(QDate(2094, 3, 23), QTime(12, 35, 19), Qt::UTC));
}

// Receiver output of every kind (the fuzz target's corpus): each line reads as a fix on the earth,
// a loss or nothing, and only a fix changes the frame.
TEST(NmeaSentenceCorpusTest, EveryCorpusInputReadsCleanly)
{
    const QDir corpus(test::SourcePath(QStringLiteral("tests/app/nmea_corpus")));
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    // With an empty listing the loop would pass without reading anything, so a wrong corpus path
    // fails here.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        int fixes = 0;
        EXPECT_NO_THROW(fixes = test::ReadNmeaLines(file.readAll()));
        if (name == QLatin1String("valid")) {
            EXPECT_EQ(fixes, 2);
        }
    }
}

} // namespace
} // namespace tessaro
