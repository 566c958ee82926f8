#pragma once
// PalScaleFrontEndSingleThermo: a stand-alone front end over one thermogram (or none), e.g. the
// temperature-scale dialog while no document is bound, or a preview.
#include "platform/norvaly/PalScale.h"
#include "platform/norvaly/PalScaleFrontEnd.h"
#include "platform/norvaly/PalScaleHostSingleThermo.h"

namespace tessaro {

class PalScaleFrontEndSingleThermo : public PalScaleFrontEnd
{
public:
    explicit PalScaleFrontEndSingleThermo(CThermo* thermo = nullptr);
    ~PalScaleFrontEndSingleThermo() override;

    PalScale& GetPalScale() override { return m_scale; }
    PalScaleHostSingleThermo& GetHost() { return *m_host; }
    bool IsUserEditable() const override { return true; }
    bool IsSharedByImages() const override { return false; }

private:
    CRefcountPtr<PalScaleHostSingleThermo> m_host;
    PalScale m_scale;
};

} // namespace tessaro
