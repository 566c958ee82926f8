// Device-independent bitmaps: the bitmap file layout written and read back, broken files refused,
// pixel addressing, copying and stretching with a transparent byte, palette mapping, the drawing
// surface, and creation of the classes by their names.
#include "app/CDIB.h"
#include "app/CDIBPal.h"
#include "app/CDIBSurface.h"
#include "app/SharedHelpers.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/Exceptions.h"
#include "tests/common/TestData.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <cstring>
#include <vector>

using namespace tessaro;

namespace {

// A pattern that differs in every byte of every row, padding excluded.
void FillPattern(CDIB& dib)
{
    // Rounds the bits of a row up to whole bytes: 7 pixels of 24 bits give 168 bits or 21 bytes.
    // The row takes 24 bytes, so its last 3 stay as Create left them.
    const int usedBytes = int((qint64(dib.GetWidth()) * dib.GetBitCount() + 7) / 8);
    for (int y = 0; y < dib.GetHeight(); ++y) {
        // Asks for each row's address, because rows are stored bottom-up and y counts from the
        // top.
        std::uint8_t* row = dib.GetPixelAddress(0, y);
        for (int i = 0; i < usedBytes; ++i)
            row[i] = std::uint8_t(1 + 17 * y + 3 * i);
    }
}

// Copies the whole storage with the row padding, so comparing two results covers the padding bytes
// too.
std::vector<std::uint8_t> Bits(const CDIB& dib)
{
    return std::vector<std::uint8_t>(dib.GetBits(), dib.GetBits() + dib.GetBitsSize());
}

void PutU16(QByteArray& bytes, int pos, std::uint32_t value)
{
    // Low byte first whatever the machine's own order is, since bitmap files are little-endian.
    // Bits above the sixteenth are dropped.
    bytes[pos] = char(value & 0xFF);
    bytes[pos + 1] = char((value >> 8) & 0xFF);
}

void PutU32(QByteArray& bytes, int pos, std::uint32_t value)
{
    // Shifts by 0, 8, 16 and 24 bits, so 1078, which is 0x436, is stored as 36 04 00 00. The four
    // bytes from pos on must lie inside the array.
    for (int i = 0; i < 4; ++i)
        bytes[pos + i] = char((value >> (8 * i)) & 0xFF);
}

// A small valid 8-bit file as saved (4 x 2, offset 1078); cases below break one field of it.
QByteArray SmallFile()
{
    // The file has 14 + 40 + 1024 = 1078 bytes before the pixels and then two rows of 4 bytes,
    // 1086 in all.
    CDIB dib;
    dib.Create(4, 2);
    FillPattern(dib);
    return dib.ToFileBytes();
}

// A bitmap file with a 12-byte core header: 3 x 2 pixels at 4 bits, 16 three-byte colours.
QByteArray CoreHeaderFile()
{
    const int entries = 16;
    // 14 + 12 + 48 = 74: the pixels follow directly after the 16 entries of three bytes.
    const int offset = 14 + 12 + 3 * entries;
    // Three pixels of 4 bits take 12 bits, padded to a row of 4 bytes; with two rows the file is
    // 82 bytes long.
    QByteArray bytes(offset + 2 * 4, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutU32(bytes, 2, std::uint32_t(bytes.size()));
    PutU32(bytes, 10, offset);
    PutU32(bytes, 14, 12);
    // Width, height, planes and bit count are 16-bit fields here, so they lie at 18, 20, 22 and
    // 24, unlike in the 40-byte header used below.
    PutU16(bytes, 18, 3);
    PutU16(bytes, 20, 2);
    PutU16(bytes, 22, 1);
    PutU16(bytes, 24, 4);
    // Each channel gets its own formula so that a swap would show: entry 5 has blue 5, green 10
    // and red 15.
    for (int i = 0; i < entries; ++i) { // blue, green, red
        bytes[26 + 3 * i] = char(i);
        bytes[26 + 3 * i + 1] = char(2 * i);
        bytes[26 + 3 * i + 2] = char(10 + i);
    }
    // Bottom row first: bottom row pixels 1, 2, 3; top row 4, 5, 6.
    bytes[offset + 0] = char(0x12);
    // The left pixel of a byte is its high half. This byte holds pixel 3 and an unused half, since
    // the width is odd.
    bytes[offset + 1] = char(0x30);
    bytes[offset + 4] = char(0x45);
    bytes[offset + 5] = char(0x60);
    return bytes;
}

} // namespace

TEST(CDIBTest, NewBitmapIsEightBitWithGreyTableAndZeroedBits)
{
    CDIB dib;
    dib.Create(5, 3);
    EXPECT_EQ(dib.GetBitCount(), 8);
    // Five bytes of pixels are padded to a multiple of four.
    EXPECT_EQ(dib.GetRowBytes(), 8);
    EXPECT_TRUE(dib.OwnsBits());
    ASSERT_EQ(dib.GetColorTable().size(), 256);
    for (int i : {0, 1, 128, 255})
        EXPECT_EQ(dib.GetColorTable()[i], qRgb(i, i, i)) << i;
    const std::vector<std::uint8_t> bits = Bits(dib);
    // Three rows of 8 bytes, so the padding is checked to be zero as well.
    EXPECT_EQ(bits, std::vector<std::uint8_t>(24, 0));
}

TEST(CDIBTest, ColorsInUseFollowTheBitCountAndClampTheHeaderCount)
{
    struct Case
    {
        int bitCount;
        std::uint32_t clrUsed;
        int expected;
    };
    // A header count of 0 means the full table of the depth: 2, 16 or 256, and no table at 24
    // bits. Counts too large are cut down: 50 to 2 at 1 bit, 200 to 16 at 4 bits and 300 to 256 at
    // 8 or 24 bits. A count of 12 at 24 bits is kept.
    const Case cases[] = {{1, 0, 2},     {1, 50, 2}, {4, 0, 16},   {4, 200, 16},   {8, 0, 256},
                          {8, 300, 256}, {24, 0, 0}, {24, 12, 12}, {24, 300, 256}, {16, 256, 256}};
    for (const Case& c : cases)
        EXPECT_EQ(CDIB::ColorsUsedOf(c.bitCount, c.clrUsed), c.expected) << c.bitCount << " " << c.clrUsed;
}

TEST(CDIBTest, PixelAddressCountsRowsFromTheTopOfBottomUpStorageAndIsNullOutside)
{
    CDIB dib;
    dib.Create(5, 3);
    // Row y starts at (height - 1 - y) times the row size of 8 bytes, so row 2 lies at 0, row 1 at
    // 8 and row 0 at 16.
    EXPECT_EQ(dib.GetPixelAddress(0, 2), dib.GetBits());
    EXPECT_EQ(dib.GetPixelAddress(0, 0), dib.GetBits() + 2 * 8);
    EXPECT_EQ(dib.GetPixelAddress(4, 1), dib.GetBits() + 8 + 4);
    // Each point lies just one step beyond one edge, so a bound that is off by one would be
    // noticed.
    for (const QPoint outside : {QPoint(-1, 0), QPoint(5, 0), QPoint(0, 3), QPoint(0, -1)})
        EXPECT_EQ(dib.GetPixelAddress(outside.x(), outside.y()), nullptr)
            << outside.x() << "," << outside.y();

    CDIB nibbles;
    // Seven pixels of 4 bits are 28 bits, so a row takes 4 bytes. Pixel 3 occupies bits 12 to 15,
    // which is byte 1, and row 1 is the lowest and stored first.
    nibbles.Create(7, 2, 4);
    EXPECT_EQ(nibbles.GetRowBytes(), 4);
    EXPECT_EQ(nibbles.GetPixelAddress(3, 1), nibbles.GetBits() + 1) << "the byte holding the pixel";
}

TEST(CDIBTest, SavedFilesReadBackWithTheirLayout)
{
    struct Case
    {
        int width;
        int height;
        int bitCount;
    };
    // Most widths leave padding: 9 pixels of 1 bit use 2 of 4 bytes and 3 pixels of 24 bits use 9
    // of 12. The 2 pixels of 32 bits fill their row exactly.
    const Case cases[] = {{5, 3, 8}, {1, 1, 8}, {3, 2, 24}, {7, 3, 24},
                          {9, 2, 1}, {3, 3, 4}, {3, 2, 16}, {2, 2, 32}};
    QTemporaryDir dir;
    for (const Case& c : cases) {
        CDIB dib;
        dib.Create(c.width, c.height, c.bitCount);
        FillPattern(dib);
        // 256 colours are offered at each depth, though a bitmap with fewer bits keeps only as
        // many as its depth allows.
        QList<QRgb> colors;
        for (int i = 0; i < 256; ++i)
            colors.append(qRgb(255 - i, i / 2, 7));
        dib.SetColorTable(colors);
        const QString path = dir.filePath(QStringLiteral("picture.bmp"));
        dib.SaveFile(path);

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const qint64 bitsSize = CDIB::RowBytesOf(c.width, c.bitCount) * c.height;
        // The part before the pixels has the same size at each of these depths: 14 + 40 + 256 * 4.
        // Room for the whole table is written even where fewer colours or none are needed.
        EXPECT_EQ(bytes.size(), 1078 + bitsSize);
        EXPECT_EQ(bytes.left(2), QByteArray("BM"));
        EXPECT_EQ(bytes.mid(10, 4), QByteArray::fromHex("36040000")) << "offset 1078";
        EXPECT_EQ(bytes.mid(14, 4), QByteArray::fromHex("28000000")) << "40-byte header";

        CDIB read;
        read.LoadFile(path);
        EXPECT_EQ(read.GetWidth(), c.width);
        EXPECT_EQ(read.GetHeight(), c.height);
        EXPECT_EQ(read.GetBitCount(), c.bitCount);
        EXPECT_EQ(Bits(read), Bits(dib)) << c.width << "x" << c.height << "x" << c.bitCount;
        // Compared with the table the bitmap kept and not with the list given to it, which can be
        // longer.
        EXPECT_EQ(read.GetColorTable(), dib.GetColorTable()) << c.bitCount;
    }
}

TEST(CDIBTest, CoreHeaderFileIsConvertedWithItsThreeByteColours)
{
    CDIB dib;
    dib.FromFileBytes(CoreHeaderFile());
    // The 12-byte header of the file does not survive loading; the bitmap holds the 40-byte form
    // whatever it was read from.
    EXPECT_EQ(dib.GetHeader().biSize, 40u);
    EXPECT_EQ(dib.GetWidth(), 3);
    EXPECT_EQ(dib.GetHeight(), 2);
    EXPECT_EQ(dib.GetBitCount(), 4);
    ASSERT_EQ(dib.GetColorTable().size(), 16);
    EXPECT_EQ(dib.GetColorTable()[5], qRgb(15, 10, 5));
    // The 4-bit pixels come out as one index per byte, and the rows are turned round: the bottom
    // row, first in the file, is row 1 of the image.
    const QImage image = dib.GetImage();
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.pixelIndex(0, 0), 4);
    EXPECT_EQ(image.pixelIndex(2, 0), 6);
    EXPECT_EQ(image.pixelIndex(0, 1), 1);
    // The pixel has index 2, whose entry was built with blue 2, green 4 and red 12.
    EXPECT_EQ(image.pixel(1, 1), qRgb(12, 4, 2));
}

