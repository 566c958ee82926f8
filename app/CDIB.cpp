/*
 * Holds an uncompressed bitmap in memory (header, colour table, pixel rows stored bottom row
 * first) and moves it between files, streams, resources and the screen. The loading roads meet in
 * FromFileBytes, which checks the bytes, builds a separate bitmap and swaps it in through Adopt;
 * the saving roads meet in ToFileBytes. Drawing goes through GetImage, which makes a QImage copy
 * with the top row first. CopyBits, StretchBits and DoubleBits work between 8-bit bitmaps only and
 * find their pixels through GetPixelAddress. Load and Save report failures to the user, while the
 * functions beneath them throw.
 */
#include "app/CDIB.h"

#include "app/CDIBPal.h"
#include "app/FileFilterString.h"
#include "app/SharedHelpers.h"
#include "platform/dravune/AtomicFile.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/OutsideFile.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/Exceptions.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <optional>

namespace tessaro {

static IPersistentImpl<CDIB>::Factory s_dibFactory("CDIB");

const char* const CDIB::kFileFilter = "Image files (*.DIB, *.BMP)|*.DIB;*.BMP|All files (*.*)|*.*||";

namespace {

// The readers do not check bounds: the caller must have made sure that pos and the bytes after it
// lie inside the array. The bytes are joined low byte first, so the result does not depend on the
// machine's byte order.
std::uint16_t ReadU16(const QByteArray& bytes, qint64 pos)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + pos;
    return std::uint16_t(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const QByteArray& bytes, qint64 pos)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + pos;
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

void AppendU16(QByteArray& bytes, std::uint16_t value)
{
    bytes.append(char(value & 0xFF));
    bytes.append(char(value >> 8));
}

// Low byte first, the mirror of ReadU32: 0x12345678 is written as 78 56 34 12.
void AppendU32(QByteArray& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((value >> shift) & 0xFF));
}

// Being noreturn, it ends the caller's work, so the checks in FromFileBytes need no return or else
// after a refusal.
[[noreturn]] void Refuse(const char* key, const char* text)
{
    throw CFormatException(TranslateText(key, text));
}

bool IsSupportedBitCount(int bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
           bitCount == 32;
}

// The largest colour count a bit count can address (0: no limit of its own).
int ColorLimitOf(int bitCount)
{
    switch (bitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

// The box appears only while PESilent(0, 0) returns 0; otherwise the false result of Load or Save
// is all the caller gets.
void ReportFailure(const CString& text)
{
    if (PESilent(0, 0) == 0)
        PEMessageBox(text, PE_MB_OK | PE_MB_ICONERROR);
}

// Asks for a file name with the bitmap filter; false when cancelled.
bool PromptFileName(CString& path, bool open)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(CDIB::GetDialogNameFilters());
    // A name typed without an extension is saved as .bmp.
    if (!open)
        dialog.setDefaultSuffix(QStringLiteral("bmp"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = CString(dialog.selectedFiles().constFirst());
    return true;
}

} // namespace

// The dialog's filters. Names on this system's file systems differ by case, so each pattern of the
// filter ("*.BMP") is offered in lower case too, or "picture.bmp" would not be listed.
QStringList CDIB::GetDialogNameFilters()
{
    QStringList filters = ToQtNameFilters(CString(CDIB::kFileFilter));
    for (QString& filter : filters) {
        // Takes the text between the last "(" and the closing ")". "Image files (*.DIB *.BMP)"
        // becomes "Image files (*.DIB *.BMP *.dib *.bmp)"; "*.*" equals its own lower case and is
        // not doubled.
        const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
        const QStringList patterns =
            filter.mid(open + 1).chopped(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QStringList withLower = patterns;
        for (const QString& pattern : patterns)
            if (!withLower.contains(pattern.toLower()))
                withLower.append(pattern.toLower());
        filter = filter.left(open + 1) + withLower.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

CString CDIB::GetOpenFailedText()
{
    return TranslateText("CV0850", "Failed to open file");
}

CString CDIB::GetSaveFailedText()
{
    return TranslateText("CV0851", "Failed to save file");
}

CDIB::CDIB()
{
    // A new bitmap is empty but complete: 0 x 0 at 8 bits, with the grey colour table.
    Create(0, 0, 8);
}

CDIB::~CDIB() = default;

qint64 CDIB::RowBytesOf(int width, int bitCount)
{
    // Rounds the row's bits up to whole 32-bit words. A width of 5 at 24 bits is 120 bits; (120 +
    // 31) / 32 gives 4 words, so 16 bytes, the last of them padding. The product is formed in 64
    // bits so that a wide row cannot overflow an int.
    return ((qint64(bitCount) * width + 31) / 32) * 4;
}

int CDIB::GetRowBytes() const
{
    return int(RowBytesOf(GetWidth(), GetBitCount()));
}

int CDIB::ColorsUsedOf(int bitCount, std::uint32_t clrUsed)
{
    const int limit = ColorLimitOf(bitCount);
    // Up to 8 bits the full table counts, whatever the header says: 4 bits with biClrUsed 10 still
    // gives 16. Every index a pixel can hold therefore has an entry. For larger bit counts the
    // header's number is taken, capped at kMaxColors.
    if (limit != 0)
        return limit;
    return int(std::min<std::uint32_t>(clrUsed, kMaxColors));
}

int CDIB::GetColorsUsed() const
{
    return ColorsUsedOf(GetBitCount(), m_header.biClrUsed);
}

void CDIB::Create(int width, int height, int bitCount)
{
    if (!IsSupportedBitCount(bitCount))
        throw CCustomException::Formatted(
            "%s: %d", TranslateText("CV0852", "Unsupported bit count").GetString(), bitCount);
    // The sides are checked before the product is formed. The room for the headers and colour
    // table is taken off the limit, so a bitmap made here does not exceed kMaxFileBytes when it is
    // written by ToFileBytes.
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide ||
        RowBytesOf(width, bitCount) * height > kMaxFileBytes - kSavedBitsOffset)
        throw CCustomException::Formatted(
            "%s: %d x %d", TranslateText("CV0853", "Unsupported bitmap size").GetString(), width, height);
    DibInfoHeader header;
    header.biWidth = width;
    header.biHeight = height;
    header.biBitCount = std::uint16_t(bitCount);
    header.biSizeImage = std::uint32_t(RowBytesOf(width, bitCount) * height);
    // Allocated before any member changes: if the memory cannot be had, the exception leaves the
    // bitmap as it was.
    std::vector<std::uint8_t> storage(header.biSizeImage, 0);
    m_header = header;
    for (int i = 0; i < kMaxColors; ++i)
        m_colors[i] = qRgb(i, i, i);
    m_storage.swap(storage);
    m_bits = m_storage.data();
    m_ownsBits = true;
}

// Borrows the caller's pixels instead of holding its own. The header is taken unchecked, so it
// must describe the memory truly: GetRowBytes() bytes for each row, bottom row first. The memory
// must stay valid as long as this bitmap uses it. The colour table is left as it is.
void CDIB::AttachBits(std::uint8_t* bits, const DibInfoHeader& header)
{
    m_header = header;
    m_storage.clear();
    m_storage.shrink_to_fit();
    m_bits = bits;
    m_ownsBits = false;
}

void CDIB::SetResolution(std::int32_t xPelsPerMeter, std::int32_t yPelsPerMeter)
{
    m_header.biXPelsPerMeter = xPelsPerMeter;
    m_header.biYPelsPerMeter = yPelsPerMeter;
}

QList<QRgb> CDIB::GetColorTable() const
{
    return QList<QRgb>(m_colors.begin(), m_colors.begin() + GetColorsUsed());
}

void CDIB::SetColorTable(const QList<QRgb>& colors)
{
    const qsizetype count = std::min<qsizetype>(colors.size(), kMaxColors);
    // Entries beyond the given list keep their old colours; a caller who wants them cleared does
    // so first, as MapColorsToPalette does. The alpha byte is forced to opaque.
    for (qsizetype i = 0; i < count; ++i)
        m_colors[i] = colors[i] | 0xFF000000u;
}

const std::uint8_t* CDIB::GetPixelAddress(int x, int y) const
{
    // Null for a point outside the bitmap, so callers that dereference the result must clip first.
    if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight() || !m_bits)
        return nullptr;
    // Row y = 0 is the top of the picture but the last in memory: with a height of 10 it is stored
    // row 9. Below 8 bits the address is that of the byte holding the pixel: at 4 bits, x = 5
    // gives byte 2, which holds pixels 4 and 5.
    const qint64 row = GetHeight() - 1 - y;
    return m_bits + row * GetRowBytes() + (qint64(x) * GetBitCount()) / 8;
}

std::uint8_t* CDIB::GetPixelAddress(int x, int y)
{
    return const_cast<std::uint8_t*>(std::as_const(*this).GetPixelAddress(x, y));
}

QImage CDIB::GetImage() const
{
    const int width = GetWidth();
    const int height = GetHeight();
    if (width <= 0 || height <= 0)
        return QImage();
    // Serves 8 bits directly and also 4 bits, for which QImage has no format; those pixels are
    // spread to one byte each below.
    QImage::Format format = QImage::Format_Indexed8;
    switch (GetBitCount()) {
    case 1:
        format = QImage::Format_Mono;
        break;
    case 16:
        format = QImage::Format_RGB555;
        break;
    case 24:
        format = QImage::Format_BGR888;
        break;
    case 32:
        format = QImage::Format_RGB32;
        break;
    default:
        break;
    }
    QImage image(width, height, format);
    if (image.isNull())
        return image;
    const int rowBytes = GetRowBytes();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = GetPixelAddress(0, y);
        uchar* target = image.scanLine(y);
        if (GetBitCount() == 4) {
            // The high half of the byte is the left pixel: 0x3A gives 3, then 10.
            for (int x = 0; x < width; ++x)
                target[x] = (x % 2 == 0) ? (source[x / 2] >> 4) : (source[x / 2] & 0x0F);
        } else {
            // The two row lengths are computed by different code, so the shorter one bounds the
            // copy and neither row is overrun.
            std::memcpy(target, source, std::size_t(std::min<qsizetype>(rowBytes, image.bytesPerLine())));
        }
    }
    if (GetBitCount() == 32) {
        // The fourth byte of a 32-bit pixel is unused; the picture is opaque.
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] |= 0xFF000000u;
        }
    }
    // The table has 2, 16 or 256 entries here, so no pixel index points beyond it.
    if (GetBitCount() <= 8)
        image.setColorTable(GetColorTable());
    return image;
}

void CDIB::Draw(QPainter& painter, QPoint pos) const
{
    const QImage image = GetImage();
    if (image.isNull())
        return;
    // Source mode replaces what lies beneath instead of blending. The old mode is put back because
    // the painter belongs to the caller.
    const QPainter::CompositionMode mode = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(pos, image);
    painter.setCompositionMode(mode);
}

bool CDIB::IsEightBitPair(const CDIB& dest) const
{
    return GetBitCount() == 8 && dest.GetBitCount() == 8 && m_bits && dest.m_bits;
}

bool CDIB::CopyBits(CDIB& dest, int xd, int yd, int w, int h, int xs, int ys, int transparent) const
{
    if (!IsEightBitPair(dest) || w <= 0 || h <= 0)
        return false;
    // Clip the rectangle to both bitmaps, in 64 bits so that no offset overflows.
    const qint64 c0 = std::max<qint64>({0, -qint64(xs), -qint64(xd)});
    // c0 to c1 are the columns, counted from the rectangle's left edge, that lie in both bitmaps.
    // With w = 10, xs = -3, xd = 2, a source 8 wide and a target 6 wide, c0 is 3 and c1 is 4: one
    // column, from source x 0 to target x 5. Rows work the same way.
    const qint64 c1 = std::min<qint64>({w, qint64(GetWidth()) - xs, qint64(dest.GetWidth()) - xd});
    const qint64 r0 = std::max<qint64>({0, -qint64(ys), -qint64(yd)});
    const qint64 r1 = std::min<qint64>({h, qint64(GetHeight()) - ys, qint64(dest.GetHeight()) - yd});
    // A rectangle clipped away entirely is no failure; false is kept for unsuitable bitmaps or
    // sizes.
    if (c0 >= c1 || r0 >= r1)
        return true;
    const std::size_t count = std::size_t(c1 - c0);
    std::vector<std::uint8_t> row(count);
    // Rows go through a buffer, so a copy within one bitmap reads each row before it is written;
    // rows are walked away from the overlap.
    const bool upwards = &dest == this && yd > ys;
    for (qint64 i = 0; i < r1 - r0; ++i) {
        // Moving rows 0 to 2 down by one within a bitmap writes row 3, then 2, then 1, so each
        // source row is read before it is overwritten.
        const qint64 r = upwards ? r1 - 1 - i : r0 + i;
        const std::uint8_t* source = GetPixelAddress(int(xs + c0), int(ys + r));
        std::uint8_t* target = dest.GetPixelAddress(int(xd + c0), int(yd + r));
        std::memcpy(row.data(), source, count);
        // A negative value means that no colour is transparent, and whole rows can be copied.
        if (transparent < 0) {
            std::memcpy(target, row.data(), count);
            continue;
        }
        for (std::size_t x = 0; x < count; ++x)
            if (row[x] != transparent)
                target[x] = row[x];
    }
    return true;
}

bool CDIB::StretchBits(CDIB& dest, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs,
                       int transparent) const
{
    if (!IsEightBitPair(dest) || wd <= 0 || hd <= 0 || ws <= 0 || hs <= 0)
        return false;
    // Unlike CopyBits, which clips both sides, the source rectangle must lie wholly inside.
    // Clipping it would change the scale; only the target is clipped, pixel by pixel.
    if (xs < 0 || ys < 0 || qint64(xs) + ws > GetWidth() || qint64(ys) + hs > GetHeight())
        return false;
    // Exactly twice the size in both directions needs no division by the target size, so
    // DoubleBits does it. Note that it takes the source size, not the target size.
    if (qint64(wd) == 2 * qint64(ws) && qint64(hd) == 2 * qint64(hs))
        return DoubleBits(dest, xd, yd, ws, hs, xs, ys, transparent);
    // Within one bitmap the source is read from a copy, so written pixels are never read again.
    std::vector<std::uint8_t> snapshot;
    const CDIB* source = this;
    if (&dest == this)
        snapshot.assign(m_bits, m_bits + GetBitsSize());
    for (qint64 j = 0; j < hd; ++j) {
        const qint64 dy = yd + j;
        if (dy < 0 || dy >= dest.GetHeight())
            continue;
        // Picks the source row by rounding down. With hs = 3 and hd = 7, rows j = 0 to 6 read
        // source rows 0, 0, 0, 1, 1, 2, 2. Since j stays below hd, the result stays below ys + hs.
        // Columns are chosen alike.
        const int sy = int(ys + j * hs / hd);
        const std::uint8_t* sourceRow = source->GetPixelAddress(xs, sy);
        // The snapshot has the same layout as m_bits, so the row's offset from m_bits finds the
        // same row in the copy. It is empty when the target is another bitmap.
        if (!snapshot.empty())
            sourceRow = snapshot.data() + (sourceRow - m_bits);
        for (qint64 i = 0; i < wd; ++i) {
            const qint64 dx = xd + i;
            if (dx < 0 || dx >= dest.GetWidth())
                continue;
            const std::uint8_t value = sourceRow[i * ws / wd];
            // A negative transparent value equals no byte, so then every pixel is written.
            if (value != transparent)
                *dest.GetPixelAddress(int(dx), int(dy)) = value;
        }
    }
    return true;
}

// Writes each source pixel as a 2 x 2 block; w and h are the source size. The pixel at (xs + 1, ys
// + 2) fills target columns xd + 2 and xd + 3 in rows yd + 4 and yd + 5. The source must lie
// inside this bitmap, while the target is clipped.
bool CDIB::DoubleBits(CDIB& dest, int xd, int yd, int w, int h, int xs, int ys, int transparent) const
{
    if (!IsEightBitPair(dest) || w <= 0 || h <= 0)
        return false;
    if (xs < 0 || ys < 0 || qint64(xs) + w > GetWidth() || qint64(ys) + h > GetHeight())
        return false;
    std::vector<std::uint8_t> snapshot;
    // Doubling within one bitmap would otherwise read pixels that it has already written.
    if (&dest == this)
        snapshot.assign(m_bits, m_bits + GetBitsSize());
    for (qint64 j = 0; j < h; ++j) {
        const std::uint8_t* sourceRow = GetPixelAddress(xs, int(ys + j));
        if (!snapshot.empty())
            sourceRow = snapshot.data() + (sourceRow - m_bits);
        for (qint64 half = 0; half < 2; ++half) {
            const qint64 dy = yd + 2 * j + half;
            if (dy < 0 || dy >= dest.GetHeight())
                continue;
            for (qint64 i = 0; i < 2 * qint64(w); ++i) {
                const qint64 dx = xd + i;
                if (dx < 0 || dx >= dest.GetWidth())
                    continue;
                const std::uint8_t value = sourceRow[i / 2];
                if (value != transparent)
                    *dest.GetPixelAddress(int(dx), int(dy)) = value;
            }
        }
    }
    return true;
}

bool CDIB::MapColorsToPalette(const CDIBPal& palette)
{
    const QList<QRgb>& entries = palette.GetEntries();
    if (entries.isEmpty() || !m_bits)
        return false;
    const int bitCount = GetBitCount();
    if (bitCount != 4 && bitCount != 8 && bitCount != 24)
        return false;
    // A 4-bit pixel can only name entries 0 to 15, so later palette colours must not be offered as
    // matches.
    const qsizetype usable = std::min<qsizetype>(entries.size(), bitCount == 4 ? 16 : kMaxColors);
    const QList<QRgb> reachable = entries.mid(0, usable);
    if (bitCount == 24) {
        for (int y = 0; y < GetHeight(); ++y) {
            std::uint8_t* pixel = GetPixelAddress(0, y);
            for (int x = 0; x < GetWidth(); ++x, pixel += 3) {
                const QRgb nearest =
                    reachable[CDIBPal::NearestIndex(reachable, qRgb(pixel[2], pixel[1], pixel[0]))];
                // Pixels lie in memory as blue, green, red.
                pixel[0] = std::uint8_t(qBlue(nearest));
                pixel[1] = std::uint8_t(qGreen(nearest));
                pixel[2] = std::uint8_t(qRed(nearest));
            }
        }
        // At 24 bits GetColorsUsed relies on this header field, so it has to follow the length of
        // the new table.
        m_header.biClrUsed = std::uint32_t(usable);
    } else {
        // Each old index is matched once and the pixels then go through the table. It must be
        // built before m_colors is replaced below, as it translates from the old colours to the
        // new ones.
        std::array<std::uint8_t, kMaxColors> lookup{};
        const int colors = GetColorsUsed();
        for (int i = 0; i < colors; ++i)
            lookup[i] = std::uint8_t(CDIBPal::NearestIndex(reachable, m_colors[i]));
        for (int y = 0; y < GetHeight(); ++y) {
            std::uint8_t* row = GetPixelAddress(0, y);
            if (bitCount == 8) {
                for (int x = 0; x < GetWidth(); ++x)
                    row[x] = lookup[row[x]];
            } else {
                // Two pixels share a byte: with 3 mapped to 1 and 10 to 12, 0x3A becomes 0x1C. For
                // an odd width the count rounds up, 5 pixels taking 3 bytes, and the unused half
                // of the last byte is mapped along with it.
                for (int x = 0; x < (GetWidth() + 1) / 2; ++x)
                    row[x] = std::uint8_t((lookup[row[x] >> 4] << 4) | lookup[row[x] & 0x0F]);
            }
        }
    }
    // Clears first, because SetColorTable would leave old colours behind a shorter palette.
    m_colors.fill(qRgb(0, 0, 0));
    SetColorTable(reachable);
    return true;
}

// Appends the fields in file order, so adding or moving one shifts all that follows. The whole
// colour table is written at every bit count, which keeps the pixels at the fixed
// kSavedBitsOffset; a reader must find them by the stored offset, not by counting the colours
// used.
QByteArray CDIB::ToFileBytes() const
{
    const qint64 bitsSize = GetBitsSize();
    QByteArray bytes;
    bytes.reserve(qsizetype(kSavedBitsOffset + bitsSize));
    AppendU16(bytes, kFileType);
    AppendU32(bytes, std::uint32_t(kSavedBitsOffset + bitsSize));
    AppendU16(bytes, 0);
    AppendU16(bytes, 0);
    AppendU32(bytes, kSavedBitsOffset);
    AppendU32(bytes, kInfoHeaderSize);
    AppendU32(bytes, std::uint32_t(m_header.biWidth));
    AppendU32(bytes, std::uint32_t(m_header.biHeight));
    AppendU16(bytes, m_header.biPlanes);
    AppendU16(bytes, m_header.biBitCount);
    AppendU32(bytes, m_header.biCompression);
    AppendU32(bytes, std::uint32_t(bitsSize));
    AppendU32(bytes, std::uint32_t(m_header.biXPelsPerMeter));
    AppendU32(bytes, std::uint32_t(m_header.biYPelsPerMeter));
    AppendU32(bytes, m_header.biClrUsed);
    AppendU32(bytes, m_header.biClrImportant);
    for (const QRgb color : m_colors) {
        bytes.append(char(qBlue(color)));
        bytes.append(char(qGreen(color)));
        bytes.append(char(qRed(color)));
        bytes.append('\0');
    }
    if (bitsSize > 0)
        bytes.append(reinterpret_cast<const char*>(m_bits), qsizetype(bitsSize));
    return bytes;
}

// Replaces this bitmap with the one in the bytes, or throws and leaves it untouched: everything is
// checked and built apart, and Adopt comes last. The size checks stand before the reads they
// cover, because ReadU16 and ReadU32 do not check.
void CDIB::FromFileBytes(const QByteArray& bytes)
{
    const qint64 size = bytes.size();
    if (size < 2 || ReadU16(bytes, 0) != kFileType)
        Refuse("CV0854", "The file is not a bitmap file: it does not start with \"BM\".");
    if (size < kFileHeaderSize + 4)
        Refuse("CV0855", "The bitmap file is truncated.");
    const qint64 bitsOffset = ReadU32(bytes, 10);
    const std::uint32_t headerSize = ReadU32(bytes, kFileHeaderSize);
    const qint64 headerPos = kFileHeaderSize;

    DibInfoHeader header;
    int entrySize = 4;
    if (headerSize == kInfoHeaderSize) {
        if (size < headerPos + kInfoHeaderSize)
            Refuse("CV0855", "The bitmap file is truncated.");
        header.biWidth = std::int32_t(ReadU32(bytes, headerPos + 4));
        header.biHeight = std::int32_t(ReadU32(bytes, headerPos + 8));
        header.biPlanes = ReadU16(bytes, headerPos + 12);
        header.biBitCount = ReadU16(bytes, headerPos + 14);
        header.biCompression = ReadU32(bytes, headerPos + 16);
        header.biXPelsPerMeter = std::int32_t(ReadU32(bytes, headerPos + 24));
        header.biYPelsPerMeter = std::int32_t(ReadU32(bytes, headerPos + 28));
        header.biClrUsed = ReadU32(bytes, headerPos + 32);
        header.biClrImportant = ReadU32(bytes, headerPos + 36);
    } else if (headerSize == kCoreHeaderSize) {
        if (size < headerPos + kCoreHeaderSize)
            Refuse("CV0855", "The bitmap file is truncated.");
        header.biWidth = ReadU16(bytes, headerPos + 4);
        header.biHeight = ReadU16(bytes, headerPos + 6);
        header.biPlanes = ReadU16(bytes, headerPos + 8);
        header.biBitCount = ReadU16(bytes, headerPos + 10);
        // Colours after this older, shorter header have three bytes, with no fourth filler byte.
        entrySize = 3;
    } else {
        Refuse("CV0856", "The bitmap's information header is of a kind that is not supported.");
    }
    if (header.biHeight < 0)
        Refuse("CV0857", "Bitmaps stored top row first are not supported.");
    // Must come before the size computation below: with both sides bounded, the 64-bit product is
    // small enough to be compared with the file size.
    if (header.biWidth <= 0 || header.biHeight <= 0 || header.biWidth > kMaxSide ||
        header.biHeight > kMaxSide)
        Refuse("CV0858", "The bitmap's width or height is not valid.");
    if (header.biPlanes != 1 || !IsSupportedBitCount(header.biBitCount))
        Refuse("CV0859", "The bitmap's bit count is not supported.");
    if (header.biCompression != 0)
        Refuse("CV0860", "Compressed bitmaps are not supported.");

    // The colour entries the file holds: a bit count of 8 or less has its fixed count unless the
    // header names fewer; larger bit counts have the header's count. Never more than 256.
    const int limit = ColorLimitOf(header.biBitCount);
    // At 8 bits a count of 0 or 300 becomes 256, and 16 stays 16. At 24 bits 0 stays 0, meaning no
    // table, and 1000 becomes 256.
    qint64 entries = header.biClrUsed;
    if (limit != 0 && (entries == 0 || entries > limit))
        entries = limit;
    entries = std::min<qint64>(entries, kMaxColors);
    const qint64 tablePos = headerPos + headerSize;
    const qint64 tableEnd = tablePos + entries * entrySize;
    if (tableEnd > size)
        Refuse("CV0855", "The bitmap file is truncated.");
    // A gap between the colours and the pixels is accepted; an overlap is not.
    if (bitsOffset < tableEnd)
        Refuse("CV0861", "The bitmap's pixel offset points into its headers.");
    const qint64 bitsSize = RowBytesOf(header.biWidth, header.biBitCount) * header.biHeight;
    // The offset is compared first, so the subtraction cannot go negative.
    if (bitsOffset > size || bitsSize > size - bitsOffset)
        Refuse("CV0862", "The bitmap's pixels lie beyond the end of the file.");

    CDIB loaded;
    // Whichever header was read, the bitmap is kept with the longer one, the only kind ToFileBytes
    // writes.
    header.biSize = kInfoHeaderSize;
    header.biSizeImage = std::uint32_t(bitsSize);
    // Keeps the header in step with the entries really loaded. Smaller bit counts do not need
    // this, as ColorsUsedOf ignores the field for them.
    if (limit == 0)
        header.biClrUsed = std::uint32_t(entries);
    loaded.m_header = header;
    // Indexes for which the file has no colour show as black, not as the grey of a new bitmap.
    loaded.m_colors.fill(qRgb(0, 0, 0));
    for (qint64 i = 0; i < entries; ++i) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + tablePos + i * entrySize;
        loaded.m_colors[std::size_t(i)] = qRgb(p[2], p[1], p[0]);
    }
    const auto* bits = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + bitsOffset;
    loaded.m_storage.assign(bits, bits + bitsSize);
    loaded.m_bits = loaded.m_storage.data();
    loaded.m_ownsBits = true;
    Adopt(loaded);
}

