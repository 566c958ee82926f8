/*
 * Reads the current mode before setting the new one, so nested scopes unwind to each outer mode.
 */
#include "analysis/GdiStylerModeScope.h"

#include "analysis/GraphicRepository.h"

namespace tessaro {

GdiStylerModeScope::GdiStylerModeScope(int mode) : m_savedMode(GetGdiStyler().GetMode())
{
    GetGdiStyler().SetMode(mode);
}

GdiStylerModeScope::~GdiStylerModeScope()
{
    GetGdiStyler().SetMode(m_savedMode);
}

} // namespace tessaro