TEST(CDIBTest, ShortColourTableIsReadAsTheHeaderCountsIt)
{
    // An 8-bit file whose header names two colours: only two entries lie before the pixels.
    QByteArray bytes(14 + 40 + 8 + 4, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The pixels start at 62, after 8 bytes of table, and not at 1078 as in a file with a full
    // table.
    PutU32(bytes, 10, 14 + 40 + 8);
    PutU32(bytes, 14, 40);
    PutU32(bytes, 18, 3);
    PutU32(bytes, 22, 1);
    PutU16(bytes, 26, 1);
    PutU16(bytes, 28, 8);
    // The number of colours in use; the offset above leaves room for exactly these two entries.
    PutU32(bytes, 46, 2);
    // Stored low byte first this becomes 00 00 FF 00, that is blue, green, red and an unused byte.
    PutU32(bytes, 54, 0x00FF0000); // red
    PutU32(bytes, 58, 0x000000FF); // blue
    bytes[62] = 1;
    CDIB dib;
    dib.FromFileBytes(bytes);
    EXPECT_EQ(dib.GetColorTable()[0], qRgb(255, 0, 0));
    EXPECT_EQ(dib.GetColorTable()[1], qRgb(0, 0, 255));
    // A third entry would lie at byte 62, on the pixels, where the 1 set above would make it a
    // very dark blue. Black shows that reading stopped after two entries.
    EXPECT_EQ(dib.GetColorTable()[2], qRgb(0, 0, 0));
    EXPECT_EQ(*dib.GetPixelAddress(0, 0), 1);
}

TEST(CDIBTest, BrokenFilesAreRefusedAndLeaveTheBitmapAsItWas)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    const QByteArray good = SmallFile();
    // Each case changes a fresh copy of the valid file, so one case cannot affect the next.
    auto with = [&good](auto change) {
        QByteArray bytes = good;
        change(bytes);
        return bytes;
    };
    // The changed positions are 10 for the pixel offset, 14 for the header size, 18 and 22 for
    // width and height, 26 for planes, 28 for the bit count and 30 for compression. The truncated
    // files end inside one part after another.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"bad magic", with([](QByteArray& b) { b[1] = 'A'; })},
        {"file header only", good.left(14)},
        {"truncated information header", good.left(30)},
        {"truncated colour table", good.left(14 + 40 + 100)},
        {"truncated pixels", good.left(good.size() - 1)},
        {"offset beyond the file", with([](QByteArray& b) { PutU32(b, 10, 0x7FFFFFF0); })},
        {"offset into the headers", with([](QByteArray& b) { PutU32(b, 10, 20); })},
        {"unknown header size", with([](QByteArray& b) { PutU32(b, 14, 108); })},
        {"huge width", with([](QByteArray& b) { PutU32(b, 18, 0x7FFFFFFF); })},
        {"huge height", with([](QByteArray& b) { PutU32(b, 22, 0x40000000); })},
        {"size whose bits overflow 32 bits", with([](QByteArray& b) {
             // A row of 32768 pixels with 4 bytes each has 2^17 bytes, and 2^15 such rows make
             // 2^32, which is 0 in 32-bit arithmetic. The size has to be computed in a wider type
             // to be refused.
             PutU32(b, 18, 32768);
             PutU32(b, 22, 32768);
             PutU16(b, 28, 32);
         })},
        {"zero width", with([](QByteArray& b) { PutU32(b, 18, 0); })},
        {"top-down rows", with([](QByteArray& b) { PutU32(b, 22, std::uint32_t(-2)); })},
        {"bit count 7", with([](QByteArray& b) { PutU16(b, 28, 7); })},
        {"two planes", with([](QByteArray& b) { PutU16(b, 26, 2); })},
        {"compressed", with([](QByteArray& b) { PutU32(b, 30, 1); })},
    };
    for (const Case& c : cases) {
        CDIB dib;
        // A bitmap of another size with a marked pixel, so that a load that changed anything
        // before it failed would be seen in the width or the mark.
        dib.Create(2, 2);
        *dib.GetPixelAddress(1, 1) = 42;
        EXPECT_THROW(dib.FromFileBytes(c.bytes), CFormatException) << c.name;
        EXPECT_EQ(dib.GetWidth(), 2) << c.name;
        EXPECT_EQ(*dib.GetPixelAddress(1, 1), 42) << c.name;
    }
    // The control for the cases above: since the base file loads, each refusal is due to its own
    // change.
    CDIB dib;
    EXPECT_NO_THROW(dib.FromFileBytes(good)) << "the unbroken file loads";
}

