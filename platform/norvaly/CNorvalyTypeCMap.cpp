/*
 * Reads one layer of an emissivity map into a CThermo. ReadHeader is the common gate: the probe
 * IsThermoPicture runs it on the first bytes of a file, Decode on the complete bytes, so both
 * refuse the same headers. Decode then walks the rest in file order and fills the source values
 * from the layer its caller names; it does not consult the process-wide type to load itself. The
 * layer is written to the metadata, where GetMapLayer finds it again.
 */
#include "platform/norvaly/CNorvalyTypeCMap.h"

#include "platform/dravune/OutsideFile.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/NorvalyByteIO.h"
#include "platform/norvaly/TempUnitConv.h"

#include <QFile>

#include <atomic>

namespace tessaro {

namespace {

std::atomic<int> g_typeToLoad{0};

constexpr char kTag[] = "EMIS_MAP_2";
constexpr qsizetype kTagLength = 10;

// The length of an archive string: a byte, 0xFF announcing 16 bits, 0xFFFF announcing 32 bits.
qint64 ArchiveLength(NorvalyByteReader& r)
{
    const std::uint8_t byte = r.U8();
    if (byte != 0xFF)
        return byte;
    const std::uint16_t word = r.U16();
    if (word != 0xFFFF)
        return word;
    return r.U32();
}

// The archive string at the reader (8-bit or UTF-16 characters); at most `maxLength` characters.
QByteArray ReadArchiveTag(NorvalyByteReader& r, qint64 maxLength)
{
    // The prefix decides length and character width together. A plain 10-character tag starts with
    // the byte 10; a UTF-16 one starts with 0xFF, the word 0xFFFE and then a second length prefix,
    // here again the byte 10.
    qint64 length = 0;
    bool wide = false;
    const std::uint8_t byte = r.U8();
    if (byte != 0xFF) {
        length = byte;
    } else {
        const std::uint16_t word = r.U16();
        if (word == 0xFFFE) {
            wide = true;
            length = ArchiveLength(r);
        } else if (word == 0xFFFF) {
            length = r.U32();
        } else {
            length = word;
        }
    }
    // Must precede the loop: a 32-bit length field could otherwise demand billions of characters.
    r.Check(length <= maxLength, "emissivity map: the tag is too long");
    QByteArray text;
    for (qint64 i = 0; i < length; ++i)
        text.append(char(wide ? r.U16() & 0xFF : r.U8()));
    return text;
}

struct MapHeader
{
    int width = 0;
    int height = 0;
    qint64 count = 0;
};

// Reads the header up to and including the count; the reader stands at the emissivities.
MapHeader ReadHeader(NorvalyByteReader& r)
{
    r.Check(ReadArchiveTag(r, 64) == kTag, "not an emissivity map");
    r.I32(); // the image type the map was made for
    MapHeader header;
    header.width = r.I32();
    header.height = r.I32();
    // The sides are bounded before they are multiplied, and the product is formed in 64 bits, so
    // it cannot overflow on the way to the pixel limit.
    r.Check(header.width >= 1 && header.height >= 1 && header.width <= CThermo::MaxSide &&
                header.height <= CThermo::MaxSide &&
                qint64(header.width) * header.height <= CThermo::MaxPixels,
            "emissivity map: image size out of range");
    const std::int32_t region = r.I32();
    r.Check(region == -1, "emissivity map: a map of an area is no picture");
    header.count = r.I32();
    // Equality with the checked product also rules out zero and negative counts, so later code may
    // compute 2 * count as a byte length and index every pixel by it.
    r.Check(header.count == qint64(header.width) * header.height,
            "emissivity map: the map does not cover the whole image");
    return header;
}

} // namespace

void CNorvalyTypeCMap::SetTypeToLoad(int layer)
{
    // Anything but the background layer falls back to emissivity: storing 7 leaves 0.
    g_typeToLoad.store(layer == LayerBackground ? LayerBackground : LayerEmissivity);
}

int CNorvalyTypeCMap::GetTypeToLoad()
{
    return g_typeToLoad.load();
}

bool CNorvalyTypeCMap::HasMagic(const QByteArray& head)
{
    // Tests the short tag form, a length byte of 10 followed by the ten characters, so at least 11
    // bytes are needed.
    return head.size() >= 1 + kTagLength && head.at(0) == char(kTagLength) &&
           head.mid(1, kTagLength) == QByteArray(kTag);
}

bool CNorvalyTypeCMap::IsThermoPicture(const CString& path)
{
    // A file that cannot be opened is simply no map picture; the caller gets false and no
    // exception.
    QFile file(path.toQString());
    try {
        OutsideFile::Open(file);
    } catch (const CFileException&) {
        return false;
    }
    if (file.size() > MaxFileBytes)
        return false;
    // The header is small: 256 bytes hold it even with the widest tag form.
    const QByteArray head = file.read(256);
    try {
        // The reader sees only the head, so a header cut short ends in the catch below. The pixel
        // data is judged by file size alone: 2 bytes per emissivity plus 4 for the background
        // count. Whether backgrounds follow is left to Decode.
        NorvalyByteReader r(head.constData(), head.size(), "Emissivity map");
        const MapHeader header = ReadHeader(r);
        // The emissivities must be present in full.
        return file.size() >= r.Position() + 2 * header.count + 4;
    } catch (const CException&) {
        return false;
    }
}

CThermoPtr CNorvalyTypeCMap::Decode(const QByteArray& bytes, int layer)
{
    NorvalyByteReader r(bytes.constData(), bytes.size(), "Emissivity map");
    const MapHeader header = ReadHeader(r);
    r.Check(r.Remaining() >= 2 * header.count, "emissivity map: the emissivities run past the end");
    // Points into `bytes` without copying and moves the reader on, so that the next read is the
    // background count. A 2 x 1 map has 4 bytes here, then the count, then 0 or 4 bytes of
    // backgrounds.
    const char* emissivities = r.Bytes(2 * header.count);
    const qint64 backgrounds = r.I32();
    r.Check(backgrounds == 0 || backgrounds == header.count, "emissivity map: bad background count");
    const char* background = nullptr;
    if (backgrounds != 0) {
        r.Check(r.Remaining() >= 2 * backgrounds, "emissivity map: the backgrounds run past the end");
        background = r.Bytes(2 * backgrounds);
    }
    // Checked before the image is created; the background branch below relies on a non-null
    // pointer.
    r.Check(layer != LayerBackground || background, "emissivity map: the map has no background layer");

    CThermoPtr image = CThermo::Create(header.width, header.height, CThermo::TypeTemperature);
    // Puts the low byte first whatever the host's byte order, and needs no alignment. The bytes B6
    // 03 give 950, which is an emissivity of 0.95.
    const auto word = [](const char* at, qint64 i) {
        const auto* p = reinterpret_cast<const unsigned char*>(at) + 2 * i;
        return unsigned(p[0]) | (unsigned(p[1]) << 8);
    };
    float* values = image->SourceTemperatures();
    if (layer == LayerBackground) {
        // Kelvin x 10 into the library's internal temperature unit.
        const double offset = TempUnitConv::GetOffset();
        const double scale = TempUnitConv::GetScale();
        for (qint64 i = 0; i < header.count; ++i)
            values[i] = float(offset + scale * (word(background, i) / 10.0));
        // With source and correction parameters equal, the stored temperatures read back as they
        // are instead of being corrected once more.
        image->SetSourceParameters(image->GetCorrectParameterSet());
    } else {
        // Emissivities are plain values: an image without a calibration has no temperatures.
        CThermoCalibration none;
        none.R1 = 0.0;
        image->SetCalibration(none);
        for (qint64 i = 0; i < header.count; ++i)
            values[i] = float(word(emissivities, i) / 1000.0);
    }
    image->SetMetadataValue(QString::fromLatin1(LayerKey), QString::number(layer));
    return image;
}

int CNorvalyTypeCMap::GetMapLayer(const CThermo* image)
{
    if (!image)
        return -1;
    const auto found = image->GetMetadata().constFind(QString::fromLatin1(LayerKey));
    if (found == image->GetMetadata().constEnd())
        return -1;
    // The metadata is text, so both the conversion and the range are tested: "1" gives 1, while
    // "x" and "2" give -1.
    bool ok = false;
    const int layer = found->toInt(&ok);
    return ok && (layer == LayerEmissivity || layer == LayerBackground) ? layer : -1;
}

} // namespace tessaro
