#pragma once
// DocCorrectParameterScope: makes a thermogram compute with the document's correction parameters
// (those of the document's image emissivity filter) for the scope's lifetime and puts the
// thermogram's own parameters back at the end, also when the scope is left by an exception.
// Used where values must be read as the document shows them (palette ranges, saving, reports).
// Threads: user-interface thread only.
#include "filters/CorrectParameterScope.h"

namespace tessaro {

class CCorrectParameterSet;
class CThermo;
class ThermoDoc;

class DocCorrectParameterScope : public CorrectParameterScope
{
public:
    DocCorrectParameterScope(CThermo& thermo, ThermoDoc& document);

    // The correction parameters the document applies to its images: the parameter set of its
    // image emissivity filter. Without such a set the thermogram's own parameters are the
    // document's (so a scope over such a document leaves the thermogram untouched).
    static const CCorrectParameterSet& GetDocumentParameters(ThermoDoc& document, const CThermo& thermo);
};

} // namespace tessaro
