/*
 * Holds three independent helpers: one builds a thermogram from computed values, one reads the
 * range a palette scale asks for, and one does rounded integer scaling.
 */
#include "modes/ModeImageFiles.h"

#include "platform/framework/Exceptions.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/PalScaleHost.h"

#include <cmath>
#include <limits>

namespace tessaro {

CThermoPtr MakeValuesThermo(const CThermo& layout, int width, int height, const std::vector<double>& values)
{
    // The 64-bit product keeps the comparison free of int overflow. An exact match is needed
    // because the copy loop below is bounded by the value count, not by the image size.
    if (width < 1 || height < 1 || values.size() != std::size_t(qint64(width) * height))
        throw CCustomException(CCustomException::Formatted("Image size %d x %d is empty", width, height));
    CThermoPtr thermo = layout.Clone(false, false);
    thermo->SetImageType(CThermo::TypeTemperature);
    thermo->Resize(width, height); // checks the limits; allocates zeroed source temperatures
    // With equal source and correction parameters, the values stand as already corrected
    // temperatures.
    thermo->SetSourceParameters(thermo->GetCorrectParameterSet());
    thermo->SetRawValueOffset(0.0);
    thermo->SetParts({});
    thermo->SetVisualImage(nullptr);
    thermo->FreePixelsInfo();
    // Fetched only after Resize, which allocates the array. Missing values are stored as NaN, the
    // others are narrowed to float.
    float* source = thermo->SourceTemperatures();
    for (std::size_t index = 0; index < values.size(); ++index)
        source[index] =
            IsNoValue(values[index]) ? std::numeric_limits<float>::quiet_NaN() : float(values[index]);
    thermo->SelectTemperature(true);
    return thermo;
}

bool GetThermoScaleRange(const CThermo& thermo, int rangeType, double& min, double& max)
{
    switch (rangeType) {
    case PalScaleHost::RangePreset:
        return thermo.GetRange(CThermo::RangeCalibration, min, max, true);
    case PalScaleHost::RangeAutomatic:
        if (!thermo.GetRange(CThermo::RangeValues, min, max, true))
            return false;
        // The minimum span is meant for temperatures, so with another selection the plain value
        // range is returned.
        if (thermo.IsTemperatureSelected())
            PalScaleHost::KeepMinimumSpan(min, max);
        return true;
    case PalScaleHost::RangeValues:
        return thermo.GetRange(CThermo::RangeValues, min, max, true);
    default:
        return false;
    }
}

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    // Floating point lets the product exceed int: 100000 * 100000 / 100000 still gives 100000.
    // Halves round outwards, so 5 * 1 / 2 gives 3 and -5 * 1 / 2 gives -3.
    const long double exact = static_cast<long double>(number) * numerator / denominator;
    return static_cast<int>(std::llround(exact));
}

} // namespace tessaro
