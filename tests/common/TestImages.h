#pragma once
// The one builder of test images: small thermograms with known pixel values (a constant, a
// gradient, a hot spot or any function of the position), as temperatures or as raw counts, frames
// kept in memory under a name, and .irt / .irs files written into a temporary folder when a test
// needs a file. x runs to the right and y down; values are °C unless the name says counts.
#include "platform/framework/CString.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CNorvalySequenceWriter.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/Radiometry.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace tessaro::test {

// The value of the pixel at (x, y).
using PixelValues = std::function<double(int x, int y)>;

// Every pixel the same value.
inline PixelValues Constant(double value)
{
    return [value](int, int) { return value; };
}

// A horizontal gradient from `left` at x = 0 to `right` at x = width - 1.
inline PixelValues HorizontalGradient(double left, double right, int width)
{
    return [=](int x, int) { return width > 1 ? left + (right - left) * x / (width - 1) : left; };
}

// `base` with a square hot spot of `value` that reaches `radius` pixels around (cx, cy).
inline PixelValues WithHotSpot(PixelValues base, int cx, int cy, double value, int radius = 1)
{
    return [=](int x, int y) {
        return std::abs(x - cx) <= radius && std::abs(y - cy) <= radius ? value : base(x, y);
    };
}

// Which temperature arrays of the image hold the values.
enum class TemperatureArrays
{
    Computed,         // the result and working arrays (what display, histogram and filters read)
    Source,           // the measured source temperatures only (as float)
    SourceAndComputed // both, with the image's own correction as the source parameters, so that a
                      // recompute gives the same values again
};

// A temperature image holding values(x, y) in the chosen arrays.
inline CThermoPtr TemperatureImage(int width, int height, const PixelValues& values,
                                   TemperatureArrays arrays = TemperatureArrays::Computed)
{
    CThermoPtr thermo = CThermo::Create(width, height, CThermo::TypeTemperature);
    if (arrays != TemperatureArrays::Computed) {
        if (arrays == TemperatureArrays::SourceAndComputed)
            thermo->SetSourceParameters(thermo->GetCorrectParameterSet());
        float* source = thermo->SourceTemperatures();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                source[y * width + x] = float(values(x, y));
    }
    if (arrays != TemperatureArrays::Source) {
        thermo->AllocTemps(true, true);
        PixelValue* result = thermo->GetResultArray();
        PixelValue* working = thermo->GetWorkingArray();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                result[y * width + x] = working[y * width + x] = ToPixel(values(x, y));
    }
    return thermo;
}

// A horizontal gradient from 20 to 40 °C with a 3 x 3 hot spot of 80 °C centred at (cx, cy).
inline CThermoPtr GradientWithHotSpot(int width, int height, int cx, int cy)
{
    return TemperatureImage(width, height, WithHotSpot(HorizontalGradient(20.0, 40.0, width), cx, cy, 80.0));
}

// A raw radiometric image holding counts(x, y).
inline CThermoPtr RawImage(int width, int height, const std::function<std::uint16_t(int x, int y)>& counts)
{
    CThermoPtr thermo = CThermo::Create(width, height, CThermo::TypeRadiometricRaw);
    std::uint16_t* raw = thermo->RawData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            raw[y * width + x] = counts(x, y);
    return thermo;
}

// A raw radiometric image whose counts measure celsius(x, y) at emissivity 1 (through its own
// calibration, rounded to whole counts).
inline CThermoPtr RawImageOfTemperatures(int width, int height, const PixelValues& celsius)
{
    CThermoPtr thermo = CThermo::Create(width, height, CThermo::TypeRadiometricRaw);
    const CThermoCalibration& calibration = thermo->GetCalibration();
    std::uint16_t* raw = thermo->RawData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            raw[y * width + x] =
                std::uint16_t(std::lround(calibration.SignalFromKelvin(celsius(x, y) + KelvinOffset)));
    return thermo;
}

// `count` frames, frame(index) for each.
inline std::vector<CThermoPtr> FrameSequence(int count, const std::function<CThermoPtr(int index)>& frame)
{
    std::vector<CThermoPtr> frames;
    frames.reserve(count);
    for (int index = 0; index < count; ++index)
        frames.push_back(frame(index));
    return frames;
}

// The image as a frame kept in memory, known by `name`.
inline CPreloadImagePtr InMemoryFrame(const char* name, CThermoPtr thermo)
{
    CRefcountPtr<CPreMemoryImage> image = CPreMemoryImage::Create(std::move(thermo));
    image->SetSingleImagePath(name);
    return CPreloadImagePtr(image);
}

// Writes the image as `name` (".irt") into `folder` and returns the path; throws when it cannot.
inline CString WriteImageFile(const QDir& folder, const QString& name, const CThermo& thermo)
{
    const CString path(folder.filePath(name));
    CString error;
    if (!CNorvaly::Save(thermo, path, nullptr, error))
        throw std::runtime_error(error.GetString());
    return path;
}

// Writes the frames as the sequence `name` (".irs") into `folder` and returns the path.
inline CString WriteSequenceFile(const QDir& folder, const QString& name,
                                 const std::vector<CThermoPtr>& frames)
{
    const CString path(folder.filePath(name));
    CNorvalySequenceWriter writer;
    writer.Create(path, 1);
    for (const CThermoPtr& frame : frames)
        writer.AddFrame(*frame);
    writer.Close();
    return path;
}

// Overwrites the start of frame `index` in the sequence file at `path`, so that this frame cannot
// be read while the file opens and its other frames stay readable (a damaged frame). The trailer
// and index layout are described in CNorvalySequenceFile.h. Throws when it cannot.
inline void DamageSequenceFrame(const CString& path, int index)
{
    QFile file(path.toQString());
    if (!file.open(QIODevice::ReadWrite) || file.size() < 24)
        throw std::runtime_error("no sequence file to damage");
    file.seek(file.size() - 24);
    const QByteArray trailer = file.read(24);
    const qint64 indexOffset = qFromLittleEndian<qint64>(trailer.constData());
    const quint32 count = qFromLittleEndian<quint32>(trailer.constData() + 8);
    if (index < 0 || quint32(index) >= count || !file.seek(indexOffset + qint64(index) * 24))
        throw std::runtime_error("no such frame to damage");
    const qint64 frameOffset = qFromLittleEndian<qint64>(file.read(8).constData());
    if (!file.seek(frameOffset) || file.write(QByteArray(16, '\xff')) != 16)
        throw std::runtime_error("the frame could not be damaged");
}

} // namespace tessaro::test
