// Single images that cannot be read say why: a truncated file, a newer format version, a TIFF the
// reader does not take (tiled, several samples a pixel) and a size over the limits. Each broken
// file is made here from a good one or written with libtiff.
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CPreloadImage.h"
#include "platform/norvaly/SyntheticScenes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <tiffio.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace tessaro {
namespace {

QByteArray GoodImageFile()
{
    return CNorvaly::EncodeImageFile(*SyntheticScenes::HouseWall(16, 12));
}

// A TIFF of 16-bit samples written by libtiff; `tiled` writes 16 x 16 tiles instead of strips.
void WriteTiff(const QString& path, int samples, bool tiled)
{
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    ASSERT_NE(tiff, nullptr);
    constexpr std::uint32_t side = 32;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, side);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, side);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    if (tiled) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, 16);
        std::vector<std::uint16_t> tile(std::size_t(16 * 16 * samples), 1000);
        for (std::uint32_t y = 0; y < side; y += 16)
            for (std::uint32_t x = 0; x < side; x += 16)
                TIFFWriteTile(tiff, tile.data(), x, y, 0, 0);
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, side);
        std::vector<std::uint16_t> line(std::size_t(side) * samples, 1000);
        for (std::uint32_t y = 0; y < side; ++y)
            TIFFWriteScanline(tiff, line.data(), y, 0);
    }
    TIFFClose(tiff);
}

struct BrokenFile
{
    const char* name;
    std::function<void(const QString& path)> write;
    const char* reason; // a word the error must hold
};

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(BrokenImageFiles, EachSaysWhyItCannotBeRead)
{
    const std::vector<BrokenFile> files = {
        {"truncated.irt", [](const QString& path) { WriteBytes(path, GoodImageFile().left(300)); },
         "truncated"},
        {"header-only.irt", [](const QString& path) { WriteBytes(path, GoodImageFile().left(30)); },
         "truncated"},
        {"newer-version.irt",
         [](const QString& path) {
             QByteArray bytes = GoodImageFile();
             bytes[8] = char(CNorvaly::ImageVersionWithBlocks + 1);
             WriteBytes(path, bytes);
         },
         "newer"},
        {"oversize.irt",
         [](const QString& path) {
             // The record's width (its first field, after the 24-byte file header) made huge.
             QByteArray bytes = GoodImageFile();
             const auto width = qToLittleEndian<std::uint32_t>(100000);
             std::memcpy(bytes.data() + 24, &width, sizeof width);
             WriteBytes(path, bytes);
         },
         "over the limits"},
        {"tiled.tif", [](const QString& path) { WriteTiff(path, 1, true); }, "tiled"},
        {"three-samples.tif", [](const QString& path) { WriteTiff(path, 3, false); }, "one sample per pixel"},
        {"truncated.tif",
         [](const QString& path) {
             WriteTiff(path, 1, false);
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             const QByteArray bytes = file.readAll().left(600); // the header, part of the pixels
             file.close();
             WriteBytes(path, bytes);
         },
         "TIFF"},
    };
    QTemporaryDir dir;
    for (const BrokenFile& broken : files) {
        SCOPED_TRACE(broken.name);
        const QString path = dir.filePath(QString::fromLatin1(broken.name));
        broken.write(path);
        // A known type: it reaches the reader (not "not an image") and fails there with a reason.
        CPreloadImagePtr image = CPreloadImage::CreateSingleImage(CString(path));
        ASSERT_TRUE(image);
        try {
            image->GetThermo();
            ADD_FAILURE() << "a broken file must not load";
        } catch (const CException& error) {
            EXPECT_NE(std::string(error.what()).find(broken.reason), std::string::npos) << error.what();
        }
        NorvalyLoadContext context;
        CString errorText;
        int errorCode = 0;
        CThermoPtr thermo = CThermo::Create();
        EXPECT_FALSE(CNorvaly::Load(*thermo, CString(path), context, &errorText, &errorCode));
        EXPECT_NE(errorText.toQString().indexOf(QLatin1String(broken.reason)), -1) << errorText.GetString();
    }
}

} // namespace
} // namespace tessaro
