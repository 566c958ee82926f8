/*
 * Converts between single-channel TIFF images and temperature images through libtiff, which works
 * on a QIODevice by way of the callbacks below. Reading checks the layout first, then copies the
 * scan lines, turns 16-bit counts into degrees Celsius and takes over time, description and
 * correction parameters. Writing computes the temperatures on a clone and stores them as float32
 * with a description that reading recognises. libtiff errors gather in a thread-local text, which
 * both directions clear before opening and Fail turns into an exception.
 */
#include "platform/norvaly/ThermoTiff.h"

#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CCorrectParameterSet.h"

#include <QBuffer>

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

namespace tessaro {

namespace {

// libtiff reports through process-wide handlers; the reader collects the first error of the
// current thread's operation and turns it into an exception afterwards.
thread_local QByteArray t_tiffError;

void TiffError(const char* module, const char* format, va_list args)
{
    // Keeps the first message, since later ones are often only consequences of it. Nothing more is
    // recorded until Fail, Read or Write clears the text.
    if (!t_tiffError.isEmpty())
        return;
    char text[512];
    // Longer messages are cut to 511 characters plus the terminator.
    std::vsnprintf(text, sizeof text, format, args);
    t_tiffError = QByteArray(module ? module : "TIFF") + ": " + text;
}

void TiffWarning(const char*, const char*, va_list) {}

void InstallHandlers()
{
    // The handlers belong to the whole process, so they are set once even when several threads
    // start reading or writing together.
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(TiffError);
        TIFFSetWarningHandler(TiffWarning);
    });
}

// libtiff client procedures over a QIODevice (a buffer or a file).
tsize_t ReadProc(thandle_t handle, tdata_t data, tsize_t size)
{
    return static_cast<QIODevice*>(handle)->read(static_cast<char*>(data), size);
}
tsize_t WriteProc(thandle_t handle, tdata_t data, tsize_t size)
{
    return static_cast<QIODevice*>(handle)->write(static_cast<const char*>(data), size);
}
toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    // libtiff passes a relative offset through an unsigned type; the cast to qint64 below makes a
    // backward step negative again.
    auto* buffer = static_cast<QIODevice*>(handle);
    qint64 base = 0;
    if (whence == SEEK_CUR)
        base = buffer->pos();
    else if (whence == SEEK_END)
        base = buffer->size();
    const qint64 target = base + qint64(offset);
    // Rejects positions before the start or beyond 2^40 bytes, so that a damaged offset cannot ask
    // for an enormous padding.
    if (target < 0 || target > qint64(1) << 40)
        return toff_t(-1);
    if (target > buffer->size() && buffer->isWritable()) {
        // libtiff may seek past the end when writing; pad with zeros.
        buffer->seek(buffer->size());
        // With 100 bytes in the buffer and a target of 150, this appends 50 zeros, and the seek
        // below then lands on an existing position.
        buffer->write(QByteArray(target - buffer->size(), '\0'));
    }
    return buffer->seek(target) ? toff_t(target) : toff_t(-1);
}
int CloseProc(thandle_t)
{
    // The device belongs to the caller and stays open after TIFFClose; Write still needs its
    // buffer then.
    return 0;
}
toff_t SizeProc(thandle_t handle)
{
    return toff_t(static_cast<QIODevice*>(handle)->size());
}
int MapProc(thandle_t, tdata_t*, toff_t*)
{
    // Zero tells libtiff that mapping is unavailable, so it goes through ReadProc and SeekProc
    // instead.
    return 0;
}
void UnmapProc(thandle_t, tdata_t, toff_t) {}

