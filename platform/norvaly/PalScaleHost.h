#pragma once
// PalScaleHost: what a palette scale needs to know of the images behind it: whether there are
// any, their value range of a range type, their value unit, a histogram, and the custom range
// the user set. Hosts are reference counted; a scale holds its host. Several scales may share a
// host; the host tells them (NotifyScales) when its images changed.
//
// Range types: 0 preset (the camera's measuring range), 1 automatic (the current values), 2 the
// current values' full range, 3 custom (the limits given by SetCustomRange).
// Threads: hosts are used on the user-interface thread. A host over an image that another thread
// writes returns that image's mutex from GetCriticalSection and holds it while it reads.
#include "platform/dravune/Lock.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

#include <vector>

namespace tessaro {

class CHistogram;
class PalScale;

class PalScaleHost : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    enum RangeType : int
    {
        RangePreset = 0,
        RangeAutomatic = 1,
        RangeValues = 2,
        RangeCustom = 3
    };
    // The narrowest automatic range, in kelvin (the same width in °C): a nearly uniform picture
    // is shown over this span centred on its values, so that noise of a count or two is not
    // stretched over the whole palette. About ten times the noise of a typical thermal camera.
    static constexpr double MinimumAutomaticSpan = 0.5;
    // Widens [min, max] about its centre to at least `span`; a wider range is left alone.
    static void KeepMinimumSpan(double& min, double& max, double span = MinimumAutomaticSpan);

    PalScaleHost(const PalScaleHost&) = delete;
    PalScaleHost& operator=(const PalScaleHost&) = delete;

    // The mutex that guards the images behind the host, or null.
    virtual CMutex* GetCriticalSection() const { return nullptr; }
    // True when the host can answer at all (every host here can).
    virtual bool IsUsable() const { return true; }
    // True when there is at least one image behind the host.
    virtual bool HasImage() const = 0;
    // True when the images are parts of a composed image whose display is computed per part.
    virtual bool IsComposite() const { return false; }
    // Conversions between the images' values and the values the scale shows (identity here).
    virtual double ToScaleValue(double value) const { return value; }
    virtual double FromScaleValue(double value) const { return value; }
    // Unit text of the values.
    virtual CString GetValueUnit() const = 0;
    // The range of a range type (not RangeCustom); false when no range can be found.
    virtual bool GetRange(int rangeType, double& min, double& max) = 0;
    // A histogram of the images' values; false when the host gives none.
    virtual bool GetHistogram(CHistogram& histogram);
    // The custom range; it counts as set only while min < max.
    virtual void SetCustomRange(double min, double max);
    virtual bool GetCustomRange(double& min, double& max) const;

    // Tells every scale over this host that its images changed (PalScaleEventSink flags).
    void NotifyScales(unsigned flags, const void* sender);

protected:
    PalScaleHost() = default;
    ~PalScaleHost() override;

private:
    friend class PalScale;
    void Attach(PalScale* scale);
    void Detach(PalScale* scale);

    double m_customMin = 0.0;
    double m_customMax = -1.0;
    std::vector<PalScale*> m_scales; // not owned; each scale detaches itself when destroyed
};

} // namespace tessaro
