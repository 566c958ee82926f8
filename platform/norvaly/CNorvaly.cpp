/*
 * Turns image files into CThermo objects and back, and edits the connexion blocks stored behind or
 * beside the image. GetType judges a file by its first bytes, and loading branches on its answer,
 * whereas Save goes by the extension alone. EncodeImageFile produces the header and record of a
 * single image; ImageFileWithBlocks then adds the blocks and sets the matching version. Block
 * edits parse the file into a list, change the list and write the whole file anew. Readers report
 * trouble by exceptions, which Load and Save turn into false and a text when they are CExceptions.
 */
#include "platform/norvaly/CNorvaly.h"

#include "platform/dravune/AtomicFile.h"
#include "platform/dravune/OutsideFile.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CImageStreamInfo.h"
#include "platform/norvaly/CImageStreamReader.h"
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/norvaly/CNorvalyTypeCMap.h"
#include "platform/norvaly/NorvalyByteIO.h"
#include "platform/norvaly/ThermoRecord.h"
#include "platform/norvaly/ThermoTiff.h"

#include <QFile>
#include <QFileInfo>

#include <QtEndian>

#include <atomic>
#include <cstring>

namespace tessaro {

namespace {

const QByteArray ImageMagic("CALVIRT\x1a", 8);
// Magic 8, version 2, flags 2, reserved 4 and record length 8 bytes; the record starts right
// behind them.
constexpr qsizetype ImageHeaderSize = 24;
using ConnexionBlocks = CNorvaly::ConnexionBlocks;

// Keyed blocks from `offset` to the end of `bytes` (u32 key length, key, u64 length, data).
ConnexionBlocks ParseBlocks(const QByteArray& bytes, qsizetype offset, const char* what)
{
    ConnexionBlocks blocks;
    NorvalyByteReader r(bytes.constData() + offset, bytes.size() - offset, what);
    // The loop ends only when a block finishes exactly at the last byte, so stray bytes behind the
    // last block are read as the start of another one. No bytes after the offset give an empty
    // list.
    while (!r.AtEnd()) {
        const std::uint32_t keyLength = r.U32();
        r.Check(keyLength >= 1 && keyLength <= 256, "block key length out of range");
        QByteArray key(r.Bytes(qsizetype(keyLength)), qsizetype(keyLength));
        const std::uint64_t dataLength = r.U64();
        r.Check(dataLength <= std::uint64_t(r.Remaining()), "block runs past the end of the file");
        blocks.emplace_back(std::move(key),
                            QByteArray(r.Bytes(qsizetype(dataLength)), qsizetype(dataLength)));
    }
    return blocks;
}

void AppendBlock(QByteArray& bytes, const QByteArray& key, const QByteArray& data)
{
    // Checked before anything is appended, so a refused key leaves the bytes as they were. The
    // limits are those ParseBlocks demands when reading back.
    if (key.isEmpty() || key.size() > 256)
        throw CCustomException("Block key must have 1 to 256 bytes");
    NorvalyByteWriter w(bytes);
    w.U32(std::uint32_t(key.size()));
    w.Bytes(key.constData(), key.size());
    w.U64(std::uint64_t(data.size()));
    w.Bytes(data.constData(), data.size());
}

// The length of the image record of ".irt" bytes (header checked).
qsizetype ImageRecordLength(const QByteArray& bytes)
{
    NorvalyByteReader r(bytes.constData(), bytes.size(), "Image file");
    r.Check(bytes.startsWith(ImageMagic), "not an image file");
    r.Skip(8);
    const std::uint16_t version = r.U16();
    r.Check(version >= 1 && version <= CNorvaly::ImageVersionWithBlocks, "unknown image file version");
    r.U16();
    r.U32();
    const std::uint64_t length = r.U64();
    r.Check(length <= std::uint64_t(r.Remaining()), "image record runs past the end of the file");
    // Version 1 has no blocks, so its record must reach exactly to the end of the file. In version
    // 2 whatever follows the record is left to ParseBlocks.
    if (version == 1)
        r.Check(length == std::uint64_t(r.Remaining()), "record length does not match the file");
    return qsizetype(length);
}
// Atomic, so one thread may ask IsInitialized while another sets or clears the flag.
std::atomic<bool> g_initialized{false};

QByteArray ReadWholeFile(const CString& path, qint64 limit)
{
    return OutsideFile::ReadAll(path.toQString(), limit);
}

// The blocks with `changes` applied: each named block is replaced (added when missing; empty data
// removes it), the others keep their place.
void ApplyBlockChanges(ConnexionBlocks& blocks, const ConnexionBlocks& changes)
{
    // Changes apply in order, so of two with the same key the later one wins.
    for (const auto& [key, data] : changes) {
        bool replaced = false;
        for (auto it = blocks.begin(); it != blocks.end();) {
            if (it->first != key) {
                ++it;
                continue;
            }
            // After the first match has taken the new data, further blocks with the same key are
            // dropped. Blocks a, b, a with a change for a become a, b, the new data standing in
            // the first place. Empty data drops every match.
            if (replaced || data.isEmpty()) {
                it = blocks.erase(it);
                continue;
            }
            it->second = data;
            replaced = true;
            ++it;
        }
        // Only a key that was not found is appended, and removing a missing block adds nothing.
        if (!replaced && !data.isEmpty())
            blocks.emplace_back(key, data);
    }
}

// The bytes of an ".irt" file: its image record (from `image`, the bytes of such a file) and the
// blocks, the version being the one for a file with or without blocks.
QByteArray ImageFileWithBlocks(const QByteArray& image, qsizetype recordEnd, const ConnexionBlocks& blocks)
{
    // Cuts off any old blocks. The length field in the header stays right because it counts the
    // record alone, not the blocks.
    QByteArray out = image.left(recordEnd);
    const auto version = qToLittleEndian<std::uint16_t>(blocks.empty() ? CNorvaly::ImageVersion
                                                                       : CNorvaly::ImageVersionWithBlocks);
    // The version sits directly behind the 8 magic bytes. It is set in both directions: removing
    // the last block takes a version 2 file back to version 1.
    std::memcpy(out.data() + 8, &version, sizeof version);
    for (const auto& [key, data] : blocks)
        AppendBlock(out, key, data);
    return out;
}

bool TryOpen(QFile& file)
{
    // Turns a failed open into false, so that GetType can fall back on the name instead of
    // throwing.
    try {
        OutsideFile::Open(file);
        return true;
    } catch (const CFileException&) {
        return false;
    }
}

} // namespace

bool CNorvaly::KeepsConnexions(const CString& path)
{
    const int type = GetType(path);
    return type == TypeImage || type == TypeImageStream;
}

CNorvaly::ConnexionBlocks CNorvaly::ReadConnexionBlocks(const CString& path)
{
    const QByteArray bytes = ReadWholeFile(path, MaxImageFileBytes);
    if (CImageStreamInfo::HasMagic(bytes)) {
        // Checks the header of the container.
        CImageStreamReader check(bytes);
        ConnexionBlocks blocks = ParseBlocks(bytes, CImageStreamInfo::HeaderSize, "Analysed image");
        // The image is stored as a block like the others in this container, so it is taken out
        // here to leave only the connexion blocks.
        std::erase_if(blocks, [](const auto& block) { return block.first == CImageStreamInfo::ImageKey; });
        return blocks;
    }
    const qsizetype length = ImageRecordLength(bytes);
    return ParseBlocks(bytes, ImageHeaderSize + length, "Image file");
}

void CNorvaly::WriteConnexionBlocks(const CString& path, const ConnexionBlocks& changes)
{
    const QByteArray bytes = ReadWholeFile(path, MaxImageFileBytes);
    const bool stream = CImageStreamInfo::HasMagic(bytes);
    if (stream) {
        // Checks the header of the container.
        CImageStreamReader check(bytes);
    }
    // The end of the part copied unchanged. For an analysed image that is the header alone; for an
    // ".irt" with a record of 1000 bytes it is 24 + 1000 = 1024.
    const qsizetype headerEnd =
        stream ? CImageStreamInfo::HeaderSize : ImageHeaderSize + ImageRecordLength(bytes);
    // For an analysed image this list still includes the image block, unlike the result of
    // ReadConnexionBlocks, so the image is written back in its old place.
    ConnexionBlocks blocks = ParseBlocks(bytes, headerEnd, stream ? "Analysed image" : "Image file");
    ApplyBlockChanges(blocks, changes);
    if (stream) {
        QByteArray out = bytes.left(headerEnd);
        for (const auto& [key, data] : blocks)
            AppendBlock(out, key, data);
        AtomicFile::WriteAll(path.toQString(), out, AtomicFile::Folder::MustExist);
    } else {
        AtomicFile::WriteAll(path.toQString(), ImageFileWithBlocks(bytes, headerEnd, blocks),
                             AtomicFile::Folder::MustExist);
    }
}

void CNorvaly::Initialize()
{
    g_initialized = true;
}

void CNorvaly::Terminate()
{
    g_initialized = false;
}

bool CNorvaly::IsInitialized()
{
    return g_initialized;
}

bool CNorvaly::Support(int type)
{
    return type == TypeImage || type == TypeSequence || type == TypeTiff || type == TypeImageStream ||
           type == TypeMarkedFrameCamera;
}

CString CNorvaly::GetTypeKey(int type)
{
    switch (type) {
    case TypeImage:
        return "irt";
    case TypeSequence:
        return "irs";
    case TypeTiff:
        return "tif";
    case TypeImageStream:
        return CImageStreamInfo::GetImageStreamFileExt();
    default:
        return {};
    }
}

QStringList CNorvaly::GetReadExtensions()
{
    return {QStringLiteral("irt"), QStringLiteral("irs"), QStringLiteral("tif"), QStringLiteral("tiff")};
}

int CNorvaly::GetType(const CString& pathOrKey)
{
    QFile file(pathOrKey.toQString());
    // A path that is not a regular file (a FIFO, a device, a folder) is never opened: it is typed
    // by its name like a key, and its reader then refuses it.
    if (OutsideFile::IsRegular(file.fileName()) && TryOpen(file)) {
        // For a file that opens, the content alone decides: an image renamed to "x.tif" is still
        // TypeImage, and an unrecognised file is TypeUnknown even if it is called "x.irt".
        const QByteArray head = file.read(16);
        if (head.startsWith(ImageMagic))
            return TypeImage;
        if (CNorvalySequenceFile::HasMagic(head))
            return TypeSequence;
        if (ThermoTiff::IsTiff(head))
            return TypeTiff;
        if (CImageStreamInfo::HasMagic(head))
            return TypeImageStream;
        if (CNorvalyTypeCMap::HasMagic(head))
            return TypeEmissivityMap;
        return TypeUnknown;
    }
    QString key = pathOrKey.toQString().toLower();
    // A key without a dot, such as "irt", is its own suffix; otherwise the part after the last dot
    // counts, so "image.old.irs" gives "irs". Case was already levelled above.
    const QString suffix = key.contains(QLatin1Char('.')) ? QFileInfo(key).suffix() : key;
    if (suffix == QLatin1String("irt"))
        return TypeImage;
    if (suffix == QLatin1String("irs"))
        return TypeSequence;
    if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff"))
        return TypeTiff;
    if (suffix == CImageStreamInfo::GetImageStreamFileExt().toQString())
        return TypeImageStream;
    return TypeUnknown;
}

bool CNorvaly::IsThermoPicture(const CString& path)
{
    const int type = GetType(path);
    // The magic alone does not settle it for an emissivity map, so its own class looks at the file
    // again.
    if (type == TypeEmissivityMap)
        return CNorvalyTypeCMap::IsThermoPicture(path);
    return type == TypeImage || type == TypeSequence || type == TypeTiff;
}

QByteArray CNorvaly::EncodeImageFile(const CThermo& thermo)
{
    QByteArray bytes = ImageMagic;
    NorvalyByteWriter w(bytes);
    w.U16(ImageVersion);
    w.U16(0);
    w.U32(0);
    // The record's length is known only after it is written, so a zero holds the place at offset
    // 16 and is overwritten below. A file of 1024 bytes gets the length 1000.
    const qsizetype lengthAt = bytes.size();
    w.U64(0);
    ThermoRecord::Write(thermo, bytes, ThermoRecord::WithVisual | ThermoRecord::WithPixelsInfo);
    const auto length = qToLittleEndian<std::uint64_t>(std::uint64_t(bytes.size() - ImageHeaderSize));
    std::memcpy(bytes.data() + lengthAt, &length, sizeof length);
    return bytes;
}

CThermoPtr CNorvaly::DecodeImageFile(const QByteArray& bytes, bool withVisual)
{
    NorvalyByteReader r(bytes.constData(), bytes.size(), "Image file");
    r.Check(bytes.startsWith(ImageMagic), "not an image file");
    r.Skip(8);
    const std::uint16_t version = r.U16();
    if (version == 0 || version > CNorvaly::ImageVersionWithBlocks)
        throw CFormatException(FormatString("Image file: version %u is newer than this program reads (%u)",
                                            unsigned(version), unsigned(CNorvaly::ImageVersionWithBlocks)));
    r.U16();
    r.U32();
    const std::uint64_t length = r.U64();
    // Checked before the record is touched, and with both numbers in the message, so that a
    // cut-off file can be told from a damaged one.
    if (length > std::uint64_t(r.Remaining()))
        throw CFormatException(FormatString("Image file: truncated: the image needs %llu bytes, %lld remain",
                                            static_cast<unsigned long long>(length),
                                            static_cast<long long>(r.Remaining())));
    // Blocks behind a version 2 record are passed over here; ReadConnexionBlocks fetches them.
    if (version == ImageVersion)
        r.Check(length == std::uint64_t(r.Remaining()), "record length does not match the file");
    return ThermoRecord::Read(r.Bytes(qsizetype(length)), qsizetype(length),
                              withVisual ? ThermoRecord::WithVisual : 0);
}

namespace {

CThermoPtr ReadImageFile(const CString& path, const NorvalyLoadContext& context)
{
    switch (CNorvaly::GetType(path)) {
    case CNorvaly::TypeImage:
        return CNorvaly::DecodeImageFile(ReadWholeFile(path, CNorvaly::MaxImageFileBytes),
                                         !(context.flags & NorvalyLoadContext::FlagNoVisual));
    case CNorvaly::TypeTiff: {
        // libtiff reads what it needs from the file: the file is not held in memory beside the image.
        QFile file(path.toQString());
        OutsideFile::Open(file);
        if (file.size() > CNorvaly::MaxImageFileBytes)
            throw CFileException(path, CString("the file is too large"));
        return ThermoTiff::Read(file);
    }
    case CNorvaly::TypeSequence:
        return CNorvalySequenceFile::Open(path)->LoadFrame(context.frameIndex);
    case CNorvaly::TypeEmissivityMap:
        return CNorvalyTypeCMap::Decode(ReadWholeFile(path, CNorvalyTypeCMap::MaxFileBytes),
                                        CNorvalyTypeCMap::GetTypeToLoad());
    case CNorvaly::TypeImageStream: {
        // The image block of an analysed-image file.
        CImageStreamReader reader(ReadWholeFile(path, CNorvaly::MaxImageFileBytes));
        QByteArray key;
        QByteArray data;
        // The first image block ends the search, whatever blocks stand before it; later ones are
        // not looked at.
        while (reader.Next(key, data))
            if (key == CImageStreamInfo::ImageKey)
                return ThermoRecord::Read(
                    data.constData(), data.size(),
                    (context.flags & NorvalyLoadContext::FlagNoVisual) ? 0 : ThermoRecord::WithVisual);
        throw CFormatException(FormatString("%s: the analysed image holds no image", path.GetString()));
    }
    default: {
        // TypeUnknown covers both a missing file and an unrecognised one, so they are told apart
        // here to give the fitting exception.
        QFileInfo info(path.toQString());
        if (!info.exists())
            throw CFileException(path, CString("file not found"));
        throw CFormatException(FormatString("%s: not an image type this program reads", path.GetString()));
    }
    }
}

} // namespace

CThermoPtr CNorvaly::LoadImage(const CString& path, const NorvalyLoadContext& context)
{
    CThermoPtr image = ReadImageFile(path, context);
    if (image) {
        // Set here for every file type, and without the folder: "/data/a.irt" gives "a.irt".
        image->SetFileName(CString(QFileInfo(path.toQString()).fileName()));
        image->UpdateContentFlags();
    }
    return image;
}

bool CNorvaly::Load(CThermo& thermo, const CString& path, NorvalyLoadContext& context, CString* errorText,
                    int* errorCode)
{
    try {
        // Loading goes into a separate object first, so a file that cannot be read leaves the
        // caller's image untouched.
        CThermoPtr loaded = LoadImage(path, context);
        thermo.Assign(*loaded, false, true);
        if (errorCode)
            *errorCode = 0;
        return true;
    } catch (const CException& error) {
        if (errorText)
            *errorText = error.GetErrorMessage();
        if (errorCode)
            *errorCode = 1;
        return false;
    }
}

bool CNorvaly::Save(const CThermo& thermo, const CString& path, const CCorrectParameterSet* values,
                    CString& errorText, const ConnexionBlocks& blocks)
{
    try {
        // Declared outside the branch because image may point into it until the file is written.
        // The clone takes the replacement parameters, so the caller's image keeps its own.
        CThermoPtr copy;
        const CThermo* image = &thermo;
        if (values) {
            copy = thermo.Clone(false, true);
            copy->SetCorrectParameterSet(*values);
            image = copy.Get();
        }
        const QString suffix = QFileInfo(path.toQString()).suffix().toLower();
        if (suffix == QLatin1String("irt")) {
            ConnexionBlocks kept;
            // Applied to an empty list, the changes lose their entries without data, and repeated
            // keys shrink to one holding the last data.
            ApplyBlockChanges(kept, blocks);
            const QByteArray bytes = EncodeImageFile(*image);
            // Freshly encoded bytes end with the record, so their full size is the record end.
            AtomicFile::WriteAll(path.toQString(), ImageFileWithBlocks(bytes, bytes.size(), kept),
                                 AtomicFile::Folder::MustExist);
        } else if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff")) {
            AtomicFile::WriteAll(path.toQString(), ThermoTiff::Write(*image), AtomicFile::Folder::MustExist);
        } else {
            // Caught by the handler below, so the caller gets false and this text, not an
            // exception.
            throw CCustomException(
                FormatString("%s: images cannot be saved with this extension", path.GetString()));
        }
        return true;
    } catch (const CException& error) {
        errorText = error.GetErrorMessage();
        return false;
    }
}

} // namespace tessaro
