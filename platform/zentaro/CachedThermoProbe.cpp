/*
 * Copies a probe's answers once in the constructor and serves them afterwards without the probe.
 * Whether a code is supported and whether it has a value are stored apart, because the two may
 * differ.
 */
#include "platform/zentaro/CachedThermoProbe.h"

#include <cstddef>

namespace tessaro {

CachedThermoProbe::CachedThermoProbe(const ThermoProbe& probe)
    : m_type(probe.GetType()), m_name(probe.GetName()), m_objectName(probe.GetObjectName()),
      m_defaultMeasurement(probe.GetDefaultMeasurement())
{
    for (int code = 0; code < CodeCount; ++code) {
        const auto index = std::size_t(code);
        m_supported[index] = probe.IsMeasurementSupported(code);
        double value = 0.0;
        // A code the probe refuses leaves its optional empty, which tells it from a measured 0.
        if (probe.GetValue(code, value))
            m_values[index] = value;
    }
}

bool CachedThermoProbe::IsMeasurementSupported(int code) const
{
    return code >= 0 && code < CodeCount && m_supported[std::size_t(code)];
}

bool CachedThermoProbe::GetValue(int code, double& value) const
{
    // The range tests come first because they guard the array index; the output is set even on
    // failure, so the caller never keeps a stale number.
    if (code < 0 || code >= CodeCount || !m_values[std::size_t(code)]) {
        value = 0.0;
        return false;
    }
    value = *m_values[std::size_t(code)];
    return true;
}

} // namespace tessaro
