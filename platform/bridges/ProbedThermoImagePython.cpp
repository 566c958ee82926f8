/*
 * Presents a probed image to Python as an object with read-only methods. The environment made at
 * the end keeps the image and creates the Python object only when the interpreter asks for the
 * value. Each method reaches the image through ImageOf and turns what it finds into a Python
 * number, list or None. A null return means that a Python error is set, while None means that
 * there is nothing to tell.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "platform/bridges/ProbedThermoImagePython.h"

#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NoValue.h"
#include "platform/zentaro/ProbedThermoImage.h"
#include "platform/zentaro/ThermoProbe.h"

#include <vector>

namespace tessaro {

namespace {

// The Python header has to come first: it lets a pointer to this struct serve as a PyObject
// pointer and be cast back.
struct ImageObject
{
    PyObject_HEAD ProbedThermoImage* image; // counted reference
};

ProbedThermoImage* ImageOf(PyObject* self)
{
    return reinterpret_cast<ImageObject*>(self)->image;
}

// None stands both for a value that could not be had and for the marker of a pixel or probe
// without one.
PyObject* ValueOrNone(bool known, double value)
{
    if (!known || IsNoValue(value))
        Py_RETURN_NONE;
    return PyFloat_FromDouble(value);
}

void Dealloc(PyObject* self)
{
    if (ProbedThermoImage* image = ImageOf(self))
        image->Release();
    // Read before the object is freed, because its memory may not be touched afterwards.
    PyTypeObject* type = Py_TYPE(self);
    type->tp_free(self);
    Py_DECREF(type); // heap types are held by their instances
}

PyObject* Width(PyObject* self, PyObject*)
{
    const CThermo* thermo = ImageOf(self)->GetThermo();
    return PyLong_FromLong(thermo ? thermo->GetWidth() : 0);
}

PyObject* Height(PyObject* self, PyObject*)
{
    const CThermo* thermo = ImageOf(self)->GetThermo();
    return PyLong_FromLong(thermo ? thermo->GetHeight() : 0);
}

PyObject* Temperature(PyObject* self, PyObject* args)
{
    int x = 0;
    int y = 0;
    if (!PyArg_ParseTuple(args, "ii", &x, &y))
        return nullptr;
    const CThermo* thermo = ImageOf(self)->GetThermo();
    // The position is checked before the pixel is read. For a width of 320, x = 319 is the last
    // column inside, and x = 320 or -1 gives None.
    const bool inside = thermo && x >= 0 && y >= 0 && x < thermo->GetWidth() && y < thermo->GetHeight();
    return ValueOrNone(inside, inside ? thermo->D(x, y) : 0.0);
}

PyObject* Value(PyObject* self, PyObject* args)
{
    const char* name = nullptr;
    PyObject* codeArgument = Py_None;
    // The name is required and the code optional; passing None as the code has the same effect as
    // leaving it out.
    if (!PyArg_ParseTuple(args, "s|O", &name, &codeArgument))
        return nullptr;
    const ThermoProbe* probe = ImageOf(self)->FindProbe(CString(name));
    if (!probe)
        Py_RETURN_NONE;
    int code = probe->GetDefaultMeasurement();
    if (codeArgument != Py_None) {
        code = static_cast<int>(PyLong_AsLong(codeArgument));
        // PyLong_AsLong returns -1 for a failure and for a true -1, so only the error indicator
        // tells them apart.
        if (PyErr_Occurred())
            return nullptr;
    }
    double value = 0.0;
    // The probe is asked for a value only if it supports the measurement; otherwise the answer is
    // None, not an error.
    const bool known = probe->IsMeasurementSupported(code) && probe->GetValue(code, value);
    return ValueOrNone(known, value);
}

PyObject* Measurements(PyObject* self, PyObject* args)
{
    const char* name = nullptr;
    if (!PyArg_ParseTuple(args, "s", &name))
        return nullptr;
    std::vector<int> codes;
    if (!ImageOf(self)->GetProbeMeasurements(CString(name), codes))
        Py_RETURN_NONE;
    PyObject* list = PyList_New(static_cast<Py_ssize_t>(codes.size()));
    // PyList_SET_ITEM takes over the reference to each new number, so none is released here. If
    // the list could not be made, the loop is skipped and null is returned with the error set.
    for (std::size_t i = 0; list && i < codes.size(); ++i)
        PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), PyLong_FromLong(codes[i]));
    return list;
}

PyObject* ProbeCount(PyObject* self, PyObject* args)
{
    int type = 0;
    if (!PyArg_ParseTuple(args, "i", &type))
        return nullptr;
    return PyLong_FromLong(ImageOf(self)->GetProbeCount(type));
}

PyMethodDef Methods[] = {
    {"width", Width, METH_NOARGS, "The image width in pixels."},
    {"height", Height, METH_NOARGS, "The image height in pixels."},
    {"temperature", Temperature, METH_VARARGS, "temperature(x, y): the pixel's value, or None."},
    {"value", Value, METH_VARARGS, "value(name[, code]): a probe's value, or None."},
    {"measurements", Measurements, METH_VARARGS, "measurements(name): the probe's codes, or None."},
    {"probe_count", ProbeCount, METH_VARARGS, "probe_count(type): the number of probes of the type."},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot Slots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(Dealloc)},
    {Py_tp_methods, Methods},
    {Py_tp_doc, const_cast<char*>("A thermal image with its measurement probes.")},
    {0, nullptr},
};

PyType_Spec Spec = {"calvetro.ProbedThermoImage", sizeof(ImageObject), 0, Py_TPFLAGS_DEFAULT, Slots};

// The class, made on first use under the interpreter lock and kept for the process.
PyTypeObject* ImageType()
{
    static PyObject* type = PyType_FromSpec(&Spec);
    return reinterpret_cast<PyTypeObject*>(type);
}

} // namespace

const char* GetProbedThermoImagePythonClassName()
{
    return "ProbedThermoImage";
}

// Touches no Python function itself; the calls inside the lambda wait until the interpreter's
// thread holds the lock. The captured pointer keeps the image alive until then.
std::unique_ptr<PythonCallEnv>
CreateProbedThermoImagePythonCallEnv(const CRefcountPtr<ProbedThermoImage>& image, const char* variableName)
{
    CRefcountPtr<ProbedThermoImage> kept = image;
    return std::make_unique<PythonCallEnv>(variableName, [kept]() -> PythonObject* {
        if (!kept) {
            PyErr_SetString(PyExc_ValueError, "no probed image");
            return nullptr;
        }
        PyTypeObject* type = ImageType();
        if (!type)
            return nullptr;
        // Allocating an instance of a heap type also takes a reference to the type, which Dealloc
        // gives back.
        PyObject* object = type->tp_alloc(type, 0);
        if (!object)
            return nullptr;
        ProbedThermoImage* raw = kept.Get();
        // The object has its own count on the image, released in Dealloc, so a script may keep the
        // object after the environment is gone.
        raw->AddRef();
        reinterpret_cast<ImageObject*>(object)->image = raw;
        return object;
    });
}

} // namespace tessaro
