// Radiometric TIFF: our float TIFFs keep the correction parameters their temperatures were computed
// with, and 16-bit TIFFs read as linear kelvin counts at the step the median count points to.
#include "platform/norvaly/ThermoTiff.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/SyntheticScenes.h"

#include <QFile>
#include <QTemporaryDir>

#include <tiffio.h>

#include <gtest/gtest.h>

#include <vector>

namespace tessaro {
namespace {

// A one-row-per-strip 16-bit TIFF of `counts` (width x 1).
QString WriteCounts(const QTemporaryDir& dir, const char* name, const std::vector<std::uint16_t>& counts)
{
    const QString path = dir.filePath(name);
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    EXPECT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(counts.size()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 1u);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1u);
    std::vector<std::uint16_t> line = counts;
    TIFFWriteScanline(tiff, line.data(), 0, 0);
    TIFFClose(tiff);
    return path;
}

TEST(ThermoTiff, SavedParametersComeBackAndAreNotAppliedTwice)
{
    QTemporaryDir dir;
    CThermoPtr image = SyntheticScenes::CircuitBoard(40, 30);
    CCorrectParameterSet parameters(*image);
    parameters.SetEmissivity(0.8);
    parameters.SetAmbient(25.0);
    parameters.SetDistance(3.5);
    parameters.SetRelHumidity(60.0);
    parameters.UpdateTPO(*image, nullptr);
    const double shown = image->T(20, 15);
    const CString path(dir.filePath("kept.tif"));
    CString error;
    ASSERT_TRUE(CNorvaly::Save(*image, path, nullptr, error)) << error.GetString();

    CThermoPtr loaded = CNorvaly::LoadImage(path);
    const CCorrectParameterSet& read = loaded->GetCorrectParameterSet();
    EXPECT_DOUBLE_EQ(read.GetEmissivity(), 0.8);
    EXPECT_DOUBLE_EQ(read.GetAmbient(), 25.0);
    EXPECT_DOUBLE_EQ(read.GetDistance(), 3.5);
    EXPECT_DOUBLE_EQ(read.GetRelHumidity(), 60.0);
    EXPECT_DOUBLE_EQ(loaded->GetSourceParameters().GetEmissivity(), 0.8);
    EXPECT_NEAR(loaded->T(20, 15), shown, 1e-3);
}

TEST(ThermoTiff, SixteenBitCountsAreLinearKelvin)
{
    const struct
    {
        std::uint16_t count;
        double step;
    } cases[] = {
        {30000, 0.01}, // 300 K at 0.01 K
        {7500, 0.04},  // would be 75 K at 0.01 K: 300 K at 0.04 K
        {17400, 0.01}, // just above -100 °C at 0.01 K
        {17200, 0.04}, // just below: too cold to be kelvin at 0.01 K
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString path = WriteCounts(dir, "counts.tif", {0, c.count, c.count, c.count});
        CThermoPtr loaded = CNorvaly::LoadImage(CString(path));
        ASSERT_EQ(loaded->GetImageType(), CThermo::TypeTemperature) << c.count;
        EXPECT_NEAR(loaded->T(1, 0), c.count * c.step - 273.15, 1e-3) << c.count;
        EXPECT_TRUE(IsNoValue(loaded->T(0, 0))) << c.count;
        EXPECT_EQ(loaded->GetMetadata().value(QStringLiteral("linear_kelvin_scale")),
                  QStringLiteral("%1 K per count").arg(c.step))
            << c.count;
    }
}

} // namespace
} // namespace tessaro