// The files kept under dib_corpus/ (made by hand and found by fuzzing): those named "valid-..." load
// and read back unchanged after saving, every other one is refused.
TEST(CDIBTest, CorpusFilesLoadOrAreRefused)
{
    // Subfolders are not searched. The name of a file decides what is expected of it, so a new
    // file needs the right prefix.
    QDirIterator it(test::SourcePath(QStringLiteral("tests/app/dib_corpus")), QDir::Files);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        ++files;
        CDIB dib;
        if (!it.fileName().startsWith(QStringLiteral("valid-"))) {
            EXPECT_THROW(dib.LoadFile(path), CFormatException) << path.toStdString();
            continue;
        }
        ASSERT_NO_THROW(dib.LoadFile(path)) << path.toStdString();
        CDIB again;
        // Saving always writes the program's own layout, so the pixels are compared and not the
        // bytes of the file.
        again.FromFileBytes(dib.ToFileBytes());
        EXPECT_EQ(Bits(again), Bits(dib)) << path.toStdString();
    }
    // With a missing or empty folder the loop would not run at all and the test would pass without
    // checking anything.
    EXPECT_GE(files, 2);
}

TEST(CDIBTest, FileErrorsNameWhatFailed)
{
    QTemporaryDir dir;
    CDIB dib;
    dib.Create(2, 2);
    try {
        dib.LoadFile(dir.filePath(QStringLiteral("missing.bmp")));
        // Reached only when nothing was thrown. An exception of another type is not caught below
        // and fails the test as well.
        ADD_FAILURE() << "a missing file loaded";
    } catch (const CFileException& error) {
        EXPECT_TRUE(error.GetErrorMessage().Find("Failed to open file") >= 0) << error.what();
    }
    // A folder in the way of the file: it cannot be opened for writing.
    try {
        dib.SaveFile(dir.path());
        ADD_FAILURE() << "saved over a folder";
    } catch (const CFileException& error) {
        EXPECT_TRUE(error.GetErrorMessage().Find("Failed to open file") >= 0) << error.what();
    }

    // The commands answer false; in silent mode no message box is shown.
    PESilent(1, 1);
    PESilentOff silentOff;
    // Load and Save report by their result what LoadFile and SaveFile throw.
    EXPECT_FALSE(dib.Load(CString(dir.filePath(QStringLiteral("missing.bmp")))));
    EXPECT_FALSE(dib.Save(CString(dir.path())));
    const QString path = dir.filePath(QStringLiteral("saved.dib"));
    EXPECT_TRUE(dib.Save(CString(path)));
    CDIB read;
    EXPECT_TRUE(read.Load(CString(path)));
    // The failed calls left the 2 x 2 bitmap usable, so it could still be saved and read back.
    EXPECT_EQ(read.GetWidth(), 2);
}

