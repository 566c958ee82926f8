/*
 * Ties the engine's Python object to the process's one interpreter, in both directions.
 */
#include "platform/bridges/EmbeddedPython.h"

#include "platform/dravune/AppConfig.h"

namespace tessaro {

PythonInterpreter* FindPythonInterpreter(const Python* python)
{
    const auto* embedded = dynamic_cast<const EmbeddedPython*>(python);
    return embedded ? &embedded->GetInterpreter() : nullptr;
}

CRefcountPtr<Python> CreateEmbeddedPython(const PythonExtensionModule* modules,
                                          PythonInterpreter::Output output)
{
    PythonInterpreter& interpreter = PythonInterpreter::Instance(modules);
    // The interpreter is shared, so the limit and output set here replace those of an earlier call
    // for everyone who uses it.
    interpreter.SetTimeLimitMs(
        AppConfig::GetInt("Python", "ScriptTimeLimitMs", PythonInterpreter::DefaultTimeLimitMs));
    interpreter.SetOutput(std::move(output));
    return CRefcountPtr<Python>(new EmbeddedPython(interpreter));
}

} // namespace tessaro