struct TiffCloser
{
    // Closing also flushes pending data and the directory of a file being written, so the device
    // must outlive the handle. It runs during unwinding too, when Fail throws.
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

[[noreturn]] void Fail(const char* what)
{
    // The text is copied and cleared before the throw, so this error is not reported again by a
    // later operation on the same thread.
    QByteArray detail = t_tiffError;
    t_tiffError.clear();
    throw CFormatException(detail.isEmpty() ? FormatString("TIFF: %s", what)
                                            : FormatString("TIFF: %s (%s)", what, detail.constData()));
}

// The first line of the description of the TIFF files this program writes.
constexpr const char* kOwnDescription = "Calvetro temperatures in degrees Celsius";
// The line after it that keeps the correction parameters the temperatures were computed with.
constexpr const char* kParametersPrefix = "correction:";

QByteArray ParametersLine(const CCorrectParameterSet& p)
{
    // 17 significant digits let every finite double come back from its text unchanged.
    return QByteArray(kParametersPrefix) + " emissivity=" + QByteArray::number(p.GetEmissivity(), 'g', 17) +
           " ambient=" + QByteArray::number(p.GetAmbient(), 'g', 17) +
           " correction_mode=" + QByteArray::number(p.GetCorrectionMode()) +
           " transmission=" + QByteArray::number(p.GetStoredTransmission(), 'g', 17) +
           " distance=" + QByteArray::number(p.GetDistance(), 'g', 17) +
           " rel_humidity=" + QByteArray::number(p.GetRelHumidity(), 'g', 17) +
           " atmosphere_temp=" + QByteArray::number(p.GetAtmosphereTemperature(), 'g', 17);
}

// Reads the parameters line of our own description into `parameters`; values that are missing,
// not numbers or outside their ranges (the setters' checks) leave the parameter as it was.
bool ReadParametersLine(const QByteArray& description, CCorrectParameterSet& parameters)
{
    const QList<QByteArray> lines = description.split('\n');
    // The first line has to match exactly, so descriptions from other programs are never searched
    // for parameters.
    if (lines.size() < 2 || lines[0] != kOwnDescription || !lines[1].startsWith(kParametersPrefix))
        return false;
    // simplified() drops the blank after the prefix and collapses runs of blanks, so that the
    // split yields clean name=value fields.
    const QList<QByteArray> fields =
        lines[1].mid(qsizetype(std::strlen(kParametersPrefix))).simplified().split(' ');
    for (const QByteArray& field : fields) {
        const qsizetype equals = field.indexOf('=');
        // Skips words without an equals sign (-1) and those with an empty name (0).
        if (equals <= 0)
            continue;
        const QByteArray name = field.left(equals);
        bool ok = false;
        const double value = field.mid(equals + 1).toDouble(&ok);
        if (!ok || !std::isfinite(value))
            continue;
        if (name == CCorrectParameterSet::tag_emissivity && value > 0.0 && value <= 1.0)
            parameters.SetEmissivity(value);
        else if (name == CCorrectParameterSet::tag_ambient && value > -273.15 && value < 10000.0)
            parameters.SetAmbient(value);
        else if (name == CCorrectParameterSet::tag_correction_mode &&
                 (value == 0 || value == 1 || value == 2))
            parameters.SetCorrectionMode(int(value));
        else if (name == CCorrectParameterSet::tag_transmission && value > 0.0 && value <= 1.0)
            parameters.SetTransmission(value);
        else if (name == CCorrectParameterSet::tag_distance && value >= 0.0 && value < 1e6)
            parameters.SetDistance(value);
        else if (name == CCorrectParameterSet::tag_rel_humidity && value >= 0.0 && value <= 100.0)
            parameters.SetRelHumidity(value);
        else if (name == CCorrectParameterSet::tag_atmosphere_temp && value > -273.15 && value < 10000.0)
            parameters.SetAtmosphereTemperature(value);
    }
    // True means that the line was found, even if no field in it was usable.
    return true;
}

} // namespace

double ThermoTiff::ChooseKelvinPerCount(const std::uint16_t* counts, std::size_t count)
{
    std::vector<std::uint16_t> values;
    values.reserve(count);
    // Zero counts mark pixels without a value and would pull the median down.
    for (std::size_t i = 0; i < count; ++i)
        if (counts[i] != 0)
            values.push_back(counts[i]);
    // With nothing but zeros the choice has no effect, as Read turns each of them into NaN.
    if (values.empty())
        return KelvinPerCountCoarse;
    // The median is used because a few very hot or cold pixels barely move it. For the counts 5,
    // 9, 7 the index is 1 and the value 7; for an even number of counts it is the upper of the two
    // middle ones.
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    // The fine scale is taken only if it puts the median at a plausible temperature; otherwise the
    // counts must stand for larger steps.
    return double(*middle) * KelvinPerCountFine >= LowestPlausibleKelvin ? KelvinPerCountFine
                                                                         : KelvinPerCountCoarse;
}

