#pragma once
// PalScaleHostSingleThermo: the palette-scale host over one thermogram (a picture's own host).
// Preset range: the thermogram's calibration range; automatic and values ranges: the minimum and
// maximum of its current values, the automatic range of temperatures widened to at least
// MinimumAutomaticSpan. A range type the thermogram cannot give falls back to its values' range. With a mutex
// given, the thermogram is read under it.
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/PalScaleHost.h"

namespace tessaro {

class PalScaleHostSingleThermo : public PalScaleHost
{
public:
    explicit PalScaleHostSingleThermo(CThermo* thermo = nullptr, CMutex* mutex = nullptr);

    // Replaces the thermogram (null: none) and tells the scales that everything changed.
    void SetThermo(CThermo* thermo, const void* sender = nullptr);
    CThermo* GetThermo() const { return m_thermo.Get(); }

    CMutex* GetCriticalSection() const override { return m_mutex; }
    bool HasImage() const override { return m_thermo != nullptr; }
    CString GetValueUnit() const override;
    bool GetRange(int rangeType, double& min, double& max) override;
    bool GetHistogram(CHistogram& histogram) override;

private:
    CThermoPtr m_thermo;
    CMutex* m_mutex; // not owned; guards the thermogram's data when another thread writes it
};

} // namespace tessaro
