#pragma once
// NorvalyMeasurementWithCacheThermoProbeValueSource: the value source of a processed frame: the
// values its measurement set measured (SetActualValues) and, for time shifts, the history of
// earlier frames in a NorvalyAutomationCache (none: no past values). ActionMeasurement::Undef
// and the image library's NoValue (a probe over no-value pixels) count as no value.
#include "platform/dravune/RefCount.h"
#include "platform/norvaly/NorvalyAutomationCache.h"
#include "platform/zentaro/ThermoProbeValueSource.h"

#include <vector>

namespace tessaro {

class NorvalyMeasurementWithCacheThermoProbeValueSource final : public ThermoProbeValueSource
{
public:
    explicit NorvalyMeasurementWithCacheThermoProbeValueSource(CRefcountPtr<NorvalyAutomationCache> cache);

    // The current frame: its time in seconds, its measured values and its marker flag.
    void SetActualValues(double time, const std::vector<NorvalyMeasurementValue>& values, bool marked);

    std::optional<double> GetValue(const CString& source) const override;
    std::optional<double> GetPastValue(const CString& source, double secondsAgo) const override;
    std::optional<bool> IsMarked() const override { return m_marked; }

private:
    CRefcountPtr<NorvalyAutomationCache> m_cache;
    double m_time = 0.0;
    std::vector<NorvalyMeasurementValue> m_values;
    std::optional<bool> m_marked;
};

} // namespace tessaro
