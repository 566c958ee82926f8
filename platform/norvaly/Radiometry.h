#pragma once
// The radiometric camera model: a Planck-curve calibration (R1, R2, B, F, O) that maps a black
// body temperature to raw signal and back, the object-signal correction for emissivity, reflected
// temperature and atmosphere, and the atmosphere transmission of a path.
//
// Internal temperature unit of the image library: degrees Celsius. Functions whose names say
// "Kelvin" take or give kelvin; everything else in the library is in °C.
#include "platform/norvaly/NoValue.h"

namespace tessaro {

inline constexpr double KelvinOffset = 273.15;

// One camera calibration. The signal of a black body at T kelvin is
// P(T) = R1 / (R2 * (exp(B / T) - F)) - O.
struct CThermoCalibration
{
    double R1 = 21106.77;
    double R2 = 0.012545258;
    double B = 1501.0;
    double F = 1.0;
    double O = -7340.0;
    // Measuring range of the camera for this calibration, in °C.
    double RangeMin = -20.0;
    double RangeMax = 150.0;

    // True when the constants give a usable curve (finite, R1, R2, B positive).
    bool IsValid() const;
    // Signal of a black body at the temperature (kelvin).
    double SignalFromKelvin(double kelvin) const;
    // Black body temperature (kelvin) of a signal; NoValue at or below the curve's limit.
    double KelvinFromSignal(double signal) const;

    friend bool operator==(const CThermoCalibration&, const CThermoCalibration&) = default;
};

// Transmission of an atmosphere path of `distance` metres at `humidity` % relative humidity and
// `atmosphereC` °C; 1 for a path of zero length. The result lies in (0, 1].
double AtmosphereTransmission(double distance, double humidity, double atmosphereC);

// The correction of one image made ready for many pixels: the signals of the reflected and the
// atmosphere temperatures and the transmission are computed once.
class RadiometricModel
{
public:
    RadiometricModel(const CThermoCalibration& calibration, double emissivity, double reflectedC,
                     double atmosphereC, double transmission);

    // Object temperature (°C) of a measured signal; NoValue when it has none.
    double Temperature(double signal) const { return Temperature(signal, m_emissivity, m_reflectedSignal); }
    // The same with a pixel's own emissivity and reflected signal.
    double Temperature(double signal, double emissivity, double reflectedSignal) const;
    // Measured signal of an object at the temperature (°C); NoValue for NoValue.
    double Signal(double temperatureC) const { return Signal(temperatureC, m_emissivity, m_reflectedSignal); }
    double Signal(double temperatureC, double emissivity, double reflectedSignal) const;

    // Reflected signal for a reflected temperature in °C.
    double ReflectedSignal(double reflectedC) const;
    const CThermoCalibration& Calibration() const { return m_calibration; }

private:
    CThermoCalibration m_calibration;
    double m_emissivity;
    double m_transmission;
    double m_reflectedSignal;
    double m_atmosphereTerm; // (1 - tau) / tau * P(Ta)
    double m_atmosphereSignal;
};

} // namespace tessaro
