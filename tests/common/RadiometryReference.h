#pragma once
// The radiometric camera model of the project's radiometry notes, written out independently of
// the image library, for tests that check computed temperatures against it: the default
// calibration (R1 21106.77, R2 0.012545258, B 1501, F 1, O -7340) and the object temperature of a
// measured signal.
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/PixelValue.h"

#include <cmath>
#include <limits>

namespace tessaro::test {

// Black-body signal of the default calibration at a temperature in kelvin.
inline double ReferenceSignal(double kelvin)
{
    return 21106.77 / (0.012545258 * (std::exp(1501.0 / kelvin) - 1.0)) + 7340.0;
}

// Object temperature (°C) of measured signal S with emissivity e, reflected temperature Tr (°C),
// transmission tau and atmosphere temperature Ta (°C); NoValue at or below the curve's limit.
inline double ReferenceTemperature(double signal, double e, double reflectedC, double tau = 1.0,
                                   double atmosphereC = 0.0)
{
    const double objectSignal = (signal / tau - (1 - e) * ReferenceSignal(reflectedC + 273.15) -
                                 (1 - tau) / tau * ReferenceSignal(atmosphereC + 273.15)) /
                                e;
    if (objectSignal - 7340.0 <= 0)
        return NoValue;
    return 1501.0 / std::log(21106.77 / (0.012545258 * (objectSignal - 7340.0)) + 1.0) - 273.15;
}

// A temperature as the pixel arrays hold it: rounded to a pixel value (32-bit float).
inline double AsStored(double value)
{
    return FromPixel(ToPixel(value));
}

// One step of the pixel arrays' floats at a value: the tolerance of a value that went through
// float arithmetic on the arrays (a correction computed from a stored value, then stored again).
inline double OneFloatStep(double value)
{
    return std::abs(value) * std::numeric_limits<PixelValue>::epsilon();
}

} // namespace tessaro::test
