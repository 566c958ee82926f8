/*
 * Runs the program's Python code on one thread that owns the embedded interpreter. Callers put
 * work into a queue; ThreadMain takes one piece at a time, and RunWork makes its value, runs the
 * code and hands the outcome to the environment. A second thread, WatchMain, raises an exception
 * in code that exceeds its time limit. The mutex guards the queue and the state of the running
 * piece, and m_changed announces changes to them. Where a thread needs both locks, it takes the
 * interpreter lock before the mutex.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "platform/bridges/PythonInterpreter.h"

#include "platform/bridges/PythonScripts.h"

#include <QFileInfo>

namespace tessaro {

namespace {

// The one interpreter, for the C functions Python calls back (set before any code runs).
PythonInterpreter* g_interpreter = nullptr;

// How often the time-limit exception is raised again while the code goes on after the limit.
constexpr auto RaiseAgainInterval = std::chrono::milliseconds(200);

// A new reference to the UTF-8 text of an object's str(); empty when it has none.
QByteArray ToUtf8(PyObject* object)
{
    if (!object)
        return {};
    // The object's own str() may raise; the error is dropped, since this text serves reports only.
    PyObject* text = PyObject_Str(object);
    if (!text) {
        PyErr_Clear();
        return {};
    }
    Py_ssize_t length = 0;
    const char* data = PyUnicode_AsUTF8AndSize(text, &length);
    // Copied with its length before the text object is released, because the characters belong to
    // that object.
    QByteArray result = data ? QByteArray(data, length) : QByteArray();
    if (!data)
        PyErr_Clear();
    Py_DECREF(text);
    return result;
}

// The method tables and definitions of the extension modules: they must outlive the interpreter,
// which lives until the process ends.
struct ExtensionModuleDefs
{
    // Python keeps pointers to these tables, and a deque leaves its elements in place when more
    // are added at the end.
    std::deque<std::vector<PyMethodDef>> methods;
    std::deque<PyModuleDef> modules;
};

ExtensionModuleDefs& ModuleDefs()
{
    static ExtensionModuleDefs defs;
    return defs;
}

bool AddModule(const char* name, std::vector<PyMethodDef> methods)
{
    // An all-null entry marks the end of the table for Python.
    methods.push_back(PyMethodDef{nullptr, nullptr, 0, nullptr});
    ExtensionModuleDefs& defs = ModuleDefs();
    defs.methods.push_back(std::move(methods));
    defs.modules.push_back(PyModuleDef{PyModuleDef_HEAD_INIT, name, nullptr, -1, defs.methods.back().data(),
                                       nullptr, nullptr, nullptr, nullptr});
    PyObject* module = PyModule_Create(&defs.modules.back());
    if (!module)
        return false;
    // Entered among the loaded modules, so a plain import statement finds it without a file. The
    // dictionary holds its own reference, and the one from the creation is released.
    const int added = PyDict_SetItemString(PyImport_GetModuleDict(), name, module);
    Py_DECREF(module);
    return added == 0;
}

// Sends what the code prints to the interpreter's output.
const char* const OutputSetup = R"(
import sys
import _calvetro_output
class _CalvetroWriter:
    def __init__(self, stream):
        self._stream = stream
    def write(self, text):
        _calvetro_output.write(self._stream, str(text))
        return len(text)
    def flush(self):
        pass
    def isatty(self):
        return False
sys.stdout = _CalvetroWriter(0)
sys.stderr = _CalvetroWriter(1)
del _CalvetroWriter
)";

// A new set of variables for a script: the builtins, "__name__" and the value under its name.
PyObject* FreshVariables(const char* name, PyObject* value)
{
    // Each script run with an environment gets a dictionary of its own, so names set by one run do
    // not show up in the next. The name "__main__" lets the usual main block of a script run. Null
    // is returned if an entry could not be set.
    PyObject* variables = PyDict_New();
    if (!variables)
        return nullptr;
    PyObject* mainName = PyUnicode_FromString("__main__");
    const bool filled = mainName &&
                        PyDict_SetItemString(variables, "__builtins__", PyEval_GetBuiltins()) == 0 &&
                        PyDict_SetItemString(variables, "__name__", mainName) == 0 &&
                        (!value || !name || PyDict_SetItemString(variables, name, value) == 0);
    Py_XDECREF(mainName);
    if (!filled)
        Py_CLEAR(variables);
    return variables;
}

} // namespace

// ---- Work ------------------------------------------------------------------------------------

struct PythonInterpreter::Work
{
    // Call looks up a function in a script file, Run evaluates code compiled earlier, and RunText
    // compiles its text on the interpreter's thread just before running it.
    enum Kind
    {
        Call,
        Run,
        RunText,
    };
    Kind kind = Call;
    CString function;   // Call
    PythonCodePtr code; // Run
    QByteArray text;    // RunText
    std::unique_ptr<PythonCallEnv> env;
    CString label; // the function name or the script's first line, for reports
};

// The last owner may let go on a thread without the interpreter lock, where a Python reference
// must not be dropped, so the object is handed to the interpreter's thread.
PythonCode::~PythonCode()
{
    if (m_code && g_interpreter)
        g_interpreter->DiscardLater(m_code);
}

PythonObject* PythonInterpreterWrite(PythonObject*, PythonObject* args)
{
    int stream = 0;
    const char* text = nullptr;
    Py_ssize_t length = 0;
    // The length is read as a Py_ssize_t because PY_SSIZE_T_CLEAN is defined before Python.h; the
    // type of the variable has to match.
    if (!PyArg_ParseTuple(args, "is#", &stream, &text, &length))
        return nullptr;
    if (g_interpreter)
        g_interpreter->WriteText(stream, text, static_cast<std::size_t>(length));
    Py_RETURN_NONE;
}

// ---- Interpreter -------------------------------------------------------------------------------

PythonInterpreter& PythonInterpreter::Instance(const PythonExtensionModule* modules)
{
    // Made once and deliberately never destroyed: the interpreter is never finalised, and its
    // threads live until the process ends.
    static PythonInterpreter* const interpreter = new PythonInterpreter(modules);
    // The modules count on the first call only; later calls return the same interpreter whatever
    // they pass.
    return *interpreter;
}

PythonInterpreter::PythonInterpreter(const PythonExtensionModule* modules)
{
    g_interpreter = this;
    std::unique_lock lock(m_mutex);
    m_thread = std::thread([this, modules] { ThreadMain(modules); });
    // Waits until the thread has set up Python, so callers get an interpreter that is ready and
    // the watch starts with the thread id and the exception class in place.
    m_changed.wait(lock, [this] { return m_ready; });
    m_watch = std::thread([this] { WatchMain(); });
}

void PythonInterpreter::SetOutput(Output output)
{
    const std::scoped_lock lock(m_mutex);
    m_output = std::move(output);
}

void PythonInterpreter::SetTimeLimitMs(int milliseconds)
{
    const std::scoped_lock lock(m_mutex);
    // At least 1 ms. A new limit counts from the next piece of work, as the deadline is fixed when
    // a piece is taken.
    m_timeLimitMs = std::max(1, milliseconds);
}

int PythonInterpreter::GetTimeLimitMs() const
{
    const std::scoped_lock lock(m_mutex);
    return m_timeLimitMs;
}

void PythonInterpreter::SetScriptsFolder(const QString& folder)
{
    const std::scoped_lock lock(m_mutex);
    m_scriptsFolder = folder;
}

QString PythonInterpreter::GetScriptsFolder() const
{
    const std::scoped_lock lock(m_mutex);
    return m_scriptsFolder.isEmpty() ? GetPythonScriptsFolder() : m_scriptsFolder;
}

void PythonInterpreter::Emit(int kind, const CString& text) const
{
    Output output;
    {
        // The output is copied and then called without the mutex, so it may itself use the locking
        // methods of this class.
        const std::scoped_lock lock(m_mutex);
        output = m_output;
    }
    if (output)
        output(kind, text);
}

// Sets up Python, then alternates between waiting without the interpreter lock and running one
// piece of work with it.
void PythonInterpreter::ThreadMain(const PythonExtensionModule* modules)
{
    PyConfig config;
    PyConfig_InitPythonConfig(&config);
    config.install_signal_handlers = 0; // the program keeps its own signal handling
    config.parse_argv = 0;
    const PyStatus status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status))
        Py_ExitStatusException(status); // the program cannot go on without its interpreter

    // Has to exist before OutputSetup runs, which imports it.
    AddModule("_calvetro_output", {PyMethodDef{"write", PythonInterpreterWrite, METH_VARARGS, nullptr}});
    // The tables end at an entry without a name. Names and function pointers are stored as they
    // are, so the strings must live as long as the interpreter.
    for (const PythonExtensionModule* module = modules; module && module->name; ++module) {
        std::vector<PyMethodDef> methods;
        for (const PythonExtensionFunction* f = module->functions; f && f->name; ++f)
            methods.push_back(PyMethodDef{f->name, f->function, METH_VARARGS, nullptr});
        // A module that cannot be added is left out and the start goes on; the error is cleared so
        // that it does not disturb later Python calls.
        if (!AddModule(module->name, std::move(methods)))
            PyErr_Clear();
    }
    if (PyRun_SimpleString(OutputSetup) != 0)
        PyErr_Clear();
    // Derived from BaseException, so an "except Exception" in user code does not swallow the stop.
    m_timeLimitError =
        PyErr_NewException("calvetro.TimeLimitExceeded", PyExc_BaseException, nullptr); // kept forever
    m_threadId = PyThread_get_thread_ident();
    // Initialising leaves this thread with the interpreter lock; it is released here, or Compile
    // and the watch would wait for it without end.
    PyThreadState* state = PyEval_SaveThread();
    {
        const std::scoped_lock lock(m_mutex);
        m_ready = true;
    }
    m_changed.notify_all();

    for (;;) {
        std::unique_ptr<Work> work;
        {
            std::unique_lock lock(m_mutex);
            // Discarded objects wake the thread too, so they are released even when no script
            // follows; the work is then null.
            m_changed.wait(lock, [this] { return !m_queue.empty() || !m_discarded.empty(); });
            if (!m_queue.empty()) {
                work = std::move(m_queue.front());
                m_queue.pop_front();
                m_running = true;
                // A new number for each piece lets the watch tell it from the next one; 0 means
                // that nothing is running.
                m_runningSerial = ++m_workSerial;
                // Time spent in the queue does not count. The limit covers everything from here
                // on, including making the value and loading a module.
                m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timeLimitMs);
                m_runningLabel = work->label;
            }
        }
        m_changed.notify_all(); // the watch starts timing
        PyEval_RestoreThread(state);
        DropDiscarded();
        const bool ran = work != nullptr;
        if (ran) {
            RunWork(*work);
            // Brings out a last printed line that has no line break before the work counts as
            // finished.
            FlushText();
            // The environment is destroyed here, on this thread and under the interpreter lock.
            // Compiled code whose last owner was this work lands in the discard list, which the
            // next call empties.
            work.reset();
            DropDiscarded();
        }
        state = PyEval_SaveThread();
        if (ran) {
            const std::scoped_lock lock(m_mutex);
            // Cleared last, after the lock is released and the work destroyed, so a caller of
            // WaitIdle finds the callback done.
            m_runningSerial = 0;
            m_running = false;
        }
        m_changed.notify_all();
    }
}

// Sleeps until a piece starts, then until it ends or its deadline passes, and in the latter case
// raises the exception until the piece is over.
void PythonInterpreter::WatchMain()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_runningSerial != 0; });
        const std::uint64_t serial = m_runningSerial;
        // True when the piece ended in time. At the deadline the serial is still the same, the
        // wait gives false and the stop begins.
        if (m_changed.wait_until(lock, m_deadline, [&] { return m_runningSerial != serial; }))
            continue;
        // Counted once per piece, however many times the exception has to be raised.
        ++m_overruns;
        const CString label = m_runningLabel;
        const int limit = m_timeLimitMs;
        // Emit locks the mutex itself, so it must be free here.
        lock.unlock();
        CString text;
        text.Format("Python code ran longer than its time limit of %d ms and is being stopped: %s", limit,
                    label.GetString());
        Emit(OutputOverrun, text);
        lock.lock();
        while (m_runningSerial == serial) {
            // The interpreter's thread locks the mutex while it holds the interpreter lock; asking
            // for that lock with the mutex held could leave both threads waiting for each other.
            lock.unlock();
            const PyGILState_STATE gil = PyGILState_Ensure();
            {
                // Raised only while that work's code runs: never into the next piece of work.
                const std::scoped_lock check(m_mutex);
                // The second check is needed because the piece may have ended while this thread
                // waited for the interpreter lock. Outside user code m_inCode is false, so the
                // exception does not hit the reporting or the callbacks.
                if (m_inCode && m_runningSerial == serial)
                    PyThreadState_SetAsyncExc(m_threadId, m_timeLimitError);
            }
            PyGILState_Release(gil);
            lock.lock();
            // One raise may not be enough: the code can catch the exception, and a long call into
            // C code sees it only after returning to Python.
            m_changed.wait_for(lock, RaiseAgainInterval, [&] { return m_runningSerial != serial; });
        }
    }
}

// Runs one piece under the interpreter lock. With an environment, OnFinished is called on each way
// out, since the owner may be waiting for it to start the next run.
void PythonInterpreter::RunWork(Work& work)
{
    PyObject* value = nullptr;
    if (work.env) {
        value = work.env->CreateValue();
        if (!value) {
            ReportPythonError(work.label);
            work.env->OnFinished(nullptr);
            return;
        }
    }
    PyObject* callable = nullptr;
    PyObject* variables = nullptr;
    PyObject* code = nullptr;
    switch (work.kind) {
    case Work::Call:
        // A failure has been reported by LoadFunction already and leaves null, so the call is
        // skipped.
        callable = LoadFunction(work.function);
        break;
    case Work::Run:
        variables = FreshVariables(work.env ? work.env->GetVariableName().c_str() : nullptr, value);
        code = work.code ? work.code->Get() : nullptr;
        // Takes a reference of its own to match the release at the end, which all kinds of work
        // share.
        Py_XINCREF(code);
        break;
    case Work::RunText:
        // The compiler takes a C string and would see only the part before the NUL.
        if (work.text.contains('\0')) {
            Emit(OutputError, CString("A Python script holds a NUL character: ") + work.label);
            break;
        }
        // A syntax error gives null with the error set, and the report below brings it out;
        // "<script>" is the file name shown in it.
        code = Py_CompileString(work.text.constData(), "<script>", Py_file_input);
        if (work.env) {
            variables = FreshVariables(work.env->GetVariableName().c_str(), value);
        } else {
            // A script without an environment runs in the shared __main__ module, so x = 1 in one
            // such script can be read by the next. The dictionary is borrowed and needs a
            // reference for the release below.
            variables = PyModule_GetDict(PyImport_AddModule("__main__"));
            Py_XINCREF(variables);
        }
        break;
    }

    PyObject* result = nullptr;
    const bool ready = work.kind == Work::Call ? callable != nullptr : (code && variables);
    if (ready) {
        {
            const std::scoped_lock lock(m_mutex);
            // Opens the span in which the watch and InterruptRunning may raise the exception.
            m_inCode = true;
        }
        if (work.kind == Work::Call)
            result = value ? PyObject_CallOneArg(callable, value) : PyObject_CallNoArgs(callable);
        else
            result = PyEval_EvalCode(code, variables, variables);
        {
            const std::scoped_lock lock(m_mutex);
            m_inCode = false;
        }
        PyThreadState_SetAsyncExc(m_threadId, nullptr); // a limit raised too late is dropped
    }
    if (!result && PyErr_Occurred())
        ReportPythonError(work.label);
    if (work.env) {
        // For a script the result only tells that the code ran to its end; the callback gets the
        // variables instead. Both are borrowed, so a callback that keeps one must take its own
        // reference.
        work.env->OnFinished(result ? (work.kind == Work::Call ? result : variables) : nullptr);
        // An error left by the callback is reported here and does not carry over into the next
        // piece.
        if (PyErr_Occurred())
            ReportPythonError(work.label);
    }
    Py_XDECREF(result);
    Py_XDECREF(callable);
    Py_XDECREF(variables);
    Py_XDECREF(code);
    Py_XDECREF(value);
}

// Takes the pending Python error and sends its traceback to the output; does nothing when none is
// set.
void PythonInterpreter::ReportPythonError(const CString& context)
{
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    // Fetching clears the error indicator, so the Python calls below start without a pending
    // error, and hands over references that are released at the end.
    PyErr_Fetch(&type, &value, &traceback);
    if (!type)
        return;
    // The value may still be missing or be a bare argument; this makes it a real exception object,
    // to which the traceback can be attached.
    PyErr_NormalizeException(&type, &value, &traceback);
    if (traceback && value)
        PyException_SetTraceback(value, traceback);
    QByteArray text;
    if (PyObject* module = PyImport_ImportModule("traceback")) {
        if (PyObject* lines = PyObject_CallMethod(module, "format_exception", "OOO", type,
                                                  value ? value : Py_None, traceback ? traceback : Py_None)) {
            PyObject* empty = PyUnicode_FromString("");
            PyObject* joined = empty ? PyUnicode_Join(empty, lines) : nullptr;
            text = ToUtf8(joined);
            Py_XDECREF(joined);
            Py_XDECREF(empty);
            Py_DECREF(lines);
        }
        Py_DECREF(module);
    }
    PyErr_Clear();
    // If formatting the traceback failed, the exception's own text is used, or that of its type
    // when there is no value.
    if (text.isEmpty())
        text = ToUtf8(value ? value : type);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    Emit(OutputError, CString("Python error in ") + context + ":\n" + CString(text.trimmed().toStdString()));
}

// Returns a new reference to the function, which the caller releases, or null after reporting why.
// Modules are cached by path and loaded again when the file has changed.
PythonObject* PythonInterpreter::LoadFunction(const CString& functionName)
{
    CString message;
    const QString path = ResolvePythonFunctionModule(functionName, GetScriptsFolder(), message);
    if (path.isEmpty()) {
        Emit(OutputError, message);
        return nullptr;
    }
    CString moduleName;
    CString function;
    ParsePythonFunctionName(functionName, moduleName, function);

    const QFileInfo info(path);
    // A file of 1200 bytes changed at 5000 ms gets the stamp "1200:5000"; a different size or time
    // makes a new stamp, so an edited script takes effect at the next call.
    const QByteArray stamp =
        QByteArray::number(info.size()) + ':' + QByteArray::number(info.lastModified().toMSecsSinceEpoch());
    LoadedModule& loaded = m_modules[path];
    if (!loaded.module || loaded.stamp != stamp) {
        // The old module goes before the new one is tried, so a broken edit gives an error instead
        // of running the former code.
        Py_CLEAR(loaded.module);
        // Loaded from that file alone, never from the import path: `origin` describes the module
        // as coming from the file, and its loader runs the file.
        PyObject* util = PyImport_ImportModule("importlib.util");
        // The prefix sets the module's name apart: a script module "roi" is called
        // "calvetro_scripts.roi".
        PyObject* origin = util ? PyObject_CallMethod(util, "spec_from_file_location", "ss",
                                                      (CString("calvetro_scripts.") + moduleName).GetString(),
                                                      QFile::encodeName(path).constData())
                                : nullptr;
        // The spec is None, without an error, when Python has no loader for that kind of file.
        PyObject* module = origin && origin != Py_None
                               ? PyObject_CallMethod(util, "module_from_spec", "O", origin)
                               : nullptr;
        PyObject* loader = module ? PyObject_GetAttrString(origin, "loader") : nullptr;
        PyObject* done = nullptr;
        if (loader) {
            {
                const std::scoped_lock lock(m_mutex);
                m_inCode = true; // the module's own code runs here, under the same time limit
            }
            done = PyObject_CallMethod(loader, "exec_module", "O", module);
            {
                const std::scoped_lock lock(m_mutex);
                m_inCode = false;
            }
            // Drops an exception that was raised but not yet delivered when the module's code
            // ended, so it cannot strike in later code.
            PyThreadState_SetAsyncExc(m_threadId, nullptr);
        }
        if (done) {
            // The cache takes over the reference; the variable is set to null so that the release
            // below leaves it alone.
            loaded.module = module;
            loaded.stamp = stamp;
            module = nullptr;
        }
        Py_XDECREF(done);
        Py_XDECREF(loader);
        Py_XDECREF(module);
        Py_XDECREF(origin);
        Py_XDECREF(util);
        if (!loaded.module) {
            // The None case above sets no error, so one is made for the report.
            if (!PyErr_Occurred())
                PyErr_SetString(PyExc_ImportError, "the module file could not be loaded");
            ReportPythonError(functionName);
            // The lookup by path created an entry, which is removed again while it holds no
            // module.
            m_modules.erase(path);
            return nullptr;
        }
    }
    PyObject* callable = PyObject_GetAttrString(loaded.module, function.GetString());
    if (callable && !PyCallable_Check(callable)) {
        // Released before the error is set, since releasing an object can run other Python code.
        Py_CLEAR(callable);
        PyErr_Format(PyExc_TypeError, "%s is not callable", functionName.GetString());
    }
    if (!callable)
        ReportPythonError(functionName);
    return callable;
}

void PythonInterpreter::WriteText(int stream, const char* text, std::size_t length)
{
    // Stream 1 has a buffer of its own and all other numbers share the first, so partial lines of
    // the two do not mix.
    QByteArray& pending = m_pending[stream == 1 ? 1 : 0];
    pending.append(text, static_cast<qsizetype>(length));
    qsizetype end = 0;
    // Whole lines go out and the rest waits. After "ab" and then "c\nd", the line "abc" is sent
    // and "d" stays until more text comes or FlushText runs.
    while ((end = pending.indexOf('\n')) >= 0) {
        QByteArray line = pending.left(end);
        pending.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        Emit(OutputText, CString(line.toStdString()));
    }
}

void PythonInterpreter::FlushText()
{
    for (QByteArray& pending : m_pending) {
        if (!pending.isEmpty())
            Emit(OutputText, CString(pending.toStdString()));
        pending.clear();
    }
}

// Takes over the caller's reference and needs no interpreter lock; the notification wakes
// ThreadMain if it is idle.
void PythonInterpreter::DiscardLater(PythonObject* object)
{
    {
        const std::scoped_lock lock(m_mutex);
        m_discarded.push_back(object);
    }
    m_changed.notify_all();
}

void PythonInterpreter::DropDiscarded()
{
    std::vector<PythonObject*> discarded;
    {
        const std::scoped_lock lock(m_mutex);
        // Swapped out first and released without the mutex, because releasing an object may run
        // code that needs the mutex, such as DiscardLater.
        discarded.swap(m_discarded);
    }
    for (PythonObject* object : discarded)
        Py_XDECREF(object);
}

// Compiles on the caller's thread, which waits for the interpreter lock while other code holds it.
// Returns null after reporting an error; otherwise the PythonCode takes over the new reference.
PythonCodePtr PythonInterpreter::Compile(const QByteArray& utf8Script, const char* name)
{
    if (utf8Script.contains('\0')) {
        Emit(OutputError, CString("Python script ") + name + " holds a NUL character.");
        return nullptr;
    }
    const PyGILState_STATE gil = PyGILState_Ensure();
    PyObject* code = Py_CompileString(utf8Script.constData(), name, Py_file_input);
    if (!code)
        ReportPythonError(CString("compiling ") + name);
    PyGILState_Release(gil);
    return code ? std::make_shared<const PythonCode>(code,
                                                     ShortenToFirstLine(CString(utf8Script.toStdString())))
                : nullptr;
}

// Work that finds the interpreter busy is refused unless it may wait, and then only while fewer
// than MaxWaitingWork pieces are queued. Refused work is destroyed without OnFinished, so the
// caller has to act on false.
bool PythonInterpreter::Queue(std::unique_ptr<Work> work, bool behindBusy)
{
    {
        const std::scoped_lock lock(m_mutex);
        const bool busy = m_running || !m_queue.empty();
        if (busy && (!behindBusy || m_queue.size() >= MaxWaitingWork))
            return false;
        m_queue.push_back(std::move(work));
    }
    m_changed.notify_all();
    return true;
}

// True says that the call was queued. The function is looked up later on the interpreter's thread,
// so a wrong name shows as a reported error and a null result.
bool PythonInterpreter::CallAsync(const CString& functionName, std::unique_ptr<PythonCallEnv> env)
{
    auto work = std::make_unique<Work>();
    work->kind = Work::Call;
    work->function = functionName;
    work->env = std::move(env);
    work->label = functionName;
    return Queue(std::move(work));
}

bool PythonInterpreter::RunAsync(const PythonCodePtr& code, std::unique_ptr<PythonCallEnv> env)
{
    if (!code)
        return false;
    auto work = std::make_unique<Work>();
    work->kind = Work::Run;
    work->code = code;
    work->env = std::move(env);
    work->label = code->GetLabel();
    return Queue(std::move(work));
}

// The text is compiled when its turn comes; a syntax error is therefore reported later and does
// not make this return false.
bool PythonInterpreter::RunScriptAsync(const QByteArray& utf8Script, std::unique_ptr<PythonCallEnv> env)
{
    auto work = std::make_unique<Work>();
    work->kind = Work::RunText;
    work->text = utf8Script;
    work->env = std::move(env);
    work->label = ShortenToFirstLine(CString(utf8Script.toStdString()));
    return Queue(std::move(work));
}

bool PythonInterpreter::QueueScript(const QByteArray& utf8Script)
{
    auto work = std::make_unique<Work>();
    work->kind = Work::RunText;
    work->text = utf8Script;
    work->label = ShortenToFirstLine(CString(utf8Script.toStdString()));
    // Unlike the calls above, this one may wait behind other work.
    return Queue(std::move(work), true);
}

// True means that the exception was raised, not that the code has stopped; WaitIdle tells when it
// has.
bool PythonInterpreter::InterruptRunning()
{
    // The lock of the interpreter first, then the mutex, as the watch does: the work cannot end
    // between the check and the raise, and the exception never reaches later work.
    const PyGILState_STATE gil = PyGILState_Ensure();
    bool raised = false;
    {
        const std::scoped_lock lock(m_mutex);
        // Work that is still being prepared or is already reporting its end is not interrupted,
        // and the answer is false.
        if (m_inCode && m_runningSerial != 0) {
            PyThreadState_SetAsyncExc(m_threadId, m_timeLimitError);
            raised = true;
        }
    }
    PyGILState_Release(gil);
    return raised;
}

bool PythonInterpreter::IsBusy() const
{
    const std::scoped_lock lock(m_mutex);
    return m_running || !m_queue.empty();
}

bool PythonInterpreter::WaitIdle(int milliseconds) const
{
    std::unique_lock lock(m_mutex);
    // A negative time counts as 0 and only checks the present state. False means that work was
    // still left at the end. From within a running piece this can only time out, as that piece
    // itself counts as running.
    return m_changed.wait_for(lock, std::chrono::milliseconds(std::max(0, milliseconds)),
                              [this] { return !m_running && m_queue.empty(); });
}

int PythonInterpreter::GetOverrunCount() const
{
    const std::scoped_lock lock(m_mutex);
    return m_overruns;
}

} // namespace tessaro
