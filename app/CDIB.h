#pragma once
// CDIB: a device-independent bitmap, kept as the classic bitmap-file layout in memory: one
// information block (a 40-byte header and room for 256 colour entries) and the pixel bits, rows
// stored bottom-up, each row padded to a multiple of 4 bytes. A new CDIB is an 8-bit bitmap with
// a grey colour table (entry i is red, green and blue i).
//
// Files and streams use the ".BMP"/".DIB" layout: a 14-byte file header starting with "BM", a
// 40-byte information header (a 12-byte core header with 3-byte colour entries is read too and
// converted), the colour entries in use and the bits at the offset the file header gives. Saving
// always writes the whole information block (256 colour entries) and the bits at offset 1078.
// Files are outside input: every size and offset is checked against the file before anything is
// allocated, and a broken file is refused with a CFormatException saying what is wrong.
//
// Copying and stretching work on 8-bit bitmaps, optionally skipping a transparent byte value; the
// rectangles are clipped to both bitmaps. The class is stored in the program's keyed streams under
// its class name, "CDIB", as its file bytes.
#include "platform/dravune/IPersistentImpl.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

class QPainter;

namespace tessaro {

class CDIBPal;

// The fields of the 40-byte information header.
struct DibInfoHeader
{
    std::uint32_t biSize = 40;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 8;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};

class CDIB : public IPersistentImpl<CDIB>
{
public:
    using PersistentFamily = CDIB;

    static constexpr std::uint16_t kFileType = 19778; // "BM"
    static constexpr int kFileHeaderSize = 14;
    static constexpr int kInfoHeaderSize = 40;
    static constexpr int kCoreHeaderSize = 12;
    static constexpr int kMaxColors = 256;
    static constexpr int kInfoBlockSize = kInfoHeaderSize + 4 * kMaxColors;   // 1064
    static constexpr int kSavedBitsOffset = kFileHeaderSize + kInfoBlockSize; // 1078
    // Largest width or height accepted, and the largest file read.
    static constexpr int kMaxSide = 32768;
    static constexpr qint64 kMaxFileBytes = qint64(512) * 1024 * 1024;

    // The file dialog's filter and the texts of failed saving.
    static const char* const kFileFilter;
    static CString GetOpenFailedText();
    static CString GetSaveFailedText();
    // The filter as the file dialog shows it; patterns match names in any case.
    static QStringList GetDialogNameFilters();

    CDIB();
    ~CDIB() override;
    CDIB(const CDIB&) = delete;
    CDIB& operator=(const CDIB&) = delete;

    // A bitmap of the size and bit count (1, 4, 8, 16, 24 or 32) with the grey colour table and
    // zeroed bits. Throws CCustomException for a size or bit count it cannot hold.
    void Create(int width, int height, int bitCount = 8);

    int GetWidth() const { return m_header.biWidth; }
    int GetHeight() const { return m_header.biHeight; }
    int GetBitCount() const { return m_header.biBitCount; }
    const DibInfoHeader& GetHeader() const { return m_header; }
    // Bytes per stored row: ((bits per pixel * width + 31) / 32) * 4.
    int GetRowBytes() const;
    static qint64 RowBytesOf(int width, int bitCount);
    // Bytes of all rows.
    qint64 GetBitsSize() const { return qint64(GetRowBytes()) * GetHeight(); }

    // Colours in use: 2 for 1 bit per pixel, 16 for 4, 256 for 8, otherwise the header's
    // used-colour count; a count above those limits is clamped to them.
    int GetColorsUsed() const;
    static int ColorsUsedOf(int bitCount, std::uint32_t clrUsed);
    // The colour entries in use, and all 256 entries of the information block.
    QList<QRgb> GetColorTable() const;
    const std::array<QRgb, kMaxColors>& GetColorEntries() const { return m_colors; }
    // Replaces the first entries of the colour table (at most 256).
    void SetColorTable(const QList<QRgb>& colors);

