#pragma once
// EmbeddedPython: the engine's Python (platform/zentaro/Python.h) over the program's embedded
// interpreter (PythonInterpreter). The process-control mode makes one when something in a session
// needs Python (CreateEmbeddedPython); Python actions and conditions reach the interpreter's
// compile and call functions through GetInterpreter (FindPythonInterpreter).
//
// Reference counted; any thread.
#include "platform/bridges/PythonInterpreter.h"
#include "platform/zentaro/Python.h"

namespace tessaro {

class EmbeddedPython final : public Python
{
public:
    explicit EmbeddedPython(PythonInterpreter& interpreter) : m_interpreter(interpreter) {}

    bool RunAsync(const QByteArray& utf8Script) override { return m_interpreter.QueueScript(utf8Script); }
    bool WaitAsyncOperationsOver(int milliseconds) override { return m_interpreter.WaitIdle(milliseconds); }
    bool InterruptAsyncOperations() override { return m_interpreter.InterruptRunning(); }

    PythonInterpreter& GetInterpreter() const { return m_interpreter; }

private:
    PythonInterpreter& m_interpreter;
};

// The interpreter behind an engine Python object; null for none or another implementation.
PythonInterpreter* FindPythonInterpreter(const Python* python);

// The program's Python: the process's interpreter (made on first use with the extension modules
// given), its time limit from the per-instance setting "Python"/"ScriptTimeLimitMs" (default
// 10000), its output sent to `output`.
CRefcountPtr<Python> CreateEmbeddedPython(const PythonExtensionModule* modules,
                                          PythonInterpreter::Output output);

} // namespace tessaro
