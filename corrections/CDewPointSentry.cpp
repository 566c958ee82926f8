/*
 * Mirrors a parameter set's dew point into the document's palette and can undo that. The
 * constructor takes a snapshot of the isotherm, so it must run before the first change; later
 * calls read the watched set afresh through a reference.
 */
#include "corrections/CDewPointSentry.h"

#include "document/SequencePalScaleFrontEnd.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/CCorrectParameterSet.h"

namespace tessaro {

CDewPointSentry::CDewPointSentry(ThermoDoc& document, const CCorrectParameterSet& watched)
    : m_document(&document), m_watched(watched)
{
    NorvalyPaletteDefinition::Isotherm isotherm;
    if (PaletteOf(document).GetIsotherm(DewPointIsotherm, isotherm))
        m_before = isotherm;
}

NorvalyPaletteDefinition& CDewPointSentry::PaletteOf(ThermoDoc& document)
{
    return document.GetSequencePalScaleFrontEnd().GetPalScale().GetPaletteDefinition();
}

void CDewPointSentry::OnDewPointChanged()
{
    // The guarded pointer turns null when the document is destroyed, and the call then does
    // nothing.
    if (m_document)
        ApplyDewPoint(*m_document, m_watched);
}

void CDewPointSentry::RestoreIsotherm()
{
    if (!m_document)
        return;
    // An isotherm that was absent at the start is deleted; otherwise its earlier temperature is
    // set again.
    NorvalyPaletteDefinition& definition = PaletteOf(*m_document);
    // The dew-point isotherm is always drawn in its standard colour.
    if (m_before)
        definition.SetIsothermT(DewPointIsotherm, m_before->value);
    else
        definition.DeleteIsotherm(DewPointIsotherm);
}

void CDewPointSentry::ApplyDewPoint(ThermoDoc& document, const CCorrectParameterSet& set)
{
    NorvalyPaletteDefinition& definition = PaletteOf(document);
    if (set.IsDewPointOn())
        definition.SetIsothermT(DewPointIsotherm, set.GetDewPoint());
    else
        definition.DeleteIsotherm(DewPointIsotherm);
}

} // namespace tessaro
