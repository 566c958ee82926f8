// Image files: the bundled samples, save/load round trips of our format and of float TIFF, the
// analysed-image container, and damaged files failing with a clear error.
#include "platform/norvaly/CNorvaly.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CImageStreamReader.h"
#include "platform/norvaly/CImageStreamWriter.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/CPreloadImage.h"
#include "platform/norvaly/CVisualImage.h"
#include "platform/norvaly/SyntheticScenes.h"
#include "tests/common/TestData.h"
#include "tests/platform/norvaly/NorvalyReaders.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Exercises CNorvaly through both of its entrances: whole files by path with LoadImage and Save,
// and bytes in memory with EncodeImageFile and DecodeImageFile. The round trips build a synthetic
// image, store it and compare the loaded copy with the object still in memory. The tests on
// altered bytes and on the corpus accept either a valid image or a CException, so an exception of
// another type fails them. Tests share no state, as the files they write go to a QTemporaryDir
// that is removed with the test.
CString Path(const QString& path)
{
    return CString(path);
}

TEST(CNorvaly, BundledSamplesLoad)
{
    struct Sample
    {
        const char* name;
        int type;
        // Checked in both directions: with false, the loaded image must have no visual image at
        // all.
        bool visual;
    };
    for (const Sample& sample : {Sample{"circuit-board.irt", CNorvaly::TypeImage, true},
                                 Sample{"house-wall.irt", CNorvaly::TypeImage, true},
                                 Sample{"temperature-gradient.tif", CNorvaly::TypeTiff, false},
                                 Sample{"heating-process.irs", CNorvaly::TypeSequence, false}}) {
        const CString path = Path(test::SamplePath(QString::fromLatin1(sample.name)));
        SCOPED_TRACE(sample.name);
        EXPECT_EQ(CNorvaly::GetType(path), sample.type);
        // The sequence sample goes through the same call and must also yield one valid image.
        CThermoPtr image = CNorvaly::LoadImage(path);
        ASSERT_TRUE(image->IsValidImage());
        EXPECT_TRUE(image->IsTemperatureSupported());
        EXPECT_TRUE(image->UTCDateTime().isValid());
        double lo = 0;
        double hi = 0;
        ASSERT_TRUE(image->CalculateMinMax(lo, hi, false));
        // Strictly greater, so an image with a single flat temperature fails; the wide bounds
        // below catch values that are badly scaled.
        EXPECT_GT(hi, lo);
        EXPECT_GT(lo, -40.0);
        EXPECT_LT(hi, 200.0);
        EXPECT_EQ(bool(image->GetVisualImage()), sample.visual);
        if (sample.visual) {
            EXPECT_FALSE(image->GetVisualImage()->GetImage().isNull());
        }
    }
}

TEST(CNorvaly, CircuitBoardSampleHasItsHotComponents)
{
    CThermoPtr board = CNorvaly::LoadImage(Path(test::SamplePath("circuit-board.irt")));
    double lo = 0;
    double hi = 0;
    ASSERT_TRUE(board->CalculateMinMax(lo, hi, false));
    EXPECT_NEAR(hi, 85.0, 1.0);
    EXPECT_NEAR(lo, 30.0, 1.0);
    EXPECT_TRUE(CPreloadImage::IsSingleImage(Path(test::SamplePath("circuit-board.irt"))));
    EXPECT_FALSE(CPreloadImage::IsSingleImage(Path(test::SamplePath("heating-process.irs"))));
    // For a sequence the result must test false; an exception would fail the test as well.
    EXPECT_FALSE(CPreloadImage::CreateSingleImage(Path(test::SamplePath("heating-process.irs"))));
}

