#include "platform/norvaly/ThermoRestorePoint.h"

#include "platform/norvaly/CThermo.h"

namespace tessaro {

void ThermoRestorePoint::Record(const CCorrectParameterSet& previous)
{
    if (!m_parameters)
        m_parameters = previous;
}

bool ThermoRestorePoint::Restore(CThermo& image) const
{
    if (!m_parameters)
        return false;
    m_parameters->UpdateTPO(image, nullptr);
    return true;
}

} // namespace tessaro
