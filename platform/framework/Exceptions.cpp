/*
 * Formats printf-style arguments into an exception's message; Formatted returns the exception and
 * leaves throwing to its caller.
 */
#include "platform/framework/Exceptions.h"

#include <cstdarg>

namespace tessaro {

CCustomException CCustomException::Formatted(const char* format, ...)
{
    CString message;
    va_list args;
    va_start(args, format);
    message.FormatV(format, args);
    va_end(args);
    return CCustomException(message);
}

} // namespace tessaro
