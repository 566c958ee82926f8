/*
 * Supplies the interpreter tests with the Python module calv_test, whose one function doubles an
 * int; its tables end with a null entry.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "PythonTestSupport.h"

namespace tessaro::test {

namespace {

PyObject* Twice(PyObject*, PyObject* args)
{
    int value = 0;
    // The failed parse has already set the Python exception; null passes it on.
    if (!PyArg_ParseTuple(args, "i", &value))
        return nullptr;
    return PyLong_FromLong(2 * value);
}

const PythonExtensionFunction TestFunctions[] = {{"twice", Twice}, {nullptr, nullptr}};
const PythonExtensionModule TestModules[] = {{"calv_test", TestFunctions}, {nullptr, nullptr}};

} // namespace

const PythonExtensionModule* TestExtensionModules()
{
    return TestModules;
}

} // namespace tessaro::test