void CDIB::Adopt(CDIB& loaded)
{
    // The former contents move into the caller's object and are released with it.
    Swap(loaded);
}

void CDIB::Swap(CDIB& other) noexcept
{
    std::swap(m_header, other.m_header);
    std::swap(m_colors, other.m_colors);
    m_storage.swap(other.m_storage);
    // Swapped vectors keep their buffers, so each pointer still fits the storage that moved with
    // it. The pointer, the storage and the ownership flag must change hands together.
    std::swap(m_bits, other.m_bits);
    std::swap(m_ownsBits, other.m_ownsBits);
}

void CDIB::Read(QIODevice& device)
{
    // The size is checked before anything is read, where the device knows it.
    if (!device.isSequential() && device.size() - device.pos() > kMaxFileBytes)
        Refuse("CV0863", "The bitmap file is too large.");
    // Reads from the current position to the end of the device, so nothing may follow the bitmap
    // there. The second size check is for devices that could not tell their size beforehand.
    const QByteArray bytes = device.readAll();
    if (bytes.size() > kMaxFileBytes)
        Refuse("CV0863", "The bitmap file is too large.");
    FromFileBytes(bytes);
}

void CDIB::LoadFile(const QString& path)
{
    QByteArray bytes;
    try {
        bytes = OutsideFile::ReadAll(path, kMaxFileBytes);
    } catch (const CFileException& error) {
        // Adds the path and a readable opening text to the error. Only the reading is wrapped: a
        // refused format leaves FromFileBytes as its own exception.
        throw CFileException(CString(path), GetOpenFailedText() + ": " + error.GetErrorMessage());
    }
    FromFileBytes(bytes);
}

