/*
 * Makes its own host, builds the scale on it and listens to that scale until destroyed.
 */
#include "platform/norvaly/PalScaleFrontEndSingleThermo.h"

namespace tessaro {

PalScaleFrontEndSingleThermo::PalScaleFrontEndSingleThermo(CThermo* thermo)
    : m_host(new PalScaleHostSingleThermo(thermo)), m_scale(m_host)
{
    m_scale.AddSink(*this);
}

PalScaleFrontEndSingleThermo::~PalScaleFrontEndSingleThermo()
{
    m_scale.RemoveSink(*this);
}

} // namespace tessaro
