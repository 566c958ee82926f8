#pragma once
// CachedThermoProbe: a snapshot of a bound probe. It answers every ThermoProbe operation as the
// probe did when copied: type, names, default code, supported codes, and the value of every code
// 0 to 30 that the probe answered (also codes it answers without listing them as supported, as a
// spot answers minimum, maximum and average with its value). It does not follow later changes.
#include "platform/zentaro/ThermoProbe.h"
#include "platform/zentaro/ThermoProbeTypes.h"

#include <array>
#include <optional>

namespace tessaro {

class CachedThermoProbe final : public ThermoProbe
{
public:
    // Asks the probe once for everything it answers.
    explicit CachedThermoProbe(const ThermoProbe& probe);

    int GetType() const override { return m_type; }
    CString GetName() const override { return m_name; }
    CString GetObjectName() const override { return m_objectName; }
    int GetDefaultMeasurement() const override { return m_defaultMeasurement; }
    bool IsMeasurementSupported(int code) const override;
    // The copied value; false and 0 for a code the probe did not answer.
    bool GetValue(int code, double& value) const override;

private:
    static constexpr int CodeCount = ThermoProbeMeasurementLast + 1;

    int m_type;
    CString m_name;
    CString m_objectName;
    int m_defaultMeasurement;
    std::array<bool, CodeCount> m_supported{};
    std::array<std::optional<double>, CodeCount> m_values{};
};

} // namespace tessaro
