#include "filters/CorrectParameterScope.h"

#include "platform/norvaly/CThermo.h"

namespace tessaro {

CorrectParameterScope::CorrectParameterScope(CThermo& thermo, const CCorrectParameterSet& parameters)
    : m_thermo(thermo)
{
    if (!thermo.GetCorrectParameterSet().IsCompatible(parameters))
        parameters.UpdateTPO(thermo, &m_restore);
}

CorrectParameterScope::~CorrectParameterScope()
{
    m_restore.Restore(m_thermo);
}

} // namespace tessaro
