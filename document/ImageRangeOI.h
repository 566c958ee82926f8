#pragma once
// ImageRangeOI: the temperature range of interest of a thermal image document. It restricts the
// pixels every measured area takes (AnaObjectOwner::GetRangeOfInterest) and is shown in the
// document's palette as two isotherms: isotherm 2 at the low limit, isotherm 5 at the high limit.
// A document's range is made with the document by its extension (ThermoDocRangeOI); one made by
// the persistence factory ("pixel_mask_image_roi") belongs to no document and touches no palette.
// User-interface thread only for changes; pixel tests may run anywhere.
#include "filters/PixelMask.h"

namespace tessaro {

class ThermoDoc;

class ImageRangeOI : public IPersistentImpl<ImageRangeOI, PixelMaskRangeOI>
{
public:
    static constexpr const char* FactoryName = "pixel_mask_image_roi";
    static constexpr int LowIsotherm = 2;
    static constexpr int HighIsotherm = 5;

    ImageRangeOI() = default;
    explicit ImageRangeOI(ThermoDoc* document) : m_document(document) {}

    // Empties the range and removes its isotherms.
    void Reset();
    // Stores the range, shows it as isotherms and, with `notify`, has the document measure its
    // objects again.
    void SetRange(const CThermo* image, int limits, double low, double high, bool notify) override;
    // Takes over the bounds of another range and shows them as isotherms.
    void Assign(const PixelMaskRangeOI& other);
    // Shows the range, as it applies to the document's current image, as isotherms.
    void UpdateIsotherms();

protected:
    void AfterLoadImpl(IIStream& in) override;

private:
    void SetIsotherms(int limits, double low, double high);

    ThermoDoc* m_document = nullptr;
};

} // namespace tessaro
