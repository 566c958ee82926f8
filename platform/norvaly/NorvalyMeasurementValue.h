#pragma once
// One measured value of a frame: its measurement source (the text that names what was measured,
// for a thermal probe the probe's name and the measurement, see ThermoProbeMeasurementId of the
// real-time library) and the value.
#include "platform/framework/CString.h"

namespace tessaro {

struct NorvalyMeasurementValue
{
    CString source{};
    double value = 0.0;

    friend bool operator==(const NorvalyMeasurementValue&, const NorvalyMeasurementValue&) = default;
};

} // namespace tessaro