TEST(CDIBTest, ImageShowsTheTopRowFirstWithTheColourTable)
{
    CDIB grey;
    grey.Create(3, 2);
    *grey.GetPixelAddress(2, 0) = 200;
    const QImage image = grey.GetImage();
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.pixel(2, 0), qRgb(200, 200, 200));
    EXPECT_EQ(image.pixel(2, 1), qRgb(0, 0, 0));

    CDIB colour;
    colour.Create(2, 2, 24);
    // A 24-bit pixel is stored blue first, so the bytes 30, 20, 10 read as red 10, green 20, blue
    // 30.
    std::uint8_t* pixel = colour.GetPixelAddress(1, 0);
    pixel[0] = 30; // blue
    pixel[1] = 20; // green
    pixel[2] = 10; // red
    EXPECT_EQ(colour.GetImage().pixel(1, 0), qRgb(10, 20, 30));

    // The 2 x 2 bitmap drawn at (1, 1) covers columns and rows 1 and 2. Its pixel (1, 0) lands on
    // (2, 1), its untouched black pixel (0, 1) on (1, 2), and (0, 0) stays white.
    QImage target(4, 4, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    colour.Draw(painter, QPoint(1, 1));
    // Painting has to be finished before the target is read.
    painter.end();
    EXPECT_EQ(target.pixel(2, 1), qRgb(10, 20, 30));
    EXPECT_EQ(target.pixel(1, 2), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(0, 0), qRgb(255, 255, 255));
}

