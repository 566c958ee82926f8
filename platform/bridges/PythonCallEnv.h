#pragma once
// PythonCallEnv: what a call or a script run on the interpreter is given, made without the
// interpreter lock (on the frame worker) and turned into a Python value only on the interpreter's
// thread. A called function receives the value as its one argument; a script sees it as the
// variable of that name. When the code has ended, OnFinished hands the call's result or the
// script's variables to whoever queued it (still on the interpreter's thread, under the lock).
//
// Owned by the queued work; the interpreter destroys it on its own thread after the run.
#include <functional>
#include <string>

struct _object;

namespace tessaro {

using PythonObject = ::_object; // PyObject, without Python.h in the header

class PythonCallEnv
{
public:
    // Under the interpreter lock: a new reference to the value, or null with a Python error set.
    using MakeValue = std::function<PythonObject*()>;
    // Under the interpreter lock, once the code has ended (or could not start): the function's
    // result or the script's variables (a dict), borrowed; null when the code raised an exception
    // or did not run.
    using Finished = std::function<void(PythonObject* resultOrVariables)>;

    PythonCallEnv(std::string variableName, MakeValue makeValue)
        : m_variableName(std::move(variableName)), m_makeValue(std::move(makeValue))
    {}
    virtual ~PythonCallEnv() = default;

    const std::string& GetVariableName() const { return m_variableName; }
    PythonObject* CreateValue() const { return m_makeValue ? m_makeValue() : nullptr; }
    void SetFinished(Finished finished) { m_finished = std::move(finished); }
    void OnFinished(PythonObject* resultOrVariables) const
    {
        if (m_finished)
            m_finished(resultOrVariables);
    }

private:
    std::string m_variableName;
    MakeValue m_makeValue;
    Finished m_finished;
};

} // namespace tessaro
