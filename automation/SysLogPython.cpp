/*
 * Gives Python scripts two functions that write to the event log or switch one error-state bit in
 * it. The tables at the end carry the functions to the interpreter by name; each function parses
 * its own argument tuple and works on the shared SystemLog instance. Every rejected call leaves
 * through the same helper, so scripts see one exception type and text.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "automation/SysLogPython.h"

#include "app/SystemLog.h"
#include "platform/dravune/CDateTime.h"

namespace tessaro {

namespace {

constexpr const char* InvalidArguments = "invalid arguments error";

// A failed parse leaves Python's own error set: it is replaced by the module's one.
PyObject* RaiseInvalidArguments()
{
    PyErr_Clear();
    PyErr_SetString(PyExc_RuntimeError, InvalidArguments);
    return nullptr;
}

PyObject* WriteToSysLog(PyObject* /*self*/, PyObject* args)
{
    int kind = 0;
    const char* text = nullptr;
    // The cast lets one comparison reject both ends of the range: -1 becomes a huge unsigned value
    // and fails like 5 does. The range is tested only after parsing succeeded.
    if (!PyArg_ParseTuple(args, "is", &kind, &text) || static_cast<unsigned>(kind) > 4u)
        return RaiseInvalidArguments();
    // The program's texts are UTF-8 as Python's are: the text is logged as it is.
    const CString entry(text);
    const CDateTime now = CDateTime::GetUTCSystemTime();
    SystemLog& log = SystemLog::Instance();
    switch (kind) {
    case 0:
        log.Info(entry, now);
        break;
    case 1:
        log.Warning(entry, now);
        break;
    case 2:
        log.Error(entry, now);
        break;
    // Only 3 and 4 arrive here.
    default:
        log.RepeatedError(static_cast<int>(SysLogPythonErrorBit), entry, now);
        break;
    }
    Py_RETURN_NONE;
}

PyObject* SysLogErrorState(PyObject* /*self*/, PyObject* args)
{
    int flag = 0;
    if (!PyArg_ParseTuple(args, "i", &flag))
        return RaiseInvalidArguments();
    if (flag != 0)
        SystemLog::Instance().SetErrorState(SysLogPythonErrorBit);
    else
        SystemLog::Instance().ClearErrorState(SysLogPythonErrorBit);
    Py_RETURN_NONE;
}

const PythonExtensionFunction SysLogFunctions[] = {
    {"WriteToSysLog", WriteToSysLog},
    {"SysLogErrorState", SysLogErrorState},
    {nullptr, nullptr},
};

const PythonExtensionModule SysLogModules[] = {
    {"calv_util", SysLogFunctions},
    {nullptr, nullptr},
};

} // namespace

const PythonExtensionModule* GetSysLogPythonExtensionModules()
{
    return SysLogModules;
}

} // namespace tessaro