TEST(CDIBTest, CopySkipsTheTransparentByteAndClipsToBothBitmaps)
{
    CDIB source;
    source.Create(3, 3);
    // Rows from the top: 1 0 2 / 3 4 0 / 0 5 6
    const int values[3][3] = {{1, 0, 2}, {3, 4, 0}, {0, 5, 6}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            *source.GetPixelAddress(x, y) = std::uint8_t(values[y][x]);

    struct Case
    {
        int xd, yd, transparent;
        std::vector<int> expected; // the 4 x 4 destination, top row first
    };
    // With -1 no byte is transparent and zeros are copied; with 0 they leave the 9 below. At (2,
    // 2) only the upper left 2 x 2 pixels fit. At (-1, -2) one column and two rows fall away, so 5
    // and 6 land in the upper left corner.
    const Case cases[] = {
        {0, 0, -1, {1, 0, 2, 9, 3, 4, 0, 9, 0, 5, 6, 9, 9, 9, 9, 9}},
        {0, 0, 0, {1, 9, 2, 9, 3, 4, 9, 9, 9, 5, 6, 9, 9, 9, 9, 9}},
        {2, 2, -1, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 1, 0, 9, 9, 3, 4}},
        {-1, -2, 0, {5, 6, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        CDIB dest;
        dest.Create(4, 4);
        // The source has no 9, so each 9 left over marks a pixel that was not written.
        std::memset(dest.GetBits(), 9, std::size_t(dest.GetBitsSize()));
        EXPECT_TRUE(source.CopyBits(dest, c.xd, c.yd, 3, 3, 0, 0, c.transparent));
        std::vector<int> got;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                got.push_back(*dest.GetPixelAddress(x, y));
        EXPECT_EQ(got, c.expected) << c.xd << "," << c.yd << " transparent " << c.transparent;
    }
    CDIB colour;
    colour.Create(4, 4, 24);
    EXPECT_FALSE(source.CopyBits(colour, 0, 0, 3, 3, 0, 0)) << "only 8-bit bitmaps are copied";
    CDIB dest;
    dest.Create(4, 4);
    EXPECT_TRUE(source.CopyBits(dest, 100, 100, 3, 3, 0, 0)) << "nothing left after clipping";
}

TEST(CDIBTest, StretchPicksNearestPixelsAndDoublesExactlyTwiceTheSize)
{
    CDIB source;
    source.Create(3, 2);
    // Rows from the top: 1 2 3 / 4 0 6
    const int values[2][3] = {{1, 2, 3}, {4, 0, 6}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            *source.GetPixelAddress(x, y) = std::uint8_t(values[y][x]);

    struct Case
    {
        int wd, hd, transparent;
        std::vector<int> expected; // the wd x hd destination, top row first
    };
    // The source column is x * 3 / width, rounded down: width 5 gives 0 0 1 1 2, hence 1 1 2 2 3,
    // and width 2 gives columns 0 and 1. At 6 x 4 each pixel and each row simply appears twice.
    const Case cases[] = {
        {6, 4, -1, {1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 4, 4, 0, 0, 6, 6, 4, 4, 0, 0, 6, 6}},
        {6, 4, 0, {1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 4, 4, 9, 9, 6, 6, 4, 4, 9, 9, 6, 6}},
        {2, 1, -1, {1, 2}},
        {5, 2, 0, {1, 1, 2, 2, 3, 4, 4, 9, 9, 6}},
    };
    for (const Case& c : cases) {
        CDIB dest;
        dest.Create(c.wd, c.hd);
        std::memset(dest.GetBits(), 9, std::size_t(dest.GetBitsSize()));
        EXPECT_TRUE(source.StretchBits(dest, 0, 0, c.wd, c.hd, 0, 0, 3, 2, c.transparent));
        std::vector<int> got;
        for (int y = 0; y < c.hd; ++y)
            for (int x = 0; x < c.wd; ++x)
                got.push_back(*dest.GetPixelAddress(x, y));
        EXPECT_EQ(got, c.expected) << c.wd << "x" << c.hd << " transparent " << c.transparent;
    }
    CDIB dest;
    dest.Create(4, 4);
    // Columns 1 to 3 are asked for, but the source ends at column 2. A source rectangle that
    // sticks out is refused, while a destination that sticks out is clipped.
    EXPECT_FALSE(source.StretchBits(dest, 0, 0, 4, 4, 1, 0, 3, 2)) << "source rectangle leaves the source";
    EXPECT_TRUE(source.StretchBits(dest, 2, 3, 6, 4, 0, 0, 3, 2)) << "clipped to the destination";
    // The stretched picture starts at (2, 3), so this is its column 1, which comes from source
    // column 1 * 3 / 6 = 0. Clipping does not change the scale.
    EXPECT_EQ(*dest.GetPixelAddress(3, 3), 1);
}

TEST(CDIBTest, PaletteMappingPicksNearestEntriesAndTakesThePalettesColours)
{
    // Four colours, the rest of the 256 entries black (the first of equal entries is taken).
    CDIB paletteSource;
    paletteSource.Create(1, 1);
    QList<QRgb> colors(256, qRgb(0, 0, 0));
    colors[1] = qRgb(255, 0, 0);
    colors[2] = qRgb(0, 0, 255);
    colors[3] = qRgb(250, 250, 250);
    paletteSource.SetColorTable(colors);
    CDIBPal palette;
    ASSERT_TRUE(palette.Create(paletteSource));
    EXPECT_EQ(palette.GetVersion(), 0x300);
    EXPECT_EQ(palette.GetEntryCount(), 256) << "one entry per colour in use";
    // The colour is off by 55, 30 and 20 from the red entry but by 200, 30 and 20 from black.
    EXPECT_EQ(palette.GetNearestPaletteIndex(qRgb(200, 30, 20)), 1);

    CDIB eight;
    eight.Create(3, 1);
    eight.SetColorTable({qRgb(10, 10, 10), qRgb(240, 20, 10), qRgb(20, 20, 230)});
    for (int x = 0; x < 3; ++x)
        *eight.GetPixelAddress(x, 0) = std::uint8_t(x);
    ASSERT_TRUE(eight.MapColorsToPalette(palette));
    // The dark grey is nearest to black, which fills entry 0 and all entries from 4 on; the first
    // of them is taken.
    EXPECT_EQ(*eight.GetPixelAddress(0, 0), 0);
    EXPECT_EQ(*eight.GetPixelAddress(1, 0), 1);
    EXPECT_EQ(*eight.GetPixelAddress(2, 0), 2);
    // The bitmap never set this entry itself: mapping replaces its table with the colours of the
    // palette.
    EXPECT_EQ(eight.GetColorTable()[3], qRgb(250, 250, 250));

    CDIB colour;
    colour.Create(2, 1, 24);
    std::uint8_t* pixel = colour.GetPixelAddress(0, 0);
    // Stored blue first, so the first pixel is red 30, green 10, blue 200 and goes to the blue
    // entry; the second goes to the light grey one.
    const std::uint8_t bgr[6] = {200, 10, 30, 240, 240, 240}; // bluish, light grey
    std::memcpy(pixel, bgr, 6);
    ASSERT_TRUE(colour.MapColorsToPalette(palette));
    EXPECT_EQ(colour.GetImage().pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(colour.GetImage().pixel(1, 0), qRgb(250, 250, 250));

    CDIB nibbles;
    nibbles.Create(3, 1, 4);
    nibbles.SetColorTable({qRgb(0, 0, 0), qRgb(0, 0, 200), qRgb(220, 0, 0)});
    nibbles.GetPixelAddress(0, 0)[0] = 0x12;
    nibbles.GetPixelAddress(0, 0)[1] = 0x00;
    ASSERT_TRUE(nibbles.MapColorsToPalette(palette));
    // Pixels 1 and 2 were blue and red, which the palette holds at 2 and 1, so the two halves of
    // the byte change places.
    EXPECT_EQ(nibbles.GetPixelAddress(0, 0)[0], 0x21);
    EXPECT_EQ(nibbles.GetColorTable().size(), 16);

    CDIB bits;
    bits.Create(8, 1, 1);
    // A 1-bit bitmap cannot be mapped, and neither can any bitmap to a palette that was never
    // created.
    EXPECT_FALSE(bits.MapColorsToPalette(palette));
    EXPECT_FALSE(eight.MapColorsToPalette(CDIBPal()));
}

TEST(CDIBTest, SurfaceHoldsItsSectionLoadsFilesAndDrawsParts)
{
    CDIB paletteSource;
    paletteSource.Create(1, 1);
    paletteSource.SetColorTable({qRgb(1, 2, 3), qRgb(200, 100, 50)});
    CDIBPal palette;
    palette.Create(paletteSource);

    CDIBSurface surface;
    surface.Create(4, 3, &palette);
    // The pixels of a surface belong to its section, unlike those of a plain bitmap, which owns
    // its bits.
    EXPECT_FALSE(surface.OwnsBits());
    EXPECT_EQ(surface.GetBitCount(), 8);
    EXPECT_EQ(surface.GetColorTable()[1], qRgb(200, 100, 50));
    *surface.GetPixelAddress(3, 0) = 1;

    QImage target(2, 2, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    // Copies a 2 x 1 part starting at source pixel (2, 0): an untouched index 0 and the index 1
    // set above. The second row of the target lies outside and stays white.
    surface.BitBlt(painter, 0, 0, 2, 1, 2, 0);
    painter.end();
    EXPECT_EQ(target.pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(target.pixel(1, 0), qRgb(200, 100, 50));
    EXPECT_EQ(target.pixel(1, 1), qRgb(255, 255, 255));

    // A file becomes a new surface of its size and palette.
    CDIB file;
    file.Create(5, 2);
    FillPattern(file);
    file.SetColorTable({qRgb(9, 8, 7)});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("surface.bmp"));
    file.SaveFile(path);
    surface.LoadFile(path);
    // Loading replaces the 4 x 3 section by a new one and does not fall back to bits owned by the
    // bitmap.
    EXPECT_FALSE(surface.OwnsBits());
    EXPECT_EQ(surface.GetWidth(), 5);
    EXPECT_EQ(surface.GetHeight(), 2);
    EXPECT_EQ(Bits(surface), Bits(file));
    EXPECT_EQ(surface.GetPalette().GetEntries().first(), qRgb(9, 8, 7));
}

TEST(CDIBTest, ClassesAreCreatedByNameAndReadFromStreams)
{
    struct Case
    {
        const char* name;
        // The cast to CDIB also accepts a surface, so the comparison of the stored name below is
        // what tells the two classes apart.
        bool (*isClass)(IPersistent*);
    };
    const Case cases[] = {
        {"CDIB", [](IPersistent* o) { return dynamic_cast<CDIB*>(o) != nullptr; }},
        {"CDIBSurface", [](IPersistent* o) { return dynamic_cast<CDIBSurface*>(o) != nullptr; }},
    };
    for (const Case& c : cases) {
        IPersistentFactory* factory = IPersistentFactory::Find(c.name);
        ASSERT_NE(factory, nullptr) << c.name;
        PersistentPtr<> object = factory->CreateObject(PersistentContext());
        EXPECT_TRUE(c.isClass(object.get())) << c.name;
        EXPECT_EQ(object->GetPersistID(), CString(c.name));
    }

    CDIBSurface surface;
    surface.Create(3, 2);
    FillPattern(surface);
    CStreamMemory stream;
    ASSERT_TRUE(surface.Save(stream));
    // Writing leaves the position behind the object; reading has to begin at its start.
    stream.Rewind();
    // The class is chosen by what the stream holds; the type asked for only has to be a base of
    // it.
    PersistentPtr<CDIB> read = IPersistentFactory::ReadObject<CDIB>(stream);
    ASSERT_NE(dynamic_cast<CDIBSurface*>(read.get()), nullptr)
        << "a surface is read where a bitmap is asked for";
    EXPECT_EQ(Bits(*read), Bits(surface));
    EXPECT_FALSE(read->OwnsBits());
}

TEST(CDIBTest, DialogFilterListsBitmapNamesInAnyCase)
{
    // File patterns can be matched with regard to case, so both spellings of each extension are
    // listed.
    EXPECT_EQ(CDIB::GetDialogNameFilters(),
              QStringList({QStringLiteral("Image files (*.DIB *.BMP *.dib *.bmp)"),
                           QStringLiteral("All files (*)")}));
}
