#pragma once
// Radiometric TIFF through libtiff: reads one-sample float32 temperature TIFFs (°C) and 16-bit
// unsigned TIFFs as radiometric cameras write them (linear kelvin counts); writes float32
// temperature TIFFs.
//
// The float TIFFs written here say in their description which correction parameters (emissivity,
// reflected ambient temperature, correction mode, transmission, distance, humidity, atmosphere
// temperature) the temperatures were computed with:
//     Calvetro temperatures in degrees Celsius
//     correction: emissivity=0.93 ambient=20 correction_mode=0 transmission=1 distance=0 ...
// Reading such a file gives the image those parameters as both its current and its source
// parameters: they are shown, and the temperatures are not corrected a second time.
//
// A 16-bit TIFF carries no calibration of ours: its counts are kelvin at a fixed step, 0.01 K or
// 0.04 K per count (count 0 is no value). The step is chosen from the median of the non-zero
// counts: 0.01 K when that median read at 0.01 K is at least 173.15 K (-100 °C), else 0.04 K.
// The step used is kept in the image's metadata ("linear_kelvin_scale", "0.04 K per count").
#include "platform/norvaly/CThermo.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

class QIODevice;

namespace tessaro {

class ThermoTiff
{
public:
    // True when the bytes start like a TIFF file.
    static bool IsTiff(const QByteArray& head);
    // Throws CFormatException for files it cannot read (tiled, several samples, other depths,
    // sizes outside the image limits, damaged data).
    static CThermoPtr Read(const QByteArray& bytes);
    // The same from an open, readable and seekable device (a file is read as libtiff needs it,
    // never held whole in memory).
    static CThermoPtr Read(QIODevice& device);
    // The image's temperatures (current parameters) as a float32 TIFF; NoValue pixels become NaN.
    static QByteArray Write(const CThermo& image);

    static constexpr double KelvinPerCountFine = 0.01;
    static constexpr double KelvinPerCountCoarse = 0.04;
    static constexpr double LowestPlausibleKelvin = 173.15;
    // The kelvin step of 16-bit counts (rule in the file comment).
    static double ChooseKelvinPerCount(const std::uint16_t* counts, std::size_t count);
};

} // namespace tessaro
