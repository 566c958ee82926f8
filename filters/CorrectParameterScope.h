#pragma once
// CorrectParameterScope: makes a thermogram compute with a correction parameter set for the
// scope's lifetime and puts its previous set back at the end. A thermogram that already computes
// with an equal set is left untouched (its arrays, filtered values included, are not recomputed).
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/ThermoRestorePoint.h"

namespace tessaro {

class CThermo;

class CorrectParameterScope
{
public:
    CorrectParameterScope(CThermo& thermo, const CCorrectParameterSet& parameters);
    ~CorrectParameterScope();
    CorrectParameterScope(const CorrectParameterScope&) = delete;
    CorrectParameterScope& operator=(const CorrectParameterScope&) = delete;

    // True when the scope changed the thermogram's parameters.
    bool IsApplied() const { return !m_restore.IsEmpty(); }

private:
    CThermo& m_thermo;
    ThermoRestorePoint m_restore;
};

} // namespace tessaro
