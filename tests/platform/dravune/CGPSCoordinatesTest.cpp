// GPS coordinates: typed texts in degrees-minutes-seconds and decimal degrees, the round trip
// through the shown form, haversine distances, distance texts and the web map's address.
#include "CoordinatesCheck.h"

#include "common/TestData.h"
#include "platform/dravune/AppConfig.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/dravune/DistanceUnitConverter.h"
#include "platform/dravune/OpenGoogleMap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace tessaro {
namespace {

// ---- round trip -----------------------------------------------------------------------------

struct RoundTripCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must differ from the other cases.
    const char* name;
    double latitude;
    double longitude;
    // Expected text in UTF-8, because of the degree sign, with the hemisphere letter in front and
    // three decimals in the seconds.
    const char* latitudeText;
    const char* longitudeText;
};

class GPSCoordinatesRoundTripTest : public ::testing::TestWithParam<RoundTripCase>
{};

// Formats a position, compares the texts, reads them back and formats the result again. The second
// formatting must give the same texts, so a position that is shown and re-entered repeatedly does
// not drift.
TEST_P(GPSCoordinatesRoundTripTest, ShownFormReadsBackToTheSamePosition)
{
    const RoundTripCase& c = GetParam();
    const CGPSCoordinates original(c.latitude, c.longitude);
    ASSERT_TRUE(original.IsValid());
    const CString latitude = original.LatitudeToDMS().ToString();
    const CString longitude = original.LongitudeToDMS().ToString();
    EXPECT_EQ(latitude.toQString(), QString::fromUtf8(c.latitudeText));
    EXPECT_EQ(longitude.toQString(), QString::fromUtf8(c.longitudeText));
    CGPSCoordinates read;
    ASSERT_TRUE(read.Parse(latitude, longitude));
    EXPECT_TRUE(read.IsValid());
    // Within the thousandth of a second the text keeps.
    EXPECT_NEAR(read.GetLatitude(), c.latitude, 0.0005 / 3600.0);
    // Rounding to 0.001 seconds is off by at most 0.0005 seconds, and a degree has 3600 seconds,
    // so the tolerance is about 1.4e-7 degrees.
    EXPECT_NEAR(read.GetLongitude(), c.longitude, 0.0005 / 3600.0);
    EXPECT_EQ(read.LatitudeToDMS().ToString(), latitude);
    EXPECT_EQ(read.LongitudeToDMS().ToString(), longitude);
}

