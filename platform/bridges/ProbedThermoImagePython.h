#pragma once
// The Python view of a probed image (ProbedThermoImage): what Python actions and conditions hand
// to user code. Methods of the Python class (GetProbedThermoImagePythonClassName):
//   width(), height()           the image's size in pixels (0 without an image)
//   temperature(x, y)           the pixel's value (°C for a temperature image); None outside or
//                               where it has none
//   value(name[, code])         a probe's value by its full internal name ("Sp1", "point:...");
//                               the probe's default measurement when no code is given; None when
//                               there is no such probe or value
//   measurements(name)          the codes the probe answers (a list), None for no probe
//   probe_count(type)           the number of probes of the type (e_ThermoProbeType)
// The Python object keeps a counted reference to the probed image; only the interpreter's thread
// uses it.
#include "platform/bridges/PythonCallEnv.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

#include <memory>

namespace tessaro {

class ProbedThermoImage;

// The name of the Python class ("ProbedThermoImage"), UTF-8.
const char* GetProbedThermoImagePythonClassName();

// An environment that hands the probed image to user code as the variable (or argument) of that
// name; made on any thread without the interpreter lock.
std::unique_ptr<PythonCallEnv>
CreateProbedThermoImagePythonCallEnv(const CRefcountPtr<ProbedThermoImage>& image, const char* variableName);

} // namespace tessaro
