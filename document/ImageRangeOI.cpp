/*
 * Keeps a temperature range and two palette isotherms in step. Setting, assigning, resetting and
 * loading the range each end in SetIsotherms(), which does nothing without a document.
 */
#include "document/ImageRangeOI.h"

#include "analysis/ObjectsUpdateArea.h"
#include "document/SequencePalScaleFrontEnd.h"
#include "document/ThermoDoc.h"

namespace tessaro {

namespace {
const IPersistentImpl<ImageRangeOI, PixelMaskRangeOI>::Factory s_factory(ImageRangeOI::FactoryName);
} // namespace

void ImageRangeOI::Reset()
{
    Clear();
    UpdateIsotherms();
}

void ImageRangeOI::SetRange(const CThermo* image, int limits, double low, double high, bool notify)
{
    PixelMaskRangeOI::SetRange(image, limits, low, high, notify);
    // Takes the limit bits as the base call above stored them, not the argument, so the palette
    // follows the range that was kept.
    SetIsotherms(m_limits, low, high);
    if (notify && m_document) {
        ObjectsUpdateArea area;
        area.full = true;
        m_document->UpdateObjects(area, {});
    }
}

void ImageRangeOI::Assign(const PixelMaskRangeOI& other)
{
    PixelMaskRangeOI::operator=(other);
    UpdateIsotherms();
    // Comes last, so that whoever is told of the change finds the palette already matching the
    // range.
    FireChanged(false);
}

void ImageRangeOI::UpdateIsotherms()
{
    if (!m_document)
        return;
    // The inverted pair describes an empty range until GetRange() fills it in; the returned bits
    // decide which isotherms exist.
    double low = 0.0;
    double high = -1.0;
    const int limits = GetRange(m_document->GetThermo(), low, high);
    SetIsotherms(limits, low, high);
}

void ImageRangeOI::AfterLoadImpl(IIStream& in)
{
    PixelMaskRangeOI::AfterLoadImpl(in);
    UpdateIsotherms();
}

void ImageRangeOI::SetIsotherms(int limits, double low, double high)
{
    if (!m_document)
        return;
    NorvalyPaletteDefinition& palette =
        m_document->GetSequencePalScaleFrontEnd().GetPalScale().GetPaletteDefinition();
    // With LimitLow alone, isotherm 2 is set at `low` and isotherm 5 is deleted, so a dropped
    // limit leaves no stale line.
    if (limits & LimitLow)
        palette.SetIsothermT(LowIsotherm, low, this);
    else
        palette.DeleteIsotherm(LowIsotherm, this);
    if (limits & LimitHigh)
        palette.SetIsothermT(HighIsotherm, high, this);
    else
        palette.DeleteIsotherm(HighIsotherm, this);
}

} // namespace tessaro