    // The pixel bits, bottom row first.
    std::uint8_t* GetBits() { return m_bits; }
    const std::uint8_t* GetBits() const { return m_bits; }
    // Whether the bits belong to this object (a surface's bits belong to its section).
    bool OwnsBits() const { return m_ownsBits; }
    // The address of pixel (x, y), y counted from the top; for bit counts below 8, the byte
    // holding it. Null outside the image.
    std::uint8_t* GetPixelAddress(int x, int y);
    const std::uint8_t* GetPixelAddress(int x, int y) const;

    // The picture as a QImage (top row first) for drawing: 1-bit as Mono, 4- and 8-bit as
    // Indexed8 with the colour table, 16-bit as RGB555, 24-bit as BGR888, 32-bit as RGB32. A copy:
    // QImage cannot hold rows stored bottom-up. Null for an empty bitmap.
    QImage GetImage() const;
    // Draws the bitmap at 1:1 with its top-left corner at pos, replacing what is there.
    void Draw(QPainter& painter, QPoint pos) const;

    // Copies the w x h rectangle at (xs, ys) into dest at (xd, yd), skipping source bytes equal
    // to transparent (-1: none). Both bitmaps must be 8-bit; false otherwise.
    bool CopyBits(CDIB& dest, int xd, int yd, int w, int h, int xs, int ys, int transparent = -1) const;
    // Stretches the ws x hs rectangle at (xs, ys) into the wd x hd rectangle of dest at (xd, yd)
    // by nearest neighbours, with the same transparency. A request for exactly twice the size
    // uses the doubling copy. Both bitmaps must be 8-bit and the source rectangle inside this
    // bitmap; false otherwise.
    bool StretchBits(CDIB& dest, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs,
                     int transparent = -1) const;
    // Writes each source pixel of the w x h rectangle at (xs, ys) as a 2 x 2 block into dest.
    bool DoubleBits(CDIB& dest, int xd, int yd, int w, int h, int xs, int ys, int transparent = -1) const;

    // Maps the pixels of a 4-, 8- or 24-bit bitmap to the nearest entries of the palette and
    // replaces the colour table by the palette's colours. A 4-bit pixel can only name the first
    // 16 entries, so those are searched. False for other bit counts or an empty palette.
    bool MapColorsToPalette(const CDIBPal& palette);

    // The file bytes of the bitmap (see the file comment).
    QByteArray ToFileBytes() const;
    // Reads a bitmap file held in memory; throws CFormatException when it is broken.
    void FromFileBytes(const QByteArray& bytes);
    // Reads the rest of a device; throws CFileException or CFormatException.
    void Read(QIODevice& device);
    // Reads a file; throws CFileException ("Failed to open file") or CFormatException.
    void LoadFile(const QString& path);
    // Writes a file in place of the old one only when all is written; throws CFileException whose
    // text starts with "Failed to open file" or "Failed to save file".
    void SaveFile(const QString& path) const;
    // Reads the bitmap resource of the program of that name (type "DIB").
    void LoadResource(const QString& name);

    // The commands: without a path, the file dialog asks for one (false when cancelled). A
    // failure is shown in a message box (not in silent mode) and answers false.
    bool Load(const CString& path = CString());
    bool Save(const CString& path = CString()) const;
    using IPersistent::Load;
    using IPersistent::Save;

protected:
    // Takes over a bitmap that was just read; a surface copies it into its section instead.
    virtual void Adopt(CDIB& loaded);
    // Points the bits at memory owned by a derived object; header and colours stay.
    void AttachBits(std::uint8_t* bits, const DibInfoHeader& header);
    void SetResolution(std::int32_t xPelsPerMeter, std::int32_t yPelsPerMeter);

    void SaveImpl(IOStream& out) const override;
    bool LoadImpl(IIStream& in, const CString& key) override;

private:
    void Swap(CDIB& other) noexcept;
    bool IsEightBitPair(const CDIB& dest) const;

    DibInfoHeader m_header;
    std::array<QRgb, kMaxColors> m_colors{};
    std::vector<std::uint8_t> m_storage; // the bits when owned
    std::uint8_t* m_bits = nullptr;
    bool m_ownsBits = true;
};

} // namespace tessaro