TEST(CNorvaly, OwnFormatRoundTripKeepsEverything)
{
    QTemporaryDir dir;
    CThermoPtr image = SyntheticScenes::CircuitBoard(64, 48);
    image->SetVisualImage(CVisualImage::FromImage(SyntheticScenes::CircuitBoardVisual(64, 48)));
    image->SetMessageText("tag 7");
    // Adds the marker to the flags already there, so those the scene set are stored too.
    image->SetFlags(image->GetFlags() | CThermo::FlagMarker);
    image->SetStoredReferenceTemperature(25.5);
    image->SetGPSFrame(CGPSFrame{48.1, 11.5, 520.0, 1.5, 90.0, 7, SyntheticScenes::BaseTime()});
    // The two conditions have different states, 1 for "3" and 0 for "9", so the lookup of "9"
    // after loading cannot pass by returning the first entry.
    image->SetAutomationState(NorvalyAutomationState{
        true, {{"3", 1, {}}, {"9", 0, {}}}, {{"point 1 max", 31.5}}, QByteArray("xy")});
    // The per-pixel info has to be allocated before an element of it is written.
    image->AllocPixelsInfo();
    image->GetPixelsInfo()[5] = 12345;
    const CString path = Path(dir.filePath("a.irt"));
    CString error;
    // With nullptr for the values, the image's own parameter set is stored, which the comparison
    // of the sets below relies on.
    ASSERT_TRUE(CNorvaly::Save(*image, path, nullptr, error)) << error.GetString();

    CThermoPtr loaded = CNorvaly::LoadImage(path);
    // A wrong width ends the test before the raw buffers are compared over 64 * 48 = 3072 values.
    ASSERT_EQ(loaded->GetWidth(), 64);
    EXPECT_TRUE(std::equal(image->RawData(), image->RawData() + 64 * 48, loaded->RawData()));
    EXPECT_EQ(loaded->GetCorrectParameterSet(), image->GetCorrectParameterSet());
    EXPECT_EQ(loaded->GetCalibration(), image->GetCalibration());
    EXPECT_EQ(loaded->UTCDateTime(), image->UTCDateTime());
    EXPECT_EQ(loaded->GetMetadata(), image->GetMetadata());
    EXPECT_EQ(loaded->GetMessageText(), CString("tag 7"));
    // The test sets only the marker by hand, so this flag must come from the scene or from storing
    // the reference temperature.
    EXPECT_TRUE(loaded->GetFlags() & CThermo::FlagReferenceTemperature);
    EXPECT_TRUE(loaded->GetFlags() & CThermo::FlagMarker);
    EXPECT_EQ(loaded->GetStoredReferenceTemperature(), 25.5);
    EXPECT_EQ(loaded->GetGPSFrame(), image->GetGPSFrame());
    EXPECT_TRUE(loaded->IsProcessingFrame());
    EXPECT_EQ(loaded->GetAutomationState()->FindConditionState("9"), 0);
    EXPECT_EQ(loaded->GetAutomationState()->measurementValues,
              image->GetAutomationState()->measurementValues);
    EXPECT_EQ(loaded->GetPixelsInfo()[5], 12345u);
    // Compares encoded bytes, not pixels: decoding and encoding the visual image again on the way
    // could break this even if it looked the same.
    EXPECT_EQ(loaded->GetVisualImage()->Encoded(), image->GetVisualImage()->Encoded());
    EXPECT_DOUBLE_EQ(loaded->T(10, 10), image->T(10, 10));
}

TEST(CNorvaly, SaveWithOtherValuesStoresThoseValues)
{
    QTemporaryDir dir;
    CThermoPtr image = SyntheticScenes::HouseWall(16, 12);
    CCorrectParameterSet values;
    values.SetEmissivity(0.5);
    CString error;
    ASSERT_TRUE(CNorvaly::Save(*image, Path(dir.filePath("b.irt")), &values, error));
    EXPECT_DOUBLE_EQ(CNorvaly::LoadImage(Path(dir.filePath("b.irt")))->GetEmissivity(), 0.5);
    // Save must apply the other values to the file only; the image in memory keeps its own
    // emissivity.
    EXPECT_DOUBLE_EQ(image->GetEmissivity(), 0.93);
    // An extension with no matching format is reported by the return value and the error text, not
    // by an exception, and must leave no file behind.
    EXPECT_FALSE(CNorvaly::Save(*image, Path(dir.filePath("c.xyz")), nullptr, error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("c.xyz")));
}

TEST(CNorvaly, TemperatureTiffRoundTrip)
{
    QTemporaryDir dir;
    CThermoPtr image = SyntheticScenes::CircuitBoard(40, 30);
    image->RawData()[0] = 0; // below the curve: stored as NaN, read back as NoValue
    const CString path = Path(dir.filePath("t.tiff"));
    CString error;
    ASSERT_TRUE(CNorvaly::Save(*image, path, nullptr, error)) << error.GetString();
    CThermoPtr loaded = CNorvaly::LoadImage(path);
    // The type read back is temperature: the file holds computed temperatures, not the raw values
    // and calibration they came from.
    ASSERT_EQ(loaded->GetImageType(), CThermo::TypeTemperature);
    EXPECT_TRUE(IsNoValue(loaded->T(0, 0)));
    // Samples 5 rows by 8 columns, 40 pixels. x starts at 1 to keep clear of the pixel at (0, 0),
    // which has no value; the tolerance leaves room for rounding to float.
    for (int y = 0; y < 30; y += 7)
        for (int x = 1; x < 40; x += 5)
            EXPECT_NEAR(loaded->T(x, y), image->T(x, y), 1e-4) << x << "," << y;
    EXPECT_EQ(loaded->UTCDateTime(), image->UTCDateTime());

    // Temperatures from a TIFF react to a new emissivity like measured ones.
    const double before = loaded->T(20, 15);
    CCorrectParameterSet changed(*loaded);
    changed.SetEmissivity(0.7);
    // For an object warmer than its surroundings, the same radiation at a lower emissivity means a
    // hotter surface, so the temperature has to rise once the changed set is applied.
    changed.UpdateTPO(*loaded, nullptr);
    EXPECT_GT(loaded->T(20, 15), before);
}

