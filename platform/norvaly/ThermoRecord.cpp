/*
 * Turns a thermogram into a binary record and back. A record is a fixed head followed by chunks,
 * each with a 4-byte tag, a 32-bit length and a body. Write passes the image through a table of
 * chunk writers, where those for optional data return without a chunk if there is nothing to
 * store. ReadRecord finds a reader for each tag, gathers the results in a RecordParts and
 * completes the image after the last chunk. Pixel counts are stored as prediction residuals, so
 * byte order, decoding and sub-frames have to be handled in that order.
 */
#include "platform/norvaly/ThermoRecord.h"

#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CVisualImage.h"
#include "platform/norvaly/NorvalyByteIO.h"
#include "platform/norvaly/PlaneSplitDecode.h"

#include <QSysInfo>
#include <QtEndian>

#include <zlib.h>
#include <zstd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace tessaro {

namespace {

// These numbers are stored in records, so changing one would make existing records fail or decode
// wrongly. Row delta is only decoded here; WritePixelChunk picks one of the other three codings.
constexpr std::uint8_t KindRaw16 = 1;
constexpr std::uint8_t KindFloat32 = 2;
constexpr std::uint8_t CodingPlain = 0;
constexpr std::uint8_t CodingRowDelta = 1;
constexpr std::uint8_t CodingPlane = 2;
constexpr std::uint8_t CodingPlaneSplit = 3;

// Plane prediction of a pixel from its left, upper and upper-left neighbours, in 16-bit
// wrap-around arithmetic so that coding is exactly invertible: the first row predicts from the
// left (0 for its first pixel), the first column from above. Coding replaces each count by its
// residual to the prediction; decoding runs in the same order, in place.
void PlaneEncode(const std::uint16_t* raw, std::uint16_t* residuals, int width, int height)
{
    // The two buffers must not overlap: each prediction reads original counts to the left and
    // above, which writing in place would already have replaced.
    for (int y = 0; y < height; ++y) {
        const std::uint16_t* row = raw + std::size_t(y) * width;
        const std::uint16_t* up = y ? row - width : nullptr;
        std::uint16_t* out = residuals + std::size_t(y) * width;
        // For the rows 100 102 and 101 104 the residuals are 100, 2 and then 101 - 100 = 1 and 104
        // - (101 + 102 - 100) = 1.
        out[0] = std::uint16_t(row[0] - (up ? up[0] : 0));
        if (up) {
            for (int x = 1; x < width; ++x)
                out[x] = std::uint16_t(row[x] - std::uint16_t(row[x - 1] + up[x] - up[x - 1]));
        } else {
            for (int x = 1; x < width; ++x)
                out[x] = std::uint16_t(row[x] - row[x - 1]);
        }
    }
}

void PlaneDecode(std::uint16_t* raw, int width, int height)
{
    // The residuals must be in the machine's byte order by now, because the sums carry from the
    // low byte into the high one. The very first pixel needs no step, as its residual is the count
    // itself.
    for (int y = 0; y < height; ++y) {
        std::uint16_t* row = raw + std::size_t(y) * width;
        const std::uint16_t* up = y ? row - width : nullptr;
        if (up) {
            row[0] = std::uint16_t(row[0] + up[0]);
            // A residual of 1 with left 101, upper 102 and upper-left 100 gives back 104.
            // Wrap-around cancels out: a count of 2 after 65535 in the first row is stored as 3,
            // and 65535 + 3 wraps to 2.
            for (int x = 1; x < width; ++x)
                row[x] = std::uint16_t(row[x] + row[x - 1] + up[x] - up[x - 1]);
        } else {
            for (int x = 1; x < width; ++x)
                row[x] = std::uint16_t(row[x] + row[x - 1]);
        }
    }
}

void RowDeltaDecode(std::uint16_t* raw, int width, int height)
{
    // Each row begins with its own full count and uses only left neighbours, so rows do not depend
    // on each other. The stored row 500, 3, 65535 becomes 500, 503, 502.
    for (int y = 0; y < height; ++y) {
        std::uint16_t* row = raw + std::size_t(y) * width;
        for (int x = 1; x < width; ++x)
            row[x] = std::uint16_t(row[x] + row[x - 1]);
    }
}

// Plane prediction with the residuals folded to small unsigned numbers (0, -1, 1, -2 ... become
// 0, 1, 2, 3 ...) and stored as two planes: all low bytes, then all high bytes. The high plane
// of a thermogram is nearly all zero, so the compressor shrinks it to almost nothing and spends
// its entropy coding on the low plane alone, which halves the decompression work.
QByteArray PlaneSplitCodedBytes(const std::uint16_t* raw, int width, int height)
{
    const std::size_t count = std::size_t(width) * height;
    // The memory needs no clearing, since the loops below store index 0 to count - 1 once each, in
    // both planes.
    QByteArray bytes(qsizetype(count * 2), Qt::Uninitialized);
    auto* low = reinterpret_cast<std::uint8_t*>(bytes.data());
    std::uint8_t* high = low + count;
    auto store = [&](std::size_t i, std::uint16_t residual) {
        // The sign moves into bit 0. A residual of -1 (65535) becomes 0x1FFFE ^ 0xFFFF = 0x10001,
        // which the cast cuts to 1; a residual of 1 becomes 2 and -2 becomes 3. Small differences
        // of either sign therefore leave the high byte zero.
        const auto folded = std::uint16_t((residual << 1) ^ std::uint16_t(-(residual >> 15)));
        low[i] = std::uint8_t(folded);
        high[i] = std::uint8_t(folded >> 8);
    };
    for (int y = 0; y < height; ++y) {
        const std::size_t base = std::size_t(y) * width;
        const std::uint16_t* row = raw + base;
        const std::uint16_t* up = y ? row - width : nullptr;
        store(base, std::uint16_t(row[0] - (up ? up[0] : 0)));
        for (int x = 1; x < width; ++x) {
            // This is the prediction of PlaneEncode, repeated here so that each residual goes
            // straight into the planes without a buffer in between. The two have to stay alike
            // only as far as their own decoders do.
            const std::uint16_t predicted = up ? std::uint16_t(row[x - 1] + up[x] - up[x - 1]) : row[x - 1];
            store(base + x, std::uint16_t(row[x] - predicted));
        }
    }
    return bytes;
}

// The residuals of the counts as stored: plane coded, little-endian.
QByteArray PlaneCodedBytes(const std::uint16_t* raw, int width, int height)
{
    const std::size_t count = std::size_t(width) * height;
    QByteArray bytes(qsizetype(count * 2), Qt::Uninitialized);
    auto* residuals = reinterpret_cast<std::uint16_t*>(bytes.data());
    PlaneEncode(raw, residuals, width, height);
    // PlaneEncode writes in the machine's own order. Swapping waits until the residuals are
    // complete and is compiled in only on a big-endian machine.
    if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        for (std::size_t i = 0; i < count; ++i)
            qToLittleEndian<std::uint16_t>(residuals[i], &residuals[i]);
    return bytes;
}

// A zstd frame of the bytes (the frame records its content size).
QByteArray ZstdCompress(const QByteArray& bytes, int level)
{
    // ZSTD_compressBound gives the worst-case size for a single pass, so even pixels that do not
    // compress fit. The surplus is cut off once the real size is known.
    QByteArray out(qsizetype(ZSTD_compressBound(std::size_t(bytes.size()))), Qt::Uninitialized);
    const std::size_t written = ZSTD_compress(out.data(), std::size_t(out.size()), bytes.constData(),
                                              std::size_t(bytes.size()), level);
    // The same return value carries either a size or an error code, so it must be tested before it
    // is used as a length.
    if (ZSTD_isError(written))
        throw CCustomException(
            CCustomException::Formatted("Pixel compression failed: %s", ZSTD_getErrorName(written)));
    out.truncate(qsizetype(written));
    return out;
}

// Appends the compressed block of `bytes` in the codec's form.
void AppendCompressed(QByteArray& out, const QByteArray& bytes, ThermoRecord::Codec codec, int level)
{
    // qCompress puts a 4-byte big-endian size before its zlib stream, which InflateInto reads
    // back, while a zstd frame states the size itself. Neither form tells how long the compressed
    // block is, so the enclosing chunk or sub-frame has to give that length.
    if (codec == ThermoRecord::CodecZstd)
        out.append(ZstdCompress(bytes, level));
    else
        out.append(qCompress(bytes, level));
}

// Upper limits for counts read from a record. A corrupt count is refused before it can drive a
// large reserve or a long loop.
constexpr std::uint32_t MaxMetadataEntries = 4096;
constexpr std::uint32_t MaxConditionStates = 65536;
constexpr std::uint32_t MaxMeasurementValues = 65536;
// The first byte of a versioned automation chunk; the first layout began with its processing
// flag (0 or 1) instead.
constexpr std::uint8_t AutomationVersionMark = 0xA5;
// Raise this when the layout behind the version field changes. ReadAutomationChunk leaves out a
// state with a different version instead of reading its fields at the wrong places.
constexpr std::uint16_t AutomationVersion = 1;
constexpr std::uint32_t MaxParts = 64;

void WriteParameters(NorvalyByteWriter& w, const CCorrectParameterSet& p)
{
    // Nothing marks the single fields, so their order and widths must match ReadParameters
    // exactly. One set takes six 8-byte values and one 4-byte integer, 52 bytes in all.
    w.F64(p.GetEmissivity());
    w.F64(p.GetAmbient());
    w.I32(p.GetCorrectionMode());
    w.F64(p.GetStoredTransmission());
    w.F64(p.GetDistance());
    w.F64(p.GetRelHumidity());
    w.F64(p.GetAtmosphereTemperature());
}

CCorrectParameterSet ReadParameters(NorvalyByteReader& r)
{
    // The setters clamp every value into its valid range and ignore non-finite ones.
    CCorrectParameterSet p;
    // Each read is a statement of its own because the reader moves on with each call. As arguments
    // of one function call the reads could run in a different order.
    p.SetEmissivity(r.F64());
    p.SetAmbient(r.F64());
    p.SetCorrectionMode(r.I32());
    p.SetTransmission(r.F64());
    p.SetDistance(r.F64());
    p.SetRelHumidity(r.F64());
    p.SetAtmosphereTemperature(r.F64());
    return p;
}

// A compressed block (u32 big-endian size, then a zlib stream, as qCompress writes it) inflated
// straight into the image's own array of `expected` bytes, so that no second copy of the pixels
// is made while loading. The declared size is checked before anything is written.
void InflateInto(NorvalyByteReader& r, qsizetype bodyLength, void* out, qsizetype expected)
{
    // Without this test a body of 0 to 3 bytes would be read past its end for the size, and the
    // stream length below would turn negative.
    r.Check(bodyLength >= 4, "compressed block too short");
    const char* body = r.Bytes(bodyLength);
    const auto declared = qFromBigEndian<std::uint32_t>(body);
    r.Check(qsizetype(declared) == expected, "compressed block has the wrong size");
    // This value goes in as the room in `out` and comes back as the number of bytes written. A
    // stream that holds more than it declared therefore fails instead of running over the array,
    // and one that holds less is caught by the comparison below.
    uLongf produced = uLongf(expected);
    const int status = uncompress(static_cast<Bytef*>(out), &produced,
                                  reinterpret_cast<const Bytef*>(body + 4), uLong(bodyLength - 4));
    r.Check(status == Z_OK && qsizetype(produced) == expected, "compressed block is corrupt");
}

// A zstd frame decompressed straight into the image's own array of `expected` bytes. The frame
// must state its content size, and that size must be the expected one.
void ZstdInto(NorvalyByteReader& r, qsizetype bodyLength, void* out, qsizetype expected)
{
    const char* body = r.Bytes(bodyLength);
    // The size comes from the frame's header and is only a claim, so the number of bytes really
    // produced is compared again after decompression.
    const unsigned long long declared = ZSTD_getFrameContentSize(body, std::size_t(bodyLength));
    r.Check(declared != ZSTD_CONTENTSIZE_ERROR && declared != ZSTD_CONTENTSIZE_UNKNOWN,
            "compressed block is corrupt");
    r.Check(declared == static_cast<unsigned long long>(expected), "compressed block has the wrong size");
    // One decompression context per thread, kept: making one per frame costs more than the
    // decompression of a small frame.
    thread_local std::unique_ptr<ZSTD_DCtx, std::size_t (*)(ZSTD_DCtx*)> context(ZSTD_createDCtx(),
                                                                                 ZSTD_freeDCtx);
    // The context is created once per thread. If that failed, the pointer stays null and later
    // calls on the same thread are refused here too.
    r.Check(context != nullptr, "no memory to decompress pixels");
    const std::size_t produced =
        ZSTD_decompressDCtx(context.get(), out, std::size_t(expected), body, std::size_t(bodyLength));
    r.Check(!ZSTD_isError(produced) && qsizetype(produced) == expected, "compressed block is corrupt");
}

void DecompressInto(NorvalyByteReader& r, ThermoRecord::Codec codec, qsizetype bodyLength, void* out,
                    qsizetype expected)
{
    // `bodyLength` counts the compressed bytes alone. A caller that has read something ahead of
    // them, such as the coding byte of a pixel chunk, has to subtract it first.
    if (codec == ThermoRecord::CodecZstd)
        ZstdInto(r, bodyLength, out, expected);
    else
        InflateInto(r, bodyLength, out, expected);
}

// Values stored little-endian, converted in place (nothing to do on a little-endian machine).
template <typename T>
void FromLittleEndianInPlace(T* values, qsizetype count)
{
    // On a big-endian machine this swaps the bytes, so a second call on the same array would undo
    // the first. Each array has to pass through here once, before any decoding that adds
    // neighbours.
    if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        for (qsizetype i = 0; i < count; ++i)
            values[i] = qFromLittleEndian<T>(&values[i]);
}

QDateTime TimeFromMs(std::int64_t ms)
{
    // About ±290 million years fit in an i64 of ms; keep to what QDateTime represents well.
    constexpr std::int64_t limit = std::int64_t(1) << 52;
    // The smallest 64-bit value is what MsFromTime stores for an invalid time, and it comes back
    // as an invalid QDateTime. The limit of 2^52 ms is about 142,700 years on either side of 1970.
    if (ms == std::numeric_limits<std::int64_t>::min() || ms < -limit || ms > limit)
        return {};
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

std::int64_t MsFromTime(const QDateTime& time)
{
    return time.isValid() ? time.toMSecsSinceEpoch() : std::numeric_limits<std::int64_t>::min();
}

// The first 32 bytes of a record after ReadFixed has checked them. The calibration and the two
// parameter sets follow in the record, but ReadRecord reads those itself.
struct Fixed
{
    int width;
    int height;
    int imageType;
    std::uint32_t flags;
    std::uint32_t flags2;
    std::uint8_t kind;
    bool temperatureSelected;
    QDateTime time;
};

Fixed ReadFixed(NorvalyByteReader& r)
{
    Fixed f{};
    const std::uint32_t width = r.U32();
    const std::uint32_t height = r.U32();
    r.Check(width >= 1 && height >= 1, "empty image size");
    // The sides are compared as unsigned numbers, so a stored 0xFFFFFFFF is refused instead of
    // becoming -1, and the product is formed in 64 bits. The casts to int below and the later
    // buffer sizes rely on this check.
    if (width > std::uint32_t(CThermo::MaxSide) || height > std::uint32_t(CThermo::MaxSide) ||
        qint64(width) * height > CThermo::MaxPixels)
        throw CFormatException(CThermo::SizeOverLimitsText(qint64(width), qint64(height)));
    f.width = int(width);
    f.height = int(height);
    f.imageType = r.I32();
    // This is a range test on the stored number, so an image type added later must lie between
    // these two values or the bounds must move with it.
    r.Check(f.imageType >= CThermo::TypeRadiometricRaw && f.imageType <= CThermo::TypeNonRadiometric,
            "unknown image type");
    f.flags = r.U32();
    f.flags2 = r.U32();
    f.kind = r.U8();
    r.Check(f.kind == KindRaw16 || f.kind == KindFloat32, "unknown pixel data kind");
    // Both sides are yes or no, and they must agree. The image is created by its type while
    // ReadPixelChunk chooses the array to fill by the kind, so a mismatch would send the pixels to
    // the wrong array.
    r.Check((f.kind == KindFloat32) == (f.imageType == CThermo::TypeTemperature),
            "pixel data kind does not match the image type");
    f.temperatureSelected = r.U8() != 0;
    // Passes over the two bytes that Write fills with zero; their value is not looked at. They
    // bring the time to offset 24.
    r.U16();
    f.time = TimeFromMs(r.I64());
    return f;
}

// What the chunks of a record hold, gathered while they are read and put on the image when the
// whole record was read.
struct RecordParts
{
    // Only a reference to `fixed` is kept, so the caller's Fixed has to live as long as this
    // object. The width is widened before multiplying: 640 x 480 gives a count of 307200 and
    // 614400 bytes of raw counts or 1228800 bytes of floats.
    RecordParts(const Fixed& fixed, int readOptions, int readDepth)
        : f(fixed), options(readOptions), depth(readDepth), count(qsizetype(fixed.width) * fixed.height),
          pixelBytes(count * (fixed.kind == KindFloat32 ? 4 : 2))
    {}
    // The image, made when its pixel data (or pixel info) is met; the blocks are inflated into it.
    // Its pixels are left unset: a record without pixel data is refused, and the pixel chunk
    // writes every pixel or throws.
    CThermo* TheImage()
    {
        // Pixel info may come before or after the pixel data in a record. Whichever is met first
        // creates the image and the other one fills the same object.
        if (!image)
            image = CThermo::CreateUnset(f.width, f.height, f.imageType);
        return image.Get();
    }

    const Fixed& f;
    const int options;
    const int depth;
    // Has to stay declared before pixelBytes: members are initialised in the order of declaration,
    // and the initialiser of pixelBytes reads this one.
    const qsizetype count;
    const qsizetype pixelBytes;
    // Reads a nested record (the parts of a composed image).
    std::function<CThermoPtr(const char*, qsizetype, int, int)> readNested;

    CThermoPtr image;
    bool hasPixels = false;
    std::uint8_t coding = CodingPlain;
    CString message;
    // Left unset when the record has no such chunk, which makes ReadRecord clear the image's
    // stored reference instead of setting one.
    std::optional<double> storedReference;
    CString serialNumber;
    std::uint16_t acquisitionFrameIndex = 0;
    std::int16_t acquisitionCounter = 0;
    QMap<QString, QString> metadata;
    std::optional<CGPSFrame> gps;
    std::optional<NorvalyAutomationState> automation;
    std::shared_ptr<const CVisualImage> visual;
    std::vector<ThermoLayout> parts;
    std::vector<ThermoSubFrame> subFrames;
    std::uint32_t subFrameMask = 0;
};

// Reads the body of one chunk (`length` bytes at the reader's position) into the parts.
using ChunkReader = void (*)(NorvalyByteReader& r, const QByteArray& tag, std::uint32_t length,
                             RecordParts& parts);

// Serves both pixel tags, which differ only in the compression of the block behind the coding
// byte. Unless the coding is plane split, the image's array holds still-coded, little-endian
// values when this returns, and ReadRecord finishes them.
void ReadPixelChunk(NorvalyByteReader& r, const QByteArray& tag, std::uint32_t length, RecordParts& parts)
{
    const Fixed& f = parts.f;
    r.Check(!parts.hasPixels, "pixel data given twice");
    r.Check(length >= 1, "empty pixel chunk");
    parts.coding = r.U8();
    const std::uint8_t coding = parts.coding;
    // The predictions are 16-bit integer arithmetic, so float pixels may only be plain. An unknown
    // coding is an error here, unlike an unknown chunk, because the image cannot be shown without
    // its pixels.
    r.Check(coding == CodingPlain ||
                ((coding == CodingRowDelta || coding == CodingPlane || coding == CodingPlaneSplit) &&
                 f.kind == KindRaw16),
            "unknown pixel coding");
    CThermo* target = parts.TheImage();
    const ThermoRecord::Codec codec = tag == "PIXS" ? ThermoRecord::CodecZstd : ThermoRecord::CodecZlib;
    if (coding == CodingPlaneSplit) {
        // The two byte planes are decompressed beside the image and decoded into it.
        thread_local std::vector<std::uint8_t> planes;
        // The buffer is kept per thread so that frames of the same size reuse its memory. Resizing
        // does not clear what an earlier frame left, but the decompression writes all pixelBytes
        // bytes or throws.
        planes.resize(std::size_t(parts.pixelBytes));
        DecompressInto(r, codec, qsizetype(length) - 1, planes.data(), parts.pixelBytes);
        // The high plane starts `count` bytes in, as PlaneSplitCodedBytes lays it out: at byte
        // 307200 for a 640 x 480 image.
        PlaneSplitDecode(planes.data(), planes.data() + parts.count, target->RawData(), f.width, f.height);
    } else {
        void* pixels = f.kind == KindFloat32 ? static_cast<void*>(target->SourceTemperatures())
                                             : static_cast<void*>(target->RawData());
        DecompressInto(r, codec, qsizetype(length) - 1, pixels, parts.pixelBytes);
    }
    parts.hasPixels = true;
}

void ReadSubFrameChunk(NorvalyByteReader& r, const QByteArray&, std::uint32_t length, RecordParts& parts)
{
    const Fixed& f = parts.f;
    r.Check(f.kind == KindRaw16, "sub-frames of an image without raw signal");
    r.Check(parts.subFrames.empty(), "sub-frames given twice");
    // The outer reader steps over the whole chunk at once, and the inner one sees nothing but its
    // body. A wrong length inside can therefore not lead into the next chunk.
    NorvalyByteReader sf(r.Bytes(length), length, "Sub-frames");
    parts.subFrameMask = sf.U32();
    const std::uint32_t subFrameCount = sf.U32();
    sf.Check(subFrameCount >= 2 && subFrameCount <= std::uint32_t(CThermo::MaxSubFrames),
             "wrong number of sub-frames");
    for (std::uint32_t i = 0; i < subFrameCount; ++i) {
        ThermoSubFrame subFrame;
        subFrame.timeMicroseconds = sf.F64();
        sf.Check(std::isfinite(subFrame.timeMicroseconds), "invalid sub-frame time");
        // Each sub-frame names its own compression, independent of the tag of the pixel chunk.
        // There is no coding byte, since a sub-frame is plane coded with either compression.
        const std::uint8_t codec = sf.U8();
        sf.Check(codec == ThermoRecord::CodecZlib || codec == ThermoRecord::CodecZstd,
                 "unknown sub-frame compression");
        const std::uint32_t blockLength = sf.U32();
        // Tested before the counts are allocated and before the block is taken from the reader.
        sf.Check(qsizetype(blockLength) <= sf.Remaining(), "sub-frame runs past its chunk");
        // Written in full by the decompression, which checks the size.
        SharedPixels<std::uint16_t>::Storage counts(static_cast<std::size_t>(parts.count));
        DecompressInto(sf, ThermoRecord::Codec(codec), qsizetype(blockLength), counts.data(),
                       parts.count * 2);
        // Byte order comes first and the prediction second, because PlaneDecode adds whole 16-bit
        // numbers.
        FromLittleEndianInPlace(counts.data(), parts.count);
        PlaneDecode(counts.data(), f.width, f.height);
        subFrame.raw.Adopt(std::move(counts));
        parts.subFrames.push_back(std::move(subFrame));
    }
    sf.Check(sf.AtEnd(), "sub-frame chunk length does not match its content");
}

void ReadPixelInfoChunk(NorvalyByteReader& r, const QByteArray&, std::uint32_t length, RecordParts& parts)
{
    CThermo* target = parts.TheImage();
    target->AllocPixelsInfo();
    // Pixel info is a zlib block even in a record whose pixels use zstd, as WritePixelInfoChunk
    // calls qCompress for either codec. The entries stay little-endian until ReadRecord converts
    // them.
    InflateInto(r, qsizetype(length), target->GetPixelsInfo(), parts.count * 4);
}

void ReadReferenceChunk(NorvalyByteReader& r, const QByteArray&, std::uint32_t length, RecordParts& parts)
{
    // Bytes left over behind the value are ignored here, because the outer reader has already
    // passed the whole body.
    NorvalyByteReader t(r.Bytes(length), length, "Reference temperature");
    const double value = t.F64();
    // Between absolute zero and 100000 K, in °C.
    t.Check(std::isfinite(value) && value >= -273.15 && value <= 99726.85,
            "reference temperature out of range");
    parts.storedReference = value;
}

void ReadMessageChunk(NorvalyByteReader& r, const QByteArray&, std::uint32_t length, RecordParts& parts)
{
    const char* text = r.Bytes(length);
    // Text beyond 1 MiB is cut off rather than refused. The reader has consumed the full length in
    // either case, so the next chunk is still found.
    parts.message = CString(text, int(std::min<std::uint32_t>(length, 1u << 20)));
}

void ReadAcquisitionChunk(NorvalyByteReader& r, const QByteArray&, std::uint32_t length, RecordParts& parts)
{
    NorvalyByteReader a(r.Bytes(length), length, "Acquisition data");
    parts.serialNumber = CString(a.Text(4096).toUtf8().constData());
    const std::uint32_t frameIndex = a.U32();
    const std::int32_t counter = a.I32();
    // The record has 32 bits for each counter but the image keeps 16. Testing before the casts
    // refuses a frame index of 65536 instead of turning it into 0.
    a.Check(frameIndex <= 0xFFFF && counter >= -32768 && counter <= 32767,
            "acquisition counter out of range");
    parts.acquisitionFrameIndex = std::uint16_t(frameIndex);
    parts.acquisitionCounter = std::int16_t(counter);
}

void ReadMetadataChunk(NorvalyByteReader& r, const QByteArray&, std::uint32_t length, RecordParts& parts)
{
    NorvalyByteReader m(r.Bytes(length), length, "Image metadata");
    const std::uint32_t entries = m.U32();
    m.Check(entries <= MaxMetadataEntries, "too many metadata entries");
    for (std::uint32_t i = 0; i < entries; ++i) {
        // The key is read in its own statement because C++ does not fix the order in which the
        // arguments of insert are evaluated. If a key occurs twice, the later text replaces the
        // earlier one.
        const QString key = m.Text(4096);
        parts.metadata.insert(key, m.Text(1 << 20));
    }
}

void ReadGpsChunk(NorvalyByteReader& r, const QByteArray&, std::uint32_t length, RecordParts& parts)
{
    NorvalyByteReader g(r.Bytes(length), length, "GPS fix");
    CGPSFrame fix;
    fix.latitude = g.F64();
    fix.longitude = g.F64();
    fix.altitude = g.F64();
    fix.speed = g.F64();
    fix.heading = g.F64();
    fix.satellites = g.I32();
    fix.time = TimeFromMs(g.I64());
    parts.gps = fix;
}

// The automation chunk of the first layout: condition ids (written as their decimal text as
// names) with states, no sub-states and no measured values.
void ReadLegacyAutomationStates(NorvalyByteReader& a, NorvalyAutomationState& state)
{
    const std::uint32_t states = a.U32();
    // A state takes 8 bytes, so a count of 1000 needs 8000 bytes left in the chunk. A corrupt
    // count fails here, before the reserve below asks for memory.
    a.Check(states <= MaxConditionStates && qsizetype(states) * 8 <= a.Remaining(),
            "too many condition states");
    state.conditionStates.reserve(states);
    for (std::uint32_t i = 0; i < states; ++i) {
        NorvalyConditionState condition;
        condition.name = CString(QString::number(a.I32()));
        condition.state = a.I32();
        state.conditionStates.push_back(std::move(condition));
    }
}

void ReadAutomationStates(NorvalyByteReader& a, NorvalyAutomationState& state)
{
    const std::uint32_t states = a.U32();
    // A condition takes at least its name length, state and sub-state count.
    a.Check(states <= MaxConditionStates && qsizetype(states) * 12 <= a.Remaining(),
            "too many condition states");
    state.conditionStates.reserve(states);
    for (std::uint32_t i = 0; i < states; ++i) {
        NorvalyConditionState condition;
        condition.name = CString(a.Text());
        condition.state = a.I32();
        const std::uint32_t subStates = a.U32();
        // A sub-state takes two 4-byte integers and two 8-byte values, 24 bytes. The limit applies
        // to each condition separately.
        a.Check(subStates <= MaxConditionStates && qsizetype(subStates) * 24 <= a.Remaining(),
                "too many condition sub-states");
        condition.subStates.reserve(subStates);
        for (std::uint32_t k = 0; k < subStates; ++k) {
            NorvalyConditionSubState sub;
            sub.id = a.I32();
            sub.state = a.I32();
            sub.value1 = a.F64();
            sub.value2 = a.F64();
            condition.subStates.push_back(sub);
        }
        state.conditionStates.push_back(std::move(condition));
    }
    const std::uint32_t values = a.U32();
    // A value takes at least 12 bytes: the 4-byte length of its source text, which may be empty,
    // and an 8-byte number.
    a.Check(values <= MaxMeasurementValues && qsizetype(values) * 12 <= a.Remaining(),
            "too many measured values");
    state.measurementValues.reserve(values);
    for (std::uint32_t i = 0; i < values; ++i) {
        NorvalyMeasurementValue value;
        value.source = CString(a.Text());
        value.value = a.F64();
        state.measurementValues.push_back(std::move(value));
    }
}

void ReadAutomationChunk(NorvalyByteReader& r, const QByteArray&, std::uint32_t length, RecordParts& parts)
{
    NorvalyByteReader a(r.Bytes(length), length, "Automation state");
    NorvalyAutomationState state;
    // This byte decides between the two layouts. A value other than the mark is taken as the
    // processing flag of the first layout, so 0 means false and the rest mean true.
    const std::uint8_t head = a.U8();
    if (head == AutomationVersionMark) {
        // A later layout than this reader knows leaves the frame without an automation state;
        // the image itself still reads.
        if (a.U16() != AutomationVersion)
            return;
        state.processing = a.U8() != 0;
        ReadAutomationStates(a, state);
    } else {
        state.processing = head != 0;
        ReadLegacyAutomationStates(a, state);
    }
    const std::uint32_t extra = a.U32();
    const char* bytes = a.Bytes(qsizetype(extra));
    // Both layouts end with this block. The QByteArray constructor copies the bytes, so the state
    // does not point into the record's memory after reading.
    state.extraData = QByteArray(bytes, qsizetype(extra));
    parts.automation = std::move(state);
}

void ReadVisualChunk(NorvalyByteReader& r, const QByteArray&, std::uint32_t length, RecordParts& parts)
{
    // The bytes are taken from the reader even when the visual image is not wanted; otherwise the
    // position check in ReadRecord would reject the record.
    const char* bytes = r.Bytes(length);
    if (parts.options & ThermoRecord::WithVisual)
        parts.visual = CVisualImage::FromEncoded(QByteArray(bytes, qsizetype(length)));
}

void ReadPartsChunk(NorvalyByteReader& r, const QByteArray&, std::uint32_t length, RecordParts& parts)
{
    // A part is read with depth 1, so a part that itself holds parts is refused. This keeps the
    // recursion to a single level whatever the record contains.
    r.Check(parts.depth == 0, "nested composed images");
    NorvalyByteReader p(r.Bytes(length), length, "Image parts");
    const std::uint32_t partCount = p.U32();
    p.Check(partCount <= MaxParts, "too many image parts");
    for (std::uint32_t i = 0; i < partCount; ++i) {
        // In stored order: x, y, width and height of the rectangle, then the index of the source.
        int v[5];
        for (int& value : v)
            value = p.I32();
        const std::uint32_t nestedLength = p.U32();
        const char* nested = p.Bytes(qsizetype(nestedLength));
        CThermoPtr partImage;
        // A length of 0 stands for a part without an image and leaves the pointer null. Parts are
        // read without their visual images, just as WritePartsChunk stores them.
        if (nestedLength > 0)
            partImage = parts.readNested(nested, nestedLength, parts.options & ~ThermoRecord::WithVisual,
                                         parts.depth + 1);
        parts.parts.emplace_back(partImage, QRect(v[0], v[1], v[2], v[3]), v[4]);
    }
}

// The chunks a reader knows, by tag; others are skipped.
struct ChunkReaderEntry
{
    // Exactly four characters, padded with a space where needed as in "MSG ", because the lookup
    // compares the string with all four tag bytes of the record.
    const char* tag;
    ChunkReader read;
};
constexpr ChunkReaderEntry kChunkReaders[] = {
    {"PIXZ", ReadPixelChunk},       {"PIXS", ReadPixelChunk},     {"SUBF", ReadSubFrameChunk},
    {"PXIN", ReadPixelInfoChunk},   {"RTMP", ReadReferenceChunk}, {"MSG ", ReadMessageChunk},
    {"ACQ ", ReadAcquisitionChunk}, {"META", ReadMetadataChunk},  {"GPS ", ReadGpsChunk},
    {"AUTO", ReadAutomationChunk},  {"VISL", ReadVisualChunk},    {"PART", ReadPartsChunk},
};

ChunkReader FindChunkReader(const QByteArray& tag)
{
    for (const ChunkReaderEntry& entry : kChunkReaders)
        if (tag == entry.tag)
            return entry.read;
    // Not an error: ReadRecord uses the chunk's length to step over a tag that has no reader.
    return nullptr;
}

// How a record is written: the options and the compression of its blocks.
struct ChunkWriteContext
{
    int options;
    // Write limits this to 1..9 before the writers run, so qCompress is not asked for level 0,
    // which would store without compressing.
    int level;
    ThermoRecord::Codec codec;
};

// Writes one chunk of the image's record when the image has something for it.
using ChunkWriter = void (*)(const CThermo& image, NorvalyByteWriter& w, QByteArray& out,
                             const ChunkWriteContext& context);

void WritePixelChunk(const CThermo& image, NorvalyByteWriter& w, QByteArray& out,
                     const ChunkWriteContext& context)
{
    const auto count = std::size_t(image.PixelCount());
    const bool floats = image.GetImageType() == CThermo::TypeTemperature;
    // `w` writes to the end of `out`, so the block that is appended to `out` directly lands
    // between BeginChunk and EndChunk and belongs to the chunk. The tag tells ReadPixelChunk which
    // decompression to use.
    const qsizetype chunk = w.BeginChunk(context.codec == ThermoRecord::CodecZstd ? "PIXS" : "PIXZ");
    QByteArray bytes;
    if (floats) {
        w.U8(CodingPlain);
        bytes.resize(qsizetype(count * 4));
        const float* source = image.SourceTemperatures();
        for (std::size_t i = 0; i < count; ++i)
            qToLittleEndian<float>(source[i], bytes.data() + i * 4);
    } else {
        // Neighbouring pixels of a thermogram differ little: storing the residuals to a
        // prediction from the neighbours lets the compressor shrink the data several times.
        if (context.codec == ThermoRecord::CodecZstd) {
            // The coding byte must name the function that makes the bytes on the next line, since
            // the reader picks its decoder by this byte alone. It stays outside the compressed
            // block.
            w.U8(CodingPlaneSplit);
            bytes = PlaneSplitCodedBytes(image.RawData(), image.GetWidth(), image.GetHeight());
        } else {
            w.U8(CodingPlane);
            bytes = PlaneCodedBytes(image.RawData(), image.GetWidth(), image.GetHeight());
        }
    }
    AppendCompressed(out, bytes, context.codec, context.level);
    w.EndChunk(chunk);
}

void WriteSubFrameChunk(const CThermo& image, NorvalyByteWriter& w, QByteArray& out,
                        const ChunkWriteContext& context)
{
    if (!image.HasSubFrames())
        return;
    const qsizetype chunk = w.BeginChunk("SUBF");
    w.U32(image.GetSubFrameMask());
    w.U32(std::uint32_t(image.GetSubFrames().size()));
    for (const ThermoSubFrame& subFrame : image.GetSubFrames()) {
        w.F64(subFrame.timeMicroseconds);
        w.U8(std::uint8_t(context.codec));
        // The length is known only after compression, so a zero holds its place and is overwritten
        // below. An offset is kept instead of a pointer because appending may move the buffer.
        const qsizetype lengthAt = out.size();
        w.U32(0);
        const qsizetype blockStart = out.size();
        AppendCompressed(out, PlaneCodedBytes(subFrame.raw.data(), image.GetWidth(), image.GetHeight()),
                         context.codec, context.level);
        qToLittleEndian<std::uint32_t>(std::uint32_t(out.size() - blockStart), out.data() + lengthAt);
    }
    w.EndChunk(chunk);
}

void WritePixelInfoChunk(const CThermo& image, NorvalyByteWriter& w, QByteArray& out,
                         const ChunkWriteContext& context)
{
    // Stored only when the caller asks for it. Without this chunk the image read back has no
    // values of its own per pixel.
    if (!(context.options & ThermoRecord::WithPixelsInfo) || !image.HasPixelsInfo())
        return;
    const auto count = std::size_t(image.PixelCount());
    const qsizetype chunk = w.BeginChunk("PXIN");
    QByteArray bytes(qsizetype(count * 4), Qt::Uninitialized);
    const std::uint32_t* info = image.GetPixelsInfo();
    for (std::size_t i = 0; i < count; ++i)
        qToLittleEndian<std::uint32_t>(info[i], bytes.data() + i * 4);
    out.append(qCompress(bytes, context.level));
    w.EndChunk(chunk);
}

void WriteReferenceChunk(const CThermo& image, NorvalyByteWriter& w, QByteArray&, const ChunkWriteContext&)
{
    // The flag decides, not the value, so a reference of 0 °C is stored like other values.
    if (!(image.GetFlags() & CThermo::FlagReferenceTemperature))
        return;
    const qsizetype chunk = w.BeginChunk("RTMP");
    w.F64(image.GetStoredReferenceTemperature());
    w.EndChunk(chunk);
}

void WriteMessageChunk(const CThermo& image, NorvalyByteWriter& w, QByteArray&, const ChunkWriteContext&)
{
    if (image.GetMessageText().IsEmpty())
        return;
    const qsizetype chunk = w.BeginChunk("MSG ");
    // The text has no length field of its own; the length of the chunk gives it.
    w.Bytes(image.GetMessageText().GetString(), image.GetMessageText().GetLength());
    w.EndChunk(chunk);
}

void WriteAcquisitionChunk(const CThermo& image, NorvalyByteWriter& w, QByteArray&, const ChunkWriteContext&)
{
    // Left out only when all three values are at their defaults, which are also the values
    // RecordParts starts with, so nothing is lost.
    if (image.GetSerialNumber().IsEmpty() && image.GetAcquisitionFrameIndex() == 0 &&
        image.GetAcquisitionCounter() == 0)
        return;
    const qsizetype chunk = w.BeginChunk("ACQ ");
    w.Text(QString::fromUtf8(image.GetSerialNumber().GetString()));
    w.U32(image.GetAcquisitionFrameIndex());
    w.I32(image.GetAcquisitionCounter());
    w.EndChunk(chunk);
}

void WriteMetadataChunk(const CThermo& image, NorvalyByteWriter& w, QByteArray&, const ChunkWriteContext&)
{
    if (image.GetMetadata().isEmpty())
        return;
    const qsizetype chunk = w.BeginChunk("META");
    w.U32(std::uint32_t(image.GetMetadata().size()));
    for (auto it = image.GetMetadata().cbegin(); it != image.GetMetadata().cend(); ++it) {
        w.Text(it.key());
        w.Text(it.value());
    }
    w.EndChunk(chunk);
}

void WriteGpsChunk(const CThermo& image, NorvalyByteWriter& w, QByteArray&, const ChunkWriteContext&)
{
    const auto& gps = image.GetGPSFrame();
    if (!gps)
        return;
    const qsizetype chunk = w.BeginChunk("GPS ");
    // The order must stay that of ReadGpsChunk. With the satellites and the time the body is 5 * 8
    // + 4 + 8 = 52 bytes.
    for (double v : {gps->latitude, gps->longitude, gps->altitude, gps->speed, gps->heading})
        w.F64(v);
    w.I32(gps->satellites);
    w.I64(MsFromTime(gps->time));
    w.EndChunk(chunk);
}

void WriteAutomationChunk(const CThermo& image, NorvalyByteWriter& w, QByteArray&, const ChunkWriteContext&)
{
    const auto& state = image.GetAutomationState();
    if (!state)
        return;
    const qsizetype chunk = w.BeginChunk("AUTO");
    // The versioned layout is the one written; the first layout is only read. The fields that
    // follow must keep the order and widths that ReadAutomationStates expects.
    w.U8(AutomationVersionMark);
    w.U16(AutomationVersion);
    w.U8(state->processing ? 1 : 0);
    w.U32(std::uint32_t(state->conditionStates.size()));
    for (const NorvalyConditionState& condition : state->conditionStates) {
        w.Text(condition.name.toQString());
        w.I32(condition.state);
        w.U32(std::uint32_t(condition.subStates.size()));
        for (const NorvalyConditionSubState& sub : condition.subStates) {
            w.I32(sub.id);
            w.I32(sub.state);
            w.F64(sub.value1);
            w.F64(sub.value2);
        }
    }
    w.U32(std::uint32_t(state->measurementValues.size()));
    for (const NorvalyMeasurementValue& value : state->measurementValues) {
        w.Text(value.source.toQString());
        w.F64(value.value);
    }
    w.U32(std::uint32_t(state->extraData.size()));
    w.Bytes(state->extraData.constData(), state->extraData.size());
    w.EndChunk(chunk);
}

void WriteVisualChunk(const CThermo& image, NorvalyByteWriter& w, QByteArray& out,
                      const ChunkWriteContext& context)
{
    if (!(context.options & ThermoRecord::WithVisual) || !image.GetVisualImage())
        return;
    const qsizetype chunk = w.BeginChunk("VISL");
    // The encoded picture goes in as it is, without another compression, and
    // CVisualImage::FromEncoded gets the same bytes back.
    out.append(image.GetVisualImage()->Encoded());
    w.EndChunk(chunk);
}

void WritePartsChunk(const CThermo& image, NorvalyByteWriter& w, QByteArray& out,
                     const ChunkWriteContext& context)
{
    if (image.GetParts().empty())
        return;
    const qsizetype chunk = w.BeginChunk("PART");
    w.U32(std::uint32_t(image.GetParts().size()));
    for (const ThermoLayout& part : image.GetParts()) {
        const QRect& rect = part.GetThermoImageRect();
        for (int v : {rect.x(), rect.y(), rect.width(), rect.height(), part.ImageSourceIndex()})
            w.I32(v);
        QByteArray nested;
        // Each part becomes a complete record with its own head and chunks. It is built in a
        // separate buffer because its length has to be written before it; a part without an image
        // leaves the buffer empty and stores length 0.
        if (part.GetImage())
            ThermoRecord::Write(*part.GetImage(), nested, context.options & ~ThermoRecord::WithVisual,
                                context.level, context.codec);
        w.U32(std::uint32_t(nested.size()));
        out.append(nested);
    }
    w.EndChunk(chunk);
}

// The chunks of a record in the order they are written.
constexpr ChunkWriter kChunkWriters[] = {
    WritePixelChunk,      WriteSubFrameChunk,    WritePixelInfoChunk, WriteReferenceChunk,
    WriteMessageChunk,    WriteAcquisitionChunk, WriteMetadataChunk,  WriteGpsChunk,
    WriteAutomationChunk, WriteVisualChunk,      WritePartsChunk,
};

} // namespace

void ThermoRecord::Write(const CThermo& image, QByteArray& out, int options, int compressionLevel,
                         Codec codec)
{
    // Tested before the first byte is appended, so `out` is unchanged when an empty image is
    // refused. An exception from a later step, such as the compression, leaves what was appended
    // up to then.
    if (!image.IsValidImage())
        throw CCustomException("Cannot store an empty image");
    NorvalyByteWriter w(out);
    const bool floats = image.GetImageType() == CThermo::TypeTemperature;
    // `out` may already hold other data, so the size check below measures from here.
    const qsizetype start = out.size();
    w.U32(std::uint32_t(image.GetWidth()));
    w.U32(std::uint32_t(image.GetHeight()));
    w.I32(image.GetImageType());
    w.U32(image.GetFlags());
    w.U32(image.GetFlags2());
    w.U8(floats ? KindFloat32 : KindRaw16);
    w.U8(image.IsTemperatureSelected() ? 1 : 0);
    w.U16(0);
    w.I64(MsFromTime(image.UTCDateTime()));
    const CThermoCalibration& c = image.GetCalibration();
    for (double v : {c.R1, c.R2, c.B, c.F, c.O, c.RangeMin, c.RangeMax})
        w.F64(v);
    WriteParameters(w, image.GetCorrectParameterSet());
    WriteParameters(w, image.GetSourceParameters());
    // The head is 32 bytes of leading fields, 7 * 8 = 56 of calibration and 2 * 52 = 104 of
    // parameters, 192 in all. A field added above has to be matched by FixedSize and by the
    // reading side.
    Q_ASSERT(out.size() - start == FixedSize);

    const ChunkWriteContext context{options, std::clamp(compressionLevel, 1, 9), codec};
    for (const ChunkWriter write : kChunkWriters)
        write(image, w, out, context);
}

ThermoRecord::Summary ThermoRecord::ReadSummary(const char* data, qsizetype length)
{
    NorvalyByteReader r(data, length, "Image record");
    // Nothing behind the leading fields is looked at. A summary can therefore succeed for a record
    // that Read refuses, for instance because of its calibration or its pixels.
    const Fixed f = ReadFixed(r);
    return Summary{f.width, f.height, f.imageType, f.time};
}

CThermoPtr ThermoRecord::Read(const char* data, qsizetype length, int options)
{
    return ReadRecord(data, length, options, 0);
}

CThermoPtr ThermoRecord::ReadRecord(const char* data, qsizetype length, int options, int depth)
{
    NorvalyByteReader r(data, length, "Image record");
    const Fixed f = ReadFixed(r);
    CThermoCalibration calibration;
    // The seven values are read in the order in which Write stores them; nothing in the record
    // names them.
    calibration.R1 = r.F64();
    calibration.R2 = r.F64();
    calibration.B = r.F64();
    calibration.F = r.F64();
    calibration.O = r.F64();
    calibration.RangeMin = r.F64();
    calibration.RangeMax = r.F64();
    // A non-radiometric image may carry calibration values that would not pass; the other types
    // are refused with them.
    if (f.imageType != CThermo::TypeNonRadiometric)
        r.Check(calibration.IsValid(), "invalid calibration");
    const CCorrectParameterSet parameters = ReadParameters(r);
    const CCorrectParameterSet sourceParameters = ReadParameters(r);

    RecordParts parts(f, options, depth);
    // Gives ReadPartsChunk its way back into this method, with the depth handed on so that the
    // nesting limit holds.
    parts.readNested = [](const char* nested, qsizetype nestedLength, int nestedOptions, int nestedDepth) {
        return ReadRecord(nested, nestedLength, nestedOptions, nestedDepth);
    };
    // There is no chunk count and no end mark: the record ends where `length` says, so the caller
    // must pass the exact size.
    while (!r.AtEnd()) {
        const char* tagBytes = r.Bytes(4);
        const std::uint32_t chunkLength = r.U32();
        r.Check(qsizetype(chunkLength) <= r.Remaining(), "chunk runs past the end of the record");
        const QByteArray tag(tagBytes, 4);
        // Taken after the tag and length were read, so it is the start of the body plus its
        // length.
        const qsizetype chunkEnd = r.Position() + qsizetype(chunkLength);
        if (const ChunkReader read = FindChunkReader(tag))
            read(r, tag, chunkLength, parts);
        else
            r.Skip(chunkLength); // a chunk of a later writer: not needed to show the image
        // Catches a reader that took fewer or more bytes than the chunk declares. Without it the
        // next tag would be read from the wrong place.
        r.Check(r.Position() == chunkEnd, "chunk length does not match its content");
    }
    // Everything below depends on this: without a pixel chunk the image may be null, or may have
    // been made for the pixel info alone with its pixels still unset.
    r.Check(parts.hasPixels, "no pixel data");

    const qsizetype count = parts.count;
    CThermoPtr image = parts.image;
    image->SetFlags(f.flags);
    image->SetFlags2(f.flags2);
    image->SetCalibration(calibration);
    image->SetCorrectParameterSet(parameters);
    image->SetSourceParameters(sourceParameters);
    image->SetUTCDateTime(f.time);
    // A record can carry the time stamp flag with a time that does not convert. The flag is taken
    // off then, so the image does not claim a time it lacks.
    if (!f.time.isValid())
        image->SetFlags(f.flags & ~CThermo::FlagTimeStamp);
    if (parts.storedReference)
        image->SetStoredReferenceTemperature(*parts.storedReference);
    else
        image->ClearStoredReferenceTemperature();
    if (f.kind == KindFloat32) {
        FromLittleEndianInPlace(image->SourceTemperatures(), count);
    } else {
        // The array holds the coded residuals; each is replaced by its pixel in order, so the
        // neighbours a prediction reads are already decoded.
        std::uint16_t* raw = image->RawData();
        // Plane split data was put together from single bytes and decoded in ReadPixelChunk, so
        // swapping it here would spoil finished counts.
        if (parts.coding != CodingPlaneSplit)
            FromLittleEndianInPlace(raw, count);
        // Plain and plane split match neither branch, as their counts are final by now.
        if (parts.coding == CodingRowDelta)
            RowDeltaDecode(raw, f.width, f.height);
        else if (parts.coding == CodingPlane)
            PlaneDecode(raw, f.width, f.height);
    }
    if (image->HasPixelsInfo())
        FromLittleEndianInPlace(image->GetPixelsInfo(), count);
    image->SetMessageText(parts.message);
    image->SetSerialNumber(parts.serialNumber);
    image->SetAcquisitionCounters(parts.acquisitionFrameIndex, parts.acquisitionCounter);
    image->SetMetadata(parts.metadata);
    image->SetGPSFrame(parts.gps);
    image->SetAutomationState(parts.automation);
    image->SetVisualImage(parts.visual);
    if (!parts.parts.empty()) {
        image->SetParts(std::move(parts.parts));
    } else {
        // Without parts the stored compound flag would describe an image that is not composed, so
        // it is removed.
        image->SetFlags2(f.flags2 & ~CThermo::Flag2Compound);
    }
    // The combined signal is made anew from the sub-frames and the stored selection.
    if (!parts.subFrames.empty())
        image->SetSubFrames(std::move(parts.subFrames), parts.subFrameMask);
    // Only a stored "not selected" is applied; otherwise the image keeps the selection it has
    // after the steps above.
    if (!f.temperatureSelected)
        image->SelectTemperature(false);
    return image;
}

} // namespace tessaro