bool ThermoTiff::IsTiff(const QByteArray& head)
{
    // The explicit length 4 matters because the signatures contain a zero byte. II is
    // little-endian, MM big-endian.
    return head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4));
}

CThermoPtr ThermoTiff::Read(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return Read(buffer);
}

CThermoPtr ThermoTiff::Read(QIODevice& device)
{
    InstallHandlers();
    t_tiffError.clear();
    // The "m" in the mode turns off memory mapping, in line with MapProc.
    TiffHandle tiff(TIFFClientOpen("image", "rm", &device, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                   MapProc, UnmapProc));
    if (!tiff)
        Fail("not a readable TIFF file");
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t bits = 0;
    std::uint16_t samples = 1;
    std::uint16_t format = SAMPLEFORMAT_UINT;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height))
        Fail("image size missing");
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_PLANARCONFIG, &planar);
    if (width < 1 || height < 1)
        Fail("empty image size");
    // The product is formed in 64 bits; in 32 bits, 65536 x 65536 would wrap to 0 and pass the
    // limit.
    if (width > std::uint32_t(CThermo::MaxSide) || height > std::uint32_t(CThermo::MaxSide) ||
        qint64(width) * height > CThermo::MaxPixels)
        Fail(CThermo::SizeOverLimitsText(qint64(width), qint64(height)).GetString());
    if (samples != 1)
        Fail("only one sample per pixel is supported");
    // Tiled files cannot be read with the scan line calls used below.
    if (TIFFIsTiled(tiff.get()))
        Fail("tiled TIFF files are not supported");
    const bool floats = bits == 32 && format == SAMPLEFORMAT_IEEEFP;
    const bool raw = bits == 16 && format == SAMPLEFORMAT_UINT;
    if (!floats && !raw)
        Fail("only float32 temperatures or 16-bit unsigned raw data are supported");
    // The copies below rely on this size: a row of 640 pixels must be 2560 bytes as float32 or
    // 1280 bytes as 16-bit counts.
    const tmsize_t lineBytes = TIFFScanlineSize(tiff.get());
    if (lineBytes != tmsize_t(width) * (bits / 8))
        Fail("unexpected scan line size");

    // Both kinds become temperatures: float32 in degrees Celsius as they are, 16-bit counts as
    // linear kelvin (see ChooseKelvinPerCount). Every temperature is written below, or the read
    // fails: the image's storage is not filled first.
    CThermoPtr image = CThermo::CreateUnset(int(width), int(height), CThermo::TypeTemperature);
    std::vector<char> line(static_cast<std::size_t>(lineBytes));
    // Counts are collected for the whole image first, because the scale depends on the median of
    // all of them.
    std::vector<std::uint16_t> counts;
    if (!floats)
        counts.resize(std::size_t(width) * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        if (TIFFReadScanline(tiff.get(), line.data(), y, 0) < 0)
            Fail("damaged image data");
        if (floats) {
            float* row = image->SourceTemperatures() + std::size_t(y) * width;
            // libtiff has already put the samples into the byte order of this machine, so a plain
            // copy is enough.
            std::memcpy(row, line.data(), std::size_t(width) * 4);
            // Infinite values and magnitudes above one million become NaN, the same mark that
            // Write uses for pixels without a value.
            for (std::uint32_t x = 0; x < width; ++x)
                if (!std::isfinite(row[x]) || std::fabs(row[x]) > 1e6f)
                    row[x] = std::numeric_limits<float>::quiet_NaN();
        } else {
            std::memcpy(counts.data() + std::size_t(y) * width, line.data(), std::size_t(width) * 2);
        }
    }
    if (!floats) {
        const double scale = ChooseKelvinPerCount(counts.data(), counts.size());
        float* temperatures = image->SourceTemperatures();
        // With a scale of 0.04, for example, a count of 7500 would be 300 K and be stored as 26.85
        // °C. A count of 0 becomes NaN, not -273.15.
        for (std::size_t i = 0; i < counts.size(); ++i)
            temperatures[i] = counts[i] == 0 ? std::numeric_limits<float>::quiet_NaN()
                                             : static_cast<float>(counts[i] * scale - 273.15);
        image->SetMetadataValue(QStringLiteral("linear_kelvin_scale"),
                                QStringLiteral("%1 K per count").arg(scale));
    }
    char* dateTime = nullptr;
    if (TIFFGetField(tiff.get(), TIFFTAG_DATETIME, &dateTime) && dateTime) {
        // The TIFF date format has exactly 19 characters; anything after them is ignored.
        QDateTime time = QDateTime::fromString(QString::fromLatin1(dateTime).left(19),
                                               QStringLiteral("yyyy:MM:dd HH:mm:ss"));
        if (time.isValid()) {
            // The tag carries no time zone. This keeps the clock digits and declares them UTC,
            // which matches what Write stores.
            time.setTimeSpec(Qt::UTC);
            image->SetUTCDateTime(time);
        }
    }
    char* description = nullptr;
    // The text belongs to libtiff and is copied here; at most 4096 bytes of it are used.
    if (TIFFGetField(tiff.get(), TIFFTAG_IMAGEDESCRIPTION, &description) && description)
        image->SetMetadataValue(QStringLiteral("description"),
                                QString::fromUtf8(description, qsizetype(strnlen(description, 4096))));
    // Temperatures in a TIFF are final: the image computes them unchanged until its parameters
    // are changed (source set == current set). A TIFF of ours names the parameters they were
    // computed with; they become the image's, so that they are shown and not applied again.
    if (description) {
        // Starts from the image's own set, so that parameters the line lacks keep their values.
        CCorrectParameterSet parameters = image->GetCorrectParameterSet();
        if (ReadParametersLine(QByteArray(description, qsizetype(strnlen(description, 4096))), parameters))
            image->SetCorrectParameterSet(parameters);
    }
    // Has to follow the change above, and also runs for files without a parameters line, so that
    // the two sets are equal in every case.
    image->SetSourceParameters(image->GetCorrectParameterSet());
    return image;
}