void CDIB::LoadResource(const QString& name)
{
    QFile file(QStringLiteral(":/DIB/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw CFileException(CString(file.fileName()),
                             GetOpenFailedText() + ": " + CString(file.errorString()));
    Read(file);
}

void CDIB::SaveFile(const QString& path) const
{
    // The optional lets the file be opened in one try block and written in the next, so a failure
    // to open and a failure to write get different texts.
    std::optional<AtomicFile> file;
    try {
        file.emplace(path);
    } catch (const CFileException& error) {
        throw CFileException(CString(path), GetOpenFailedText() + ": " + error.GetErrorMessage());
    }
    try {
        file->Write(ToFileBytes());
        file->Commit();
    } catch (const CFileException& error) {
        throw CFileException(CString(path), GetSaveFailedText() + ": " + error.GetErrorMessage());
    }
}

bool CDIB::Load(const CString& path)
{
    CString chosen = path;
    // An empty path asks the user. False therefore means either cancelled, with no message, or
    // failed, after ReportFailure.
    if (chosen.IsEmpty() && !PromptFileName(chosen, true))
        return false;
    try {
        LoadFile(chosen.toQString());
        return true;
    } catch (const CException& error) {
        ReportFailure(error.GetErrorMessage());
        return false;
    }
}

bool CDIB::Save(const CString& path) const
{
    CString chosen = path;
    if (chosen.IsEmpty() && !PromptFileName(chosen, false))
        return false;
    try {
        SaveFile(chosen.toQString());
        return true;
    } catch (const CException& error) {
        ReportFailure(error.GetErrorMessage());
        return false;
    }
}

void CDIB::SaveImpl(IOStream& out) const
{
    // Stored as a complete bitmap file under one key, so LoadImpl applies the same checks as for a
    // file on disk.
    out.WriteBin("dib", ToFileBytes());
}

bool CDIB::LoadImpl(IIStream& in, const CString& key)
{
    // False tells the caller that the key is not one of this class; nothing has been read from the
    // stream by then.
    if (key != "dib")
        return false;
    FromFileBytes(in.ReadBin());
    return true;
}

} // namespace tessaro
