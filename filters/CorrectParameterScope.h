#pragma once
// CorrectParameterScope: makes a thermogram compute with a correction parameter set for the
// scope's lifetime and puts its previous set and raw-value offset back at the end (also when the
// scope is left by an exception). A thermogram that already computes with an equal set keeps its
// set untouched.
//
// Two ways of applying the set:
//   Arrays::Recompute - the thermogram's allocated working and result arrays are recomputed
//                       with the set, and again with the previous set at the end (readers of the
//                       arrays: palette ranges, saving, reports);
//   Arrays::Keep      - only the parameters change; the arrays keep what earlier filters wrote
//                       (filter runs, which compute the pixels they are asked for themselves).
// Threads: the scope changes only the thermogram it was given, on the caller's thread.
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/ThermoRestorePoint.h"

namespace tessaro {

class CThermo;

class CorrectParameterScope
{
public:
    enum class Arrays
    {
        Recompute,
        Keep,
    };

    CorrectParameterScope(CThermo& thermo, const CCorrectParameterSet& parameters,
                          Arrays arrays = Arrays::Recompute);
    ~CorrectParameterScope();
    CorrectParameterScope(const CorrectParameterScope&) = delete;
    CorrectParameterScope& operator=(const CorrectParameterScope&) = delete;

    // True when the scope changed the thermogram's parameters.
    bool IsApplied() const { return !m_restore.IsEmpty(); }

private:
    CThermo& m_thermo;
    Arrays m_arrays;
    ThermoRestorePoint m_restore;
};

} // namespace tessaro