QByteArray ThermoTiff::Write(const CThermo& image)
{
    if (!image.IsValidImage() || !image.IsTemperatureSupported())
        throw CCustomException("Only radiometric images can be saved as temperature TIFF");
    InstallHandlers();
    t_tiffError.clear();
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    std::vector<double> values(static_cast<std::size_t>(image.PixelCount()));
    // The switch to temperatures is made on a clone, which leaves the caller's image as it was.
    CThermoPtr temperatures = image.Clone(false, true);
    temperatures->SelectTemperature(true);
    temperatures->Calculate(values.data(), image.GetImageRect());

    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Opened for reading as well, because libtiff may read back what it has written.
    buffer.open(QIODevice::ReadWrite);
    {
        // The inner scope closes the TIFF before the error check and before the bytes are
        // returned.
        TiffHandle tiff(TIFFClientOpen("image", "w", &buffer, ReadProc, WriteProc, SeekProc, CloseProc,
                                       SizeProc, MapProc, UnmapProc));
        if (!tiff)
            Fail("cannot create TIFF");
        TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, std::uint32_t(width));
        TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, std::uint32_t(height));
        TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, 32);
        TIFFSetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tiff.get(), TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
        TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tiff.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff.get(), TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        // The default strip size is worked out from the width, sample format and compression, so
        // those fields are set first.
        TIFFSetField(tiff.get(), TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff.get(), 0));
        const QByteArray description =
            QByteArray(kOwnDescription) + "\n" + ParametersLine(image.GetCorrectParameterSet());
        // libtiff keeps its own copy of the string, so the local one may go before the file is
        // closed.
        TIFFSetField(tiff.get(), TIFFTAG_IMAGEDESCRIPTION, description.constData());
        if (image.UTCDateTime().isValid()) {
            const QByteArray stamp =
                image.UTCDateTime().toUTC().toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toLatin1();
            TIFFSetField(tiff.get(), TIFFTAG_DATETIME, stamp.constData());
        }
        std::vector<float> line(static_cast<std::size_t>(width));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const double v = values[std::size_t(y) * width + x];
                // Pixels without a value are stored as NaN, which Read keeps as NaN.
                line[std::size_t(x)] =
                    IsNoValue(v) ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(v);
            }
            if (TIFFWriteScanline(tiff.get(), line.data(), std::uint32_t(y), 0) < 0)
                Fail("cannot write TIFF data");
        }
    }
    // TIFFClose returns no status, so a failure while flushing the last strip or the directory
    // shows only in the collected error text.
    if (!t_tiffError.isEmpty())
        Fail("cannot write TIFF");
    return bytes;
}

} // namespace tessaro