// For 48.1173 the fraction 0.1173 * 60 gives 7.038 minutes, and 0.038 * 60 gives 2.28 seconds.
// Greenwich's longitude has 0 degrees and 0 minutes, so the letter W alone carries its sign. In
// the carry case 10.99999999 lies 0.000036 seconds below 11 degrees, which three decimals cannot
// show.
INSTANTIATE_TEST_SUITE_P(
    Cases, GPSCoordinatesRoundTripTest,
    ::testing::Values(
        RoundTripCase{"Munich", 48.1173, 11.5167, "N 48° 07' 02.280\"", "E 11° 31' 00.120\""},
        RoundTripCase{"Sydney", -33.8688, 151.2093, "S 33° 52' 07.680\"", "E 151° 12' 33.480\""},
        RoundTripCase{"Greenwich", 51.4779, -0.0015, "N 51° 28' 40.440\"", "W 0° 00' 05.400\""},
        RoundTripCase{"Origin", 0.0, 0.0, "N 0° 00' 00.000\"", "E 0° 00' 00.000\""},
        RoundTripCase{"Limits", -90.0, 180.0, "S 90° 00' 00.000\"", "E 180° 00' 00.000\""},
        // Seconds that round up to 60 carry into the minutes and degrees.
        RoundTripCase{"Carry", 10.99999999, -20.49999999, "N 11° 00' 00.000\"", "W 20° 30' 00.000\""}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// ---- typed forms ----------------------------------------------------------------------------

struct TypedCase
{
    const char* text;
    // True reads the text as a latitude, with N or S and a limit of 90; false as a longitude, with
    // E or W and a limit of 180.
    bool latitude;
    // The expected degrees, south and west negative; no value means that the text must be refused.
    std::optional<double> value;
};

class GPSCoordinatesTypedTest : public ::testing::TestWithParam<TypedCase>
{};

TEST_P(GPSCoordinatesTypedTest, ReadsTheTypedFormsAndRefusesTheRest)
{
    const TypedCase& c = GetParam();
    const std::optional<double> value =
        CGPSCoordinates::ParseCoordinate(CString(QString::fromUtf8(c.text)), c.latitude);
    // An assertion that ends the test, since the comparison below reads both values and needs them
    // to be present together.
    ASSERT_EQ(value.has_value(), c.value.has_value()) << c.text;
    if (c.value)
        EXPECT_NEAR(*value, *c.value, 1e-9) << c.text;
}

// 7 minutes and 2.28 seconds are 422.28 seconds, or 0.1173 degrees, so this is 48.1173 built from
// its parts.
constexpr double kMunichLatitude = 48.0 + 7.0 / 60.0 + 2.28 / 3600.0;

// The letter may stand at either end and in either case, and the marks may be left out. Minutes
// may carry the decimals when no seconds follow: 7.038 / 60 is again 0.1173. "180 0 1" fails by a
// single second, as the range applies to the sum of the parts and not to the degrees alone.
INSTANTIATE_TEST_SUITE_P(
    Forms, GPSCoordinatesTypedTest,
    ::testing::Values(TypedCase{"N 48° 07' 02.280\"", true, kMunichLatitude},
                      TypedCase{"48°07'02.28\"N", true, kMunichLatitude},
                      TypedCase{"48 7 2,28 n", true, kMunichLatitude},
                      TypedCase{"  s 48 7 2.28  ", true, -kMunichLatitude},
                      TypedCase{"48° 07.038' N", true, 48.0 + 7.038 / 60.0},
                      TypedCase{"48.1173", true, 48.1173}, TypedCase{"-11.5", false, -11.5},
                      TypedCase{"+11.5", false, 11.5}, TypedCase{"11.5 W", false, -11.5},
                      TypedCase{"W 180", false, -180.0}, TypedCase{"48,5", true, 48.5},
                      // Refused: empty, the wrong hemisphere, sign with a letter, out of range, 60 minutes or
                      // seconds, decimals before the last part, marks out of place, numbers of another kind.
                      TypedCase{"", true, std::nullopt}, TypedCase{"N", true, std::nullopt},
                      TypedCase{"E 11.5", true, std::nullopt}, TypedCase{"N 11.5", false, std::nullopt},
                      TypedCase{"-11.5 W", false, std::nullopt}, TypedCase{"90.0001", true, std::nullopt},
                      TypedCase{"180 0 1", false, std::nullopt}, TypedCase{"48 60", true, std::nullopt},
                      TypedCase{"48 7 60", true, std::nullopt}, TypedCase{"48.5 7", true, std::nullopt},
                      TypedCase{"48' 7°", true, std::nullopt}, TypedCase{"48 7 2 1", true, std::nullopt},
                      TypedCase{"1e1", true, std::nullopt}, TypedCase{"4.8.1", true, std::nullopt},
                      TypedCase{"nan", true, std::nullopt}, TypedCase{"N 48 N", true, std::nullopt}));

TEST(GPSCoordinatesTest, FailedParseKeepsTheCoordinatesAndDefaultIsInvalid)
{
    CGPSCoordinates coordinates;
    EXPECT_FALSE(coordinates.IsValid());
    EXPECT_FALSE(CGPSCoordinates(91.0, 0.0).IsValid());
    EXPECT_FALSE(CGPSCoordinates(0.0, std::nan("")).IsValid());
    ASSERT_TRUE(coordinates.Parse("48.5", "11.5"));
    // The latitude is readable here but the longitude is not; neither may be stored, or the
    // position would mix new and old halves.
    EXPECT_FALSE(coordinates.Parse("48.6", "east"));
    EXPECT_EQ(coordinates, CGPSCoordinates(48.5, 11.5));
}

// ---- distances ------------------------------------------------------------------------------

struct DistanceCase
{
    const char* name;
    CGPSCoordinates from;
    CGPSCoordinates to;
    // Expected distance in metres, compared to within a millimetre and in both directions.
    double metres;
};

class GPSCoordinatesDistanceTest : public ::testing::TestWithParam<DistanceCase>
{};

TEST_P(GPSCoordinatesDistanceTest, IsTheGreatCircleDistance)
{
    const DistanceCase& c = GetParam();
    EXPECT_NEAR(c.from.DistanceTo(c.to), c.metres, 1e-3);
    EXPECT_NEAR(c.to.DistanceTo(c.from), c.metres, 1e-3);
}

// The date line case differs by 359 degrees as plain numbers but by one degree on the globe, so it
// must equal the equator case. The poles are 180 such degrees apart, 180 * 111195.0802335 =
// 20015114.442. The shortest case is 0.001 degrees of longitude, shrunk by the cosine of the
// latitude: 111.195 * 0.6673 is about 74.2.
INSTANTIATE_TEST_SUITE_P(
    Cases, GPSCoordinatesDistanceTest,
    ::testing::Values(DistanceCase{"Same", {48.0, 11.0}, {48.0, 11.0}, 0.0},
                      DistanceCase{"OneDegreeOnTheEquator", {0.0, 0.0}, {0.0, 1.0}, 111195.0802335},
                      DistanceCase{"AcrossTheDateLine", {0.0, 179.5}, {0.0, -179.5}, 111195.0802335},
                      DistanceCase{"MunichBerlin", {48.1374, 11.5755}, {52.52, 13.405}, 504286.3652347},
                      DistanceCase{"Antipodes", {90.0, 0.0}, {-90.0, 0.0}, 20015114.4420359},
                      DistanceCase{"SeventyFourMetres", {48.1374, 11.5755}, {48.1374, 11.5765}, 74.2056545}),
    [](const ::testing::TestParamInfo<DistanceCase>& info) { return std::string(info.param.name); });

TEST(GPSCoordinatesTest, DistanceWithAnInvalidPositionIsNoNumber)
{
    // NaN compares unequal even to itself, so callers have to ask isnan, as done here.
    EXPECT_TRUE(std::isnan(CGPSCoordinates().DistanceTo(CGPSCoordinates(1.0, 1.0))));
}

// ---- distance texts -------------------------------------------------------------------------

class DistanceTextTest : public ::testing::Test
{
protected:
    // The unit is static and would carry over into later tests; this runs even when an assertion
    // ended the test early.
    void TearDown() override { DistanceUnitConverter::SetDistanceUnit(DistanceUnitConverter::unitMetric); }
};

TEST_F(DistanceTextTest, MetresKilometresFeetAndMilesWithTheThreadsSeparator)
{
    // The expected texts are written with a point, so the separator is fixed instead of being left
    // to the machine's locale.
    const CDecimalByLocale dot(false);
    struct Case
    {
        int unit;
        double metres;
        const char* text;
    };
    // Metres have one decimal and change to kilometres with three at 1000. In imperial units 12.3
    // / 0.3048 = 40.35 shows as 40.4 ft, and 1609.344 m is exactly one mile.
    for (const Case& c : {Case{DistanceUnitConverter::unitMetric, 0.0, "0.0 m"},
                          Case{DistanceUnitConverter::unitMetric, 999.94, "999.9 m"},
                          Case{DistanceUnitConverter::unitMetric, 1000.0, "1.000 km"},
                          Case{DistanceUnitConverter::unitMetric, 504286.365, "504.286 km"},
                          Case{DistanceUnitConverter::unitImperial, 12.3, "40.4 ft"},
                          Case{DistanceUnitConverter::unitImperial, 1609.344, "1.000 mi"}}) {
        ASSERT_TRUE(DistanceUnitConverter::SetDistanceUnit(c.unit));
        EXPECT_EQ(DistanceUnitConverter::FormatDistanceWithUnit(c.metres), CString(c.text)) << c.metres;
    }
}

// ---- map address ----------------------------------------------------------------------------

class MapAddressTest : public ::testing::Test
{
protected:
    // Writes a settings file with the given address and makes it the only one AppConfig uses. A
    // second call replaces the content, as WriteOnly truncates the file.
    void UseTemplate(const QByteArray& address)
    {
        const QString path = m_dir.filePath(QStringLiteral("AppConfig.ini"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[GPSTracker]\nMapAddress=" + address + "\n");
        // Closing writes out the buffered text, so the file is complete before AppConfig is
        // pointed at it.
        file.close();
        AppConfig::SetFiles({path});
    }
    // AppConfig's list is static and m_dir is destroyed after this, so the list is cleared while
    // the folder still exists.
    void TearDown() override { AppConfig::SetFiles({}); }

    QTemporaryDir m_dir;
};

TEST_F(MapAddressTest, TheTemplateTakesThePositionWithDotsWhateverTheLocale)
{
    UseTemplate("");
    // This replaces the list set just before; a file that does not exist offers no address, so the
    // default one is expected.
    AppConfig::SetFiles({m_dir.filePath(QStringLiteral("missing.ini"))});
    // With the user's separator in force, ordinary formatting could write 48,117300, which would
    // break an address where a comma parts latitude from longitude.
    const CDecimalByLocale localeSeparator(true);
    EXPECT_EQ(
        GetMapAddress(CGPSCoordinates(48.1173, -11.5)).toString(),
        QStringLiteral(
            "https://www.openstreetmap.org/?mlat=48.117300&mlon=-11.500000#map=16/48.117300/-11.500000"));
    UseTemplate("https://maps.example.org/show?at=%LAT%,%LON%");
    EXPECT_EQ(GetMapAddress(CGPSCoordinates(-0.5, 2.25)).toString(),
              QStringLiteral("https://maps.example.org/show?at=-0.500000,2.250000"));
    EXPECT_TRUE(GetMapAddress(CGPSCoordinates()).isEmpty()) << "no address without a position";
}

TEST_F(MapAddressTest, OnlyWebAddressesAreOpened)
{
    // The first three have a scheme other than http or https, or none. The last has an accepted
    // scheme, but a percent sign is left over once %LAT% is replaced, and the result is refused as
    // well.
    for (const QByteArray& address : {QByteArray("file:///usr/bin/xterm?%LAT%"), QByteArray("/tmp/map?%LAT%"),
                                      QByteArray("javascript:alert(%LAT%)"), QByteArray("https://%LAT%%")}) {
        UseTemplate(address);
        EXPECT_TRUE(GetMapAddress(CGPSCoordinates(1.0, 2.0)).isEmpty()) << address.constData();
        // Opening has to refuse the same addresses by returning false.
        EXPECT_FALSE(OpenGoogleMap(CGPSCoordinates(1.0, 2.0))) << address.constData();
    }
}

// ---- corpus of the fuzz target --------------------------------------------------------------

// Odd, broken and valid coordinate texts (the fuzz target's corpus): each reads to a coordinate
// that survives its round trip, or fails; nothing else.
TEST(GPSCoordinatesCorpusTest, EveryCorpusInputReadsBackOrFailsCleanly)
{
    const QDir corpus(test::SourcePath(QStringLiteral("tests/platform/dravune/coordinates_corpus")));
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    // Without this check an empty or misplaced folder would run the loop zero times and look like
    // a success up to the last line.
    ASSERT_FALSE(files.isEmpty());
    int read = 0;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Starts at 0 so that an input that throws adds nothing to the total.
        int readings = 0;
        EXPECT_NO_THROW(readings = test::ReadCoordinateAndRoundTrip(file.readAll()));
        read += readings;
        // These two inputs must yield exactly one coordinate each; otherwise a reader that refuses
        // too much could go unnoticed.
        if (name == QLatin1String("dms") || name == QLatin1String("carry")) {
            EXPECT_EQ(readings, 1);
        }
    }
    EXPECT_GT(read, 0);
}

} // namespace
} // namespace tessaro
