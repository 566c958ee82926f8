/*
 * Holds the first values recorded, then puts the offset back before the set, because UpdateTPO
 * recomputes the image.
 */
#include "platform/norvaly/ThermoRestorePoint.h"

#include "platform/norvaly/CThermo.h"

namespace tessaro {

void ThermoRestorePoint::Record(const CCorrectParameterSet& previous)
{
    if (!m_parameters)
        m_parameters = previous;
}

void ThermoRestorePoint::RecordRawValueOffset(double offset)
{
    if (!m_rawOffset)
        m_rawOffset = offset;
}

bool ThermoRestorePoint::Restore(CThermo& image) const
{
    if (m_rawOffset)
        image.SetRawValueOffset(*m_rawOffset);
    // An offset recorded alone has been put back by now, yet the result is false.
    if (!m_parameters)
        return false;
    m_parameters->UpdateTPO(image, nullptr);
    return true;
}

} // namespace tessaro
