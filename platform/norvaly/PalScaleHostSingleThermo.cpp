/*
 * Answers range, unit and histogram requests from the current thermogram. Nothing is cached here,
 * so after a replacement the next request reads the new one.
 */
#include "platform/norvaly/PalScaleHostSingleThermo.h"

#include "platform/norvaly/CHistogram.h"
#include "platform/norvaly/PalScaleEventSink.h"
#include "platform/norvaly/ValueText.h"

namespace tessaro {

PalScaleHostSingleThermo::PalScaleHostSingleThermo(CThermo* thermo, CMutex* mutex)
    : m_thermo(thermo), m_mutex(mutex)
{}

void PalScaleHostSingleThermo::SetThermo(CThermo* thermo, const void* sender)
{
    m_thermo = thermo;
    // Comes after the replacement, so that listeners asking for the range get the new
    // thermogram's.
    NotifyScales(PalScaleEventSink::AllChanged, sender);
}

CString PalScaleHostSingleThermo::GetValueUnit() const
{
    return ValueUnit(m_thermo.Get());
}

bool PalScaleHostSingleThermo::GetRange(int rangeType, double& min, double& max)
{
    if (!m_thermo)
        return false;
    CLock2 lock(m_mutex);
    const bool temperatures = m_thermo->IsTemperatureSelected();
    // A preset request without a calibration range falls through to the values' range, as do all
    // other types.
    if (rangeType == RangePreset && m_thermo->GetRange(CThermo::RangeCalibration, min, max, temperatures))
        return true;
    if (!m_thermo->GetRange(CThermo::RangeValues, min, max, temperatures))
        return false;
    // Only automatic temperature ranges are widened; a preset request that fell back keeps its
    // exact limits.
    if (rangeType == RangeAutomatic && temperatures)
        KeepMinimumSpan(min, max);
    return true;
}

bool PalScaleHostSingleThermo::GetHistogram(CHistogram& histogram)
{
    if (!m_thermo)
        return false;
    CLock2 lock(m_mutex);
    CalculateHistogram(histogram, *m_thermo, HistogramModifiers{});
    return true;
}

} // namespace tessaro
