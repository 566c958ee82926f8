#pragma once
// The program's own Python extension module "calv_util", through which automation scripts write
// to the event log and raise or clear an error indication:
//   WriteToSysLog(kind, text)  kind 0 information, 1 warning, 2 error, 3 and 4 the aggregated
//                              error with id 1024 (SystemLog::RepeatedError); the text is UTF-8
//   SysLogErrorState(flag)     non-zero sets event-log error-state bit 1024, zero clears it
// Both answer None; bad arguments (not an int and a str, a kind outside 0..4) raise an exception
// with the text "invalid arguments error".
//
// GetSysLogPythonExtensionModules is the module table the process-control mode passes when it
// creates the interpreter. The functions run on the interpreter's thread; the event log serialises
// its entries itself.
#include "platform/bridges/PythonInterpreter.h"

#include <cstdint>

namespace tessaro {

// The event-log error-state bit and the aggregated-error id that the module sets.
constexpr std::uint32_t SysLogPythonErrorBit = 1024;

// The null-terminated table with the one module "calv_util" (functions "WriteToSysLog" and
// "SysLogErrorState", in this order).
const PythonExtensionModule* GetSysLogPythonExtensionModules();

} // namespace tessaro
