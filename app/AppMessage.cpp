/*
 * Builds the exception for reading a bus message's data under another message's number.
 */
#include "app/AppMessage.h"

#include "platform/framework/Exceptions.h"

namespace tessaro {

void AppMessage::ThrowNotThisMessage(int expected) const
{
    throw CCustomException::Formatted("Bus message %d read as message %d", static_cast<int>(type), expected);
}

} // namespace tessaro
