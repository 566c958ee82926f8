#pragma once
// CDewPointSentry keeps the palette's dew-point isotherm (isotherm 6 of the document's palette
// scale) in step with the dew-point entry of a correction-parameter set: switched on, the
// isotherm sits at the dew-point temperature; switched off, it is removed. Whoever changes the
// watched set's dew point calls OnDewPointChanged (the correction dialog does so at once, so the
// palette follows before OK). The isotherm as it was when the sentry was made can be put back
// (the correction dialog's Cancel does).
// User-interface thread only.
#include "platform/norvaly/NorvalyPaletteDefinition.h"

#include <QPointer>

#include <optional>

namespace tessaro {

class CCorrectParameterSet;
class ThermoDoc;

class CDewPointSentry
{
public:
    static constexpr int DewPointIsotherm = 6;

    // The set must outlive the sentry. Remembers the palette's dew-point isotherm as it is now.
    CDewPointSentry(ThermoDoc& document, const CCorrectParameterSet& watched);

    // Puts the watched set's dew point into the palette.
    void OnDewPointChanged();
    // Puts the dew-point isotherm back as it was when the sentry was made.
    void RestoreIsotherm();
    // Puts a set's dew point into the document's palette.
    static void ApplyDewPoint(ThermoDoc& document, const CCorrectParameterSet& set);

private:
    static NorvalyPaletteDefinition& PaletteOf(ThermoDoc& document);

    QPointer<ThermoDoc> m_document;
    const CCorrectParameterSet& m_watched;
    std::optional<NorvalyPaletteDefinition::Isotherm> m_before; // none: there was no isotherm
};

} // namespace tessaro
