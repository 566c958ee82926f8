#pragma once
// Small thermograms with known values for the display, histogram and scale tests.
#include "platform/norvaly/CThermo.h"

#include <functional>

namespace tessaro::test {

// A temperature image whose result array holds value(x, y).
inline CThermoPtr MakeValueThermo(int width, int height, const std::function<double(int, int)>& value)
{
    CThermoPtr thermo = CThermo::Create(width, height, CThermo::TypeTemperature);
    thermo->AllocTemps(true, true);
    double* result = thermo->GetResultArray();
    double* working = thermo->GetWorkingArray();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            result[y * width + x] = working[y * width + x] = value(x, y);
    return thermo;
}

// A horizontal gradient from 20 to 40 °C with a 3 x 3 hot spot of 80 °C centred at (cx, cy).
inline CThermoPtr MakeGradientWithHotSpot(int width, int height, int cx, int cy)
{
    return MakeValueThermo(width, height, [=](int x, int y) {
        if (std::abs(x - cx) <= 1 && std::abs(y - cy) <= 1)
            return 80.0;
        return 20.0 + 20.0 * x / (width - 1);
    });
}

} // namespace tessaro::test
