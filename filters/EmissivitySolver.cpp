#include "filters/EmissivitySolver.h"

#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/TempUnitConv.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

// The pixel's temperature (°C) computed with the emissivity and the image's other parameters (its
// per-pixel information, if any, plays no part in a trial).
double TemperatureWith(const CThermo& image, int x, int y, double emissivity)
{
    return image.TemperatureAt(x, y, std::clamp(emissivity, 0.001, 1.0), image.GetAmbient());
}

double Kelvin(double temperature)
{
    return IsNoValue(temperature) ? NoValue : TempUnitConv::InternalToKelvin(temperature);
}

bool IsUsableKelvin(double kelvin)
{
    return !IsNoValue(kelvin) && std::isfinite(kelvin) && kelvin > 0.0 && kelvin < 100000.0;
}

} // namespace

double SolveEmissivityForTemperature(EmissivitySolveData& data, int x, int y)
{
    CThermo& image = *data.image;
    const double e0 = image.GetEmissivity();
    const double target = data.target;
    const double targetKelvin = Kelvin(target);
    const double emax = data.emissivityMax;
    // Below the ambient temperature a lower emissivity gives a lower temperature, above it a
    // higher one.
    const double sign = image.GetAmbient() > target ? 1.0 : -1.0;

    double lo = 0.05;
    for (; lo < 1.0; lo += 0.05) {
        if (IsUsableKelvin(Kelvin(TemperatureWith(image, x, y, lo))))
            break;
    }
    double hi = emax;

    double m = (lo + hi) * 0.5;
    double t = NoValue;
    for (int step = 0; step < 20; ++step) {
        m = (lo + hi) * 0.5;
        t = TemperatureWith(image, x, y, m);
        if (IsNoValue(t))
            lo = m; // no temperature: the emissivity is too low for this signal
        else if (std::abs(t - target) < 0.005)
            break;
        else if (sign * target > sign * t)
            lo = m;
        else
            hi = m;
    }

    const double tKelvin = Kelvin(t);
    if (!IsNoValue(tKelvin) && targetKelvin >= 0.0 && tKelvin >= 0.0 &&
        std::abs(t - target) / std::max(targetKelvin, tKelvin) <= 0.01)
        return m;
    ++data.failures;
    if (m > emax)
        return emax;
    if (m < 0.01)
        return e0;
    return m;
}

} // namespace tessaro