TEST(CNorvaly, AnalysedImageContainerHoldsTheImageAndOtherBlocks)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CThermoPtr image = SyntheticScenes::CircuitBoard(20, 10);
    {
        // The inner scope destroys the writer before the bytes are read, so nothing it does at its
        // end can come too late for the reader.
        CImageStreamWriter writer(buffer);
        writer.WriteBlock("original_path", "/tmp/x.irt");
        writer.WriteNorvalyImage(*image);
    }
    CImageStreamReader reader(bytes);
    QByteArray key;
    QByteArray data;
    // Blocks come back in the order they were written, and after the second one Next must return
    // false.
    ASSERT_TRUE(reader.Next(key, data));
    EXPECT_EQ(key, "original_path");
    ASSERT_TRUE(reader.Next(key, data));
    CThermoPtr loaded = CImageStreamReader::ReadNorvalyImage(data);
    EXPECT_DOUBLE_EQ(loaded->T(3, 3), image->T(3, 3));
    EXPECT_FALSE(reader.Next(key, data));

    CRefcountPtr<CPreMemoryImage> wrapped = CPreMemoryImage::Create(loaded);
    EXPECT_EQ(wrapped->GetThermo().Get(), loaded.Get()); // wrapped, not copied
}

TEST(CNorvaly, NewerVersionIsAClearError)
{
    QByteArray bytes = CNorvaly::EncodeImageFile(*SyntheticScenes::HouseWall(8, 8));
    // The version is stored at byte 8; one above ImageVersionWithBlocks must be refused as too
    // new.
    bytes[8] = char(CNorvaly::ImageVersionWithBlocks + 1);
    try {
        CNorvaly::DecodeImageFile(bytes);
        FAIL() << "a newer version must not load";
    } catch (const CFormatException& error) {
        // The wording is part of what is tested: the message must contain "newer", so a general
        // format error is not enough.
        EXPECT_NE(std::string(error.what()).find("newer"), std::string::npos) << error.what();
    }
}

// Every prefix and many single-byte changes of a valid file either load or throw our exception.
TEST(CNorvaly, TruncatedAndAlteredImagesFailCleanly)
{
    const QByteArray good = CNorvaly::EncodeImageFile(*SyntheticScenes::CircuitBoard(24, 16));
    // Each shortened file tried, the empty one included, must throw; a cut file may not load as a
    // partial image.
    for (qsizetype length = 0; length < good.size(); length += 7)
        EXPECT_THROW(CNorvaly::DecodeImageFile(good.left(length)), CException) << length;
    for (qsizetype at = 0; at < good.size(); at += 3) {
        QByteArray bad = good;
        // XOR with a nonzero value changes the byte whatever it held, so no pass tests the good
        // file by accident.
        bad[at] = char(bad[at] ^ 0x5A);
        try {
            CThermoPtr image = CNorvaly::DecodeImageFile(bad);
            // A change may go undetected, for example in a pixel, so loading is accepted as long
            // as the image is valid.
            EXPECT_TRUE(image->IsValidImage());
        } catch (const CException&) {
        }
    }
}

// The broken files kept under corpus/ (found by fuzzing and made by hand) are replayed here,
// through the file loader and through every reader the fuzz target feeds.
TEST(CNorvaly, CorpusOfBrokenFilesFailsCleanly)
{
    QTemporaryDir dir;
    // Without the subdirectories flag, only files directly in the folder are visited.
    QDirIterator it(test::SourcePath("tests/platform/norvaly/corpus"), QDir::Files);
    int count = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        ++count;
        SCOPED_TRACE(path.toStdString());
        try {
            CThermoPtr image = CNorvaly::LoadImage(CString(path));
            EXPECT_TRUE(image->IsValidImage());
        } catch (const CException& error) {
            // A failure must also say something: an exception with an empty message does not pass.
            EXPECT_GT(std::strlen(error.what()), 0u);
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Runs whether or not LoadImage succeeded, because the readers behind this call take the
        // raw bytes independently of the file's extension.
        EXPECT_GT(test::ReadThroughImageReaders(file.readAll(), dir.filePath(QStringLiteral("input.irs"))),
                  0);
    }
    // Guards against a missing or empty folder, where the loop would run zero times and the test
    // would pass without checking anything.
    EXPECT_GE(count, 5);
}

} // namespace
} // namespace tessaro
