#pragma once
// CDynamicEAByTemperature: the adaptive per-pixel emissivity: each pixel's emissivity follows from
// its own temperature (computed with emissivity 1) through the image library's adaptive model
// (CDynamicEmissivity). It gives no background temperature and covers the border of objects.
// Stored as the model's own persistent record inside the emissivity filter's block.
#include "filters/IDynamicEA.h"
#include "platform/norvaly/CDynamicEmissivity.h"

namespace tessaro {

class CDynamicEAByTemperature final : public IDynamicEA
{
public:
    CDynamicEAByTemperature();

    CDynamicEmissivity* GetModel() const { return m_model.Get(); }

    void GetName(CString& name) const override;
    bool HasEmissivity() const override { return bool(m_model); }
    bool HasBackground() const override { return false; }
    bool CoversBorder() const override { return true; }
    void Reset(bool emissivity, bool background) override;

    int BeginWalk() const override { return 0; }
    bool IsEnd(int, const CThermo&, const QPoint&) const override { return false; }
    void NextPixel(int&) const override {}
    void GetValues(int state, const CThermo& image, int x, int y, double& emissivity,
                   double& background) const override;

    void Save(IOStream& out) const override;
    bool Load(IIStream& in, const CString& key) override;

private:
    CDynamicEmissivityPtr m_model;
};

} // namespace tessaro
