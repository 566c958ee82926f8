/*
 * Stores a failure before replying, so callers without a bus context can still read it.
 */
#include "app/AutomationObject.h"

namespace tessaro {

bool AutomationObject::Fail(const char* name, const QString& message)
{
    m_lastError = {QString::fromLatin1(name), message};
    if (calledFromDBus())
        sendErrorReply(m_lastError.name, message);
    return false;
}

} // namespace tessaro
