/*
 * Checks each switch for Install before the base class parses it; file names leave the flag alone.
 */
#include "app/CCalvetroCommandLineInfo.h"

namespace tessaro {

void CCalvetroCommandLineInfo::ParseParam(const char* param, bool isSwitch, bool isLast)
{
    if (isSwitch)
        m_bInstall = CString(param).CompareNoCase("Install") == 0 ? 1 : 0;
    CCommandLineInfo::ParseParam(param, isSwitch, isLast);
}

} // namespace tessaro
