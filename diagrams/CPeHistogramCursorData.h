#pragma once
// CPeHistogramCursorData: the settings of the temperature-band cursor of an area's histogram
// diagram, attached to the area object ("histogram_cursor") so that they travel with it through
// the analysis collection: the two limits (temperatures), the bins they fall into, and whether
// the cursor is shown. User-interface thread only.
#include "analysis/AnaObject.h"
#include "platform/dravune/IPersistentImpl.h"

namespace tessaro {

class CPeHistogramCursorData : public IPersistentImpl<CPeHistogramCursorData, AnaObjectAttachment>
{
public:
    static constexpr const char* FactoryName = "histogram_cursor";

    // Limits in the image library's internal temperature unit; a lower limit not below the upper
    // one counts as unset.
    double TLo = 0.0;
    double THi = -1.0;
    bool show = true;
    int lo = 0;
    int hi = -1;

    // The object's settings; with `create`, attached with the defaults when it has none. Null for
    // a null object.
    static CPeHistogramCursorData* Get(AnaObject* object, bool create);

protected:
    void SaveImpl(IOStream& out) const override;
    void BeforeLoadImpl(IIStream& in) override;
    bool LoadImpl(IIStream& in, const CString& key) override;
};

} // namespace tessaro
