#pragma once
// TempUnitConv: the program-wide temperature-unit converter.
//
// The image library computes in one internal unit, degrees Celsius (see Radiometry.h). The
// converter relates it to kelvin (internal = offset + scale x kelvin, so callers that store
// kelvin or Celsius values convert with GetOffset and GetScale) and turns internal values into
// the display unit the user chose (°C, °F or K) with the chosen number of decimals.
// Unit and precision may be read from any thread; they are changed on the user-interface thread.
#include "platform/framework/CString.h"

#include <atomic>

namespace tessaro {

enum class TemperatureUnit : int
{
    Celsius = 0,
    Fahrenheit = 1,
    Kelvin = 2
};

class TempUnitConv
{
public:
    static constexpr int MinPrecision = 0;
    static constexpr int MaxPrecision = 6;
    static constexpr int DefaultPrecision = 1;

    // The global converter.
    static TempUnitConv& Instance();

    TempUnitConv() = default;
    TempUnitConv(TemperatureUnit unit, int precision);

    // internal = offset + scale x kelvin.
    static constexpr double GetOffset() { return -273.15; }
    static constexpr double GetScale() { return 1.0; }
    static double KelvinToInternal(double kelvin) { return GetOffset() + GetScale() * kelvin; }
    static double InternalToKelvin(double value) { return (value - GetOffset()) / GetScale(); }
    static double CelsiusToInternal(double celsius) { return KelvinToInternal(celsius + 273.15); }
    static double InternalToCelsius(double value) { return InternalToKelvin(value) - 273.15; }

    TemperatureUnit GetUnit() const { return static_cast<TemperatureUnit>(m_unit.load()); }
    void SetUnit(TemperatureUnit unit) { m_unit.store(static_cast<int>(unit)); }
    int GetPrecision() const { return m_precision.load(); }
    // Clamped to MinPrecision .. MaxPrecision.
    void SetPrecision(int precision);

    // The user's stored unit and precision (profile section "CONFIG", values "TemperatureUnit",
    // default 0 Celsius, and "TemperaturePrecision", default DefaultPrecision): LoadSettings puts
    // them into this converter (a stored value that is malformed or out of range keeps the default
    // and is reported once); RememberSettings stores them for the next start, leaving the units
    // this run shows unchanged. False when the profile cannot be saved or a value is out of range.
    void LoadSettings();
    bool RememberSettings(TemperatureUnit unit, int precision) const;
    static constexpr int UnitCount = 3;

    // An internal temperature in the display unit, and back.
    double ToDisplay(double value) const;
    double FromDisplay(double displayValue) const;
    // A temperature difference in the internal unit as a difference in the display unit.
    double DeltaToDisplay(double delta) const;
    double DeltaFromDisplay(double displayDelta) const;

    // The unit's symbol ("°C", "°F", "K") and name ("Celsius", "Fahrenheit", "Kelvin").
    static CString UnitSymbol(TemperatureUnit unit);
    static CString UnitName(TemperatureUnit unit);
    CString GetUnitSymbol() const { return UnitSymbol(GetUnit()); }

    // Text of an internal temperature in the display unit: `precision` decimals, or the
    // converter's precision when it is negative; with `withUnit` a blank and the symbol follow.
    CString Format(double value, int precision, bool withUnit) const;

private:
    std::atomic<int> m_unit{static_cast<int>(TemperatureUnit::Celsius)};
    std::atomic<int> m_precision{DefaultPrecision};
};

} // namespace tessaro
