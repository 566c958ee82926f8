/*
 * Applies a correction parameter set to a thermogram for the lifetime of an object; the destructor
 * puts back whatever the constructor recorded.
 */
#include "filters/CorrectParameterScope.h"

#include "platform/norvaly/CThermo.h"

#include <algorithm>

namespace tessaro {

CorrectParameterScope::CorrectParameterScope(CThermo& thermo, const CCorrectParameterSet& parameters,
                                             Arrays arrays)
    : m_thermo(thermo), m_arrays(arrays)
{
    // Recorded before the compatibility test, so Keep mode puts the offset back even when the set
    // itself was left alone.
    m_restore.RecordRawValueOffset(thermo.GetRawValueOffset());
    if (thermo.GetCorrectParameterSet().IsCompatible(parameters))
        return;
    if (arrays == Arrays::Recompute) {
        parameters.UpdateTPO(thermo, &m_restore);
        return;
    }
    m_restore.Record(thermo.GetCorrectParameterSet());
    CCorrectParameterSet applied = parameters;
    // A set asking for 1.0 is applied as 0.95 when the thermogram's maximum is 0.95.
    applied.SetEmissivity(std::min(parameters.GetEmissivity(), thermo.EmissivityMax()));
    thermo.SetCorrectParameterSet(applied);
}

CorrectParameterScope::~CorrectParameterScope()
{
    if (m_arrays == Arrays::Recompute) {
        m_restore.Restore(m_thermo);
        return;
    }
    if (const auto& offset = m_restore.GetRawValueOffset())
        m_thermo.SetRawValueOffset(*offset);
    if (const auto& parameters = m_restore.GetParameters())
        m_thermo.SetCorrectParameterSet(*parameters);
}

} // namespace tessaro
