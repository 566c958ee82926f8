/*
 * Answers value lookups for one frame at a time: SetActualValues replaces the whole current frame,
 * and the getters read from it or from the cache of earlier frames. Until its first call there are
 * no current values and the marker flag is unknown.
 */
#include "platform/zentaro/NorvalyMeasurementWithCacheThermoProbeValueSource.h"

#include "platform/norvaly/NoValue.h"
#include "platform/zentaro/ActionMeasurement.h"

namespace tessaro {

namespace {

std::optional<double> Defined(std::optional<double> value)
{
    return value && *value != ActionMeasurement::Undef && !IsNoValue(*value) ? value : std::nullopt;
}

} // namespace

NorvalyMeasurementWithCacheThermoProbeValueSource::NorvalyMeasurementWithCacheThermoProbeValueSource(
    CRefcountPtr<NorvalyAutomationCache> cache)
    : m_cache(std::move(cache))
{}

void NorvalyMeasurementWithCacheThermoProbeValueSource::SetActualValues(
    double time, const std::vector<NorvalyMeasurementValue>& values, bool marked)
{
    m_time = time;
    m_values = values;
    m_marked = marked;
}

std::optional<double> NorvalyMeasurementWithCacheThermoProbeValueSource::GetValue(const CString& source) const
{
    // The first entry with this source decides, even when its value turns out undefined.
    for (const NorvalyMeasurementValue& value : m_values)
        if (value.source == source)
            return Defined(value.value);
    return std::nullopt;
}

std::optional<double> NorvalyMeasurementWithCacheThermoProbeValueSource::GetPastValue(const CString& source,
                                                                                      double secondsAgo) const
{
    if (secondsAgo <= 0.0)
        return GetValue(source);
    if (!m_cache)
        return std::nullopt;
    // The shift counts back from the current frame's time: at 100 s, 5 s ago looks up 95 s.
    return Defined(m_cache->FindMeasurementValue(m_time - secondsAgo, source));
}

} // namespace tessaro
