/*
 * Checks the devices on offer against those needed and throws for the first one missing. A device
 * that is missing but not needed passes, so a set without device needs activates with an empty
 * ActionIO.
 */
#include "platform/zentaro/ActionIO.h"

#include "platform/framework/Exceptions.h"

namespace tessaro {

void CheckActionIO(const ActionIO& io, const ActionIONeeds& needs, const char* users)
{
    if (needs.daqPool && !io.daqPool)
        throw CCustomException::Formatted("%s read DAQ inputs, but no DAQ device is set up.", users);
    if (needs.panTilt && !io.panTilt)
        throw CCustomException::Formatted("%s use the pan-tilt device, but none is set up.", users);
    if (needs.python && !io.python)
        throw CCustomException::Formatted("%s run Python, but Python is not available.", users);
}

} // namespace tessaro
