#include "corrections/CDewPointSentry.h"

#include "document/SequencePalScaleFrontEnd.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/CCorrectParameterSet.h"

namespace tessaro {

CDewPointSentry::CDewPointSentry(ThermoDoc& document, const CCorrectParameterSet& watched)
    : m_document(&document), m_watched(watched)
{}

void CDewPointSentry::OnDewPointChanged()
{
    if (m_document)
        ApplyDewPoint(*m_document, m_watched);
}

void CDewPointSentry::ApplyDewPoint(ThermoDoc& document, const CCorrectParameterSet& set)
{
    NorvalyPaletteDefinition& definition =
        document.GetSequencePalScaleFrontEnd().GetPalScale().GetPaletteDefinition();
    if (set.IsDewPointOn())
        definition.SetIsothermT(DewPointIsotherm, set.GetDewPoint());
    else
        definition.DeleteIsotherm(DewPointIsotherm);
}

} // namespace tessaro
