#pragma once
// Thermograms made by the image-combination windows from computed values (a difference, a
// composed canvas). The values are stored as measured temperatures under the image's own
// correction, so that the picture shows them unchanged and a saved file reopens with exactly
// these temperatures.
#include "platform/norvaly/CThermo.h"

#include <vector>

namespace tessaro {

// A thermogram with `layout`'s metadata (calibration, correction, names, time, messages) holding
// `values` (width x height in row order, NoValue where a value is missing). The layout's pixel
// data, per-pixel information, parts and visual picture are not taken. Throws CCustomException for
// a size outside the image limits or a value count that does not match.
CThermoPtr MakeValuesThermo(const CThermo& layout, int width, int height, const std::vector<double>& values);

// The range of a palette-scale range type (PalScaleHost::RangeType) that one thermogram gives, in
// temperatures: preset the measuring range, automatic the values' range widened to the narrowest
// automatic span, values the values' range. False for a type the thermogram cannot give.
bool GetThermoScaleRange(const CThermo& thermo, int rangeType, double& min, double& max);

// Windows-style rounded multiply-divide (halves away from zero); -1 for a zero divisor.
int MulDiv(int number, int numerator, int denominator);

} // namespace tessaro
