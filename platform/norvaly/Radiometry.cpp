/*
 * Relates camera signal to object temperature in both directions through the calibrated Planck
 * curve. The curve functions work in kelvin and undo each other; the model adds the step from °C
 * and mixes in, or takes out, the reflected and atmosphere signals. A measured value without an
 * answer becomes NoValue and is passed on, while a surrounding temperature without a signal counts
 * as 0, so it cannot spoil a whole image.
 */
#include "platform/norvaly/Radiometry.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

bool CThermoCalibration::IsValid() const
{
    return std::isfinite(R1) && std::isfinite(R2) && std::isfinite(B) && std::isfinite(F) &&
           std::isfinite(O) && R1 > 0 && R2 > 0 && B > 0 && std::isfinite(RangeMin) &&
           std::isfinite(RangeMax) && RangeMin < RangeMax;
}

double CThermoCalibration::SignalFromKelvin(double kelvin) const
{
    if (IsNoValue(kelvin) || !(kelvin > 0))
        return NoValue;
    // With the default constants, 293.15 K gives exp(5.120) - 1 = 166.4, a denominator of 2.087
    // and a signal of about 17452. Near absolute zero the exponential overflows to infinity, which
    // the next check turns into NoValue.
    const double denominator = R2 * (std::exp(B / kelvin) - F);
    if (!(denominator > 0) || !std::isfinite(denominator))
        return NoValue;
    return R1 / denominator - O;
}

double CThermoCalibration::KelvinFromSignal(double signal) const
{
    if (IsNoValue(signal) || !std::isfinite(signal))
        return NoValue;
    // With the default O of -7340, signals up to 7340 leave nothing positive here and have no
    // temperature.
    const double shifted = signal + O;
    if (!(shifted > 0))
        return NoValue;
    const double logArgument = R1 / (R2 * shifted) + F;
    // The logarithm must be positive: at 1 the division by it would give infinity, below 1 a
    // negative temperature.
    if (!(logArgument > 1.0) || !std::isfinite(logArgument))
        return NoValue;
    const double kelvin = B / std::log(logArgument);
    return std::isfinite(kelvin) && kelvin > 0 ? kelvin : NoValue;
}

double AtmosphereTransmission(double distance, double humidity, double atmosphereC)
{
    if (!(distance > 0) || !std::isfinite(distance))
        return 1.0;
    constexpr double X = 1.9;
    constexpr double a1 = 0.006569;
    constexpr double a2 = 0.01262;
    constexpr double b1 = -0.002276;
    constexpr double b2 = -0.00667;
    const double rh = std::clamp(std::isfinite(humidity) ? humidity : 0.0, 0.0, 100.0);
    const double ta = std::clamp(std::isfinite(atmosphereC) ? atmosphereC : 20.0, -100.0, 100.0);
    const double h2o =
        (rh / 100.0) * std::exp(1.5587 + 0.06939 * ta - 0.00027816 * ta * ta + 0.00000068455 * ta * ta * ta);
    const double sd = std::sqrt(distance);
    const double sh = std::sqrt(h2o);
    // The two weights, 1.9 and -0.9, sum to 1, so the result tends to 1 as the distance shrinks.
    // The lower clamp keeps it usable as a divisor.
    const double tau = X * std::exp(-sd * (a1 + b1 * sh)) + (1 - X) * std::exp(-sd * (a2 + b2 * sh));
    return std::clamp(tau, 1e-6, 1.0);
}

RadiometricModel::RadiometricModel(const CThermoCalibration& calibration, double emissivity,
                                   double reflectedC, double atmosphereC, double transmission)
    : m_calibration(calibration), m_emissivity(std::clamp(emissivity, 1e-6, 1.0)),
      m_transmission(std::clamp(std::isfinite(transmission) ? transmission : 1.0, 1e-6, 1.0))
{
    m_reflectedSignal = ReflectedSignal(reflectedC);
    m_atmosphereSignal =
        m_transmission < 1.0 ? m_calibration.SignalFromKelvin(atmosphereC + KelvinOffset) : 0.0;
    if (IsNoValue(m_atmosphereSignal))
        m_atmosphereSignal = 0.0;
    // Already divided by the transmission, because Temperature divides the signal before
    // subtracting this: at 0.8 the factor is 0.2 / 0.8 = 0.25.
    m_atmosphereTerm = (1.0 - m_transmission) / m_transmission * m_atmosphereSignal;
}

double RadiometricModel::ReflectedSignal(double reflectedC) const
{
    const double signal = m_calibration.SignalFromKelvin(reflectedC + KelvinOffset);
    return IsNoValue(signal) ? 0.0 : signal;
}

double RadiometricModel::Temperature(double signal, double emissivity, double reflectedSignal) const
{
    if (IsNoValue(signal))
        return NoValue;
    const double e = std::clamp(emissivity, 1e-6, 1.0);
    // Solves the mix in Signal for the object's share. At transmission 1, emissivity 0.95 and
    // reflected signal 17000, a measured 19850 gives (19850 - 850) / 0.95 = 20000.
    const double objectSignal =
        (signal / m_transmission - (1.0 - e) * reflectedSignal - m_atmosphereTerm) / e;
    const double kelvin = m_calibration.KelvinFromSignal(objectSignal);
    return IsNoValue(kelvin) ? NoValue : kelvin - KelvinOffset;
}

double RadiometricModel::Signal(double temperatureC, double emissivity, double reflectedSignal) const
{
    if (IsNoValue(temperatureC))
        return NoValue;
    const double objectSignal = m_calibration.SignalFromKelvin(temperatureC + KelvinOffset);
    if (IsNoValue(objectSignal))
        return NoValue;
    const double e = std::clamp(emissivity, 1e-6, 1.0);
    return m_transmission * (e * objectSignal + (1.0 - e) * reflectedSignal) +
           (1.0 - m_transmission) * m_atmosphereSignal;
}

} // namespace tessaro
