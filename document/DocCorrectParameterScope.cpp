/*
 * Chooses the correction parameters for a thermogram and hands them to the base scope in the
 * initialiser list, so the choice is settled before the scope changes anything.
 */
#include "document/DocCorrectParameterScope.h"

#include "document/ThermoDoc.h"
#include "filters/AnaFilter.h"
#include "filters/AnaFilterList.h"
#include "platform/norvaly/CThermo.h"

namespace tessaro {

DocCorrectParameterScope::DocCorrectParameterScope(CThermo& thermo, ThermoDoc& document)
    : CorrectParameterScope(thermo, GetDocumentParameters(document, thermo))
{}

// Returns a reference into the filter's set or, in the fallback, one obtained from `thermo`, so
// the result must not outlive its source.
const CCorrectParameterSet& DocCorrectParameterScope::GetDocumentParameters(ThermoDoc& document,
                                                                            const CThermo& thermo)
{
    if (const AnaFilter* emissivity = document.GetFilters().GetEmissivityFilter())
        if (const CCorrectParameterSet* parameters = emissivity->GetCorrectParameterSet())
            return *parameters;
    return thermo.GetCorrectParameterSet();
}

} // namespace tessaro
