#pragma once
// PythonInterpreter: the program's one embedded CPython interpreter. It is made and initialised
// on first use (Instance), with the program's extension modules, and never finalised: extension
// state and code still running on exit would not survive it.
//
// All Python code runs on the interpreter's own thread, one piece of work after the other. CallAsync,
// RunAsync and RunScriptAsync queue work only while the interpreter is idle and return at once;
// while work is queued or running the interpreter is busy and they answer false, so a caller on
// the frame worker never takes the interpreter lock nor waits. QueueScript (the automation's start
// and exit scripts) queues behind the work queued or running: it waits its turn instead of being
// refused. Compile takes the lock on the caller's thread (the user-interface thread at
// activation).
//
// Time limit: work that runs longer than the limit gets an exception raised inside the running
// code (again at short intervals until it ends, should it catch one); no thread is killed. A
// blocking call into C code ends when it returns. The overrun is reported once with the function
// name or the script's first line; the interpreter stays busy until the code has ended.
// InterruptRunning raises the same exception at once, for a caller that stops waiting.
//
// Output: what the code prints (sys.stdout, sys.stderr) goes line by line to the output sink
// (the Messages pane); an exception is reported with its traceback as an error; a compile error
// names its line.
//
// Threads: every public function may be called from any thread; m_mutex guards the slot, the
// state and the settings.
#include "platform/bridges/PythonCallEnv.h"
#include "platform/framework/CString.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tessaro {

// One function of an extension module: its Python name and its C function
// (PyObject* function(PyObject* self, PyObject* args), taking positional arguments).
struct PythonExtensionFunction
{
    const char* name;
    PythonObject* (*function)(PythonObject* self, PythonObject* args);
};

// One extension module: its name and its functions, ended by an entry with a null name. A table
// of modules is ended by an entry with a null name.
struct PythonExtensionModule
{
    const char* name;
    const PythonExtensionFunction* functions;
};

// Compiled code with the first line of its script (for reports). It may be released on any
// thread: the reference is dropped later on the interpreter's thread, so releasing never waits
// for the interpreter lock.
class PythonCode
{
public:
    PythonCode(PythonObject* code, CString label) : m_code(code), m_label(std::move(label)) {}
    ~PythonCode();
    PythonCode(const PythonCode&) = delete;
    PythonCode& operator=(const PythonCode&) = delete;
    PythonObject* Get() const { return m_code; }
    const CString& GetLabel() const { return m_label; }

private:
    PythonObject* m_code; // owned reference
    CString m_label;
};
using PythonCodePtr = std::shared_ptr<const PythonCode>;

class PythonInterpreter
{
public:
    enum OutputKind : int
    {
        OutputText = 0,    // a line the code printed
        OutputError = 1,   // an exception with its traceback, or a compile error (aggregated)
        OutputOverrun = 2, // the time limit was reached
    };
    using Output = std::function<void(int kind, const CString& text)>;

    static constexpr int DefaultTimeLimitMs = 10000;
    // Pieces of work that may wait behind running work (QueueScript).
    static constexpr std::size_t MaxWaitingWork = 8;

    // The interpreter, initialised on the first call with the extension modules of that call's
    // table (may be null); later tables are ignored.
    static PythonInterpreter& Instance(const PythonExtensionModule* modules = nullptr);

    PythonInterpreter(const PythonInterpreter&) = delete;
    PythonInterpreter& operator=(const PythonInterpreter&) = delete;

    // Where output and errors go (null: nowhere). Called on the interpreter's thread.
    void SetOutput(Output output);
    // The time limit of each piece of work, in milliseconds (at least 1).
    void SetTimeLimitMs(int milliseconds);
    int GetTimeLimitMs() const;
    // The folder function names are resolved in (PythonScripts.h).
    void SetScriptsFolder(const QString& folder);
    QString GetScriptsFolder() const;

    // Compiles a script (UTF-8); null when it does not compile, the error with its line written
    // to the output. `name` is the file name the traceback shows.
    PythonCodePtr Compile(const QByteArray& utf8Script, const char* name = "<script>");

    // Queues a call of "module.function" (PythonScripts.h) with the environment's value as its
    // argument; false when busy.
    bool CallAsync(const CString& functionName, std::unique_ptr<PythonCallEnv> env);
    // Queues a run of compiled code with a fresh set of variables holding the environment's value
    // (env may be null); false when busy.
    bool RunAsync(const PythonCodePtr& code, std::unique_ptr<PythonCallEnv> env);
    // Queues a script (UTF-8) to compile and run on the interpreter's thread: without an
    // environment in the interpreter's main module (its names stay for later scripts), with one in
    // a fresh set of variables holding the environment's value. False when busy.
    bool RunScriptAsync(const QByteArray& utf8Script, std::unique_ptr<PythonCallEnv> env = nullptr);
    // Queues a script (UTF-8) to compile and run in the interpreter's main module after the work
    // queued or running now. False only when MaxWaitingWork pieces already wait.
    bool QueueScript(const QByteArray& utf8Script);
    // Raises the time-limit exception once in the code that runs now (it may catch it); false when
    // no code runs.
    bool InterruptRunning();

    // Whether work is queued or running.
    bool IsBusy() const;
    // Waits at most that long until no work is queued or running; false when some still is.
    bool WaitIdle(int milliseconds) const;
    // The pieces of work stopped at the time limit so far.
    int GetOverrunCount() const;

private:
    struct Work;

    explicit PythonInterpreter(const PythonExtensionModule* modules);
    ~PythonInterpreter() = delete; // never finalised

    // Queues the work; unless `behindBusy`, only while idle.
    bool Queue(std::unique_ptr<Work> work, bool behindBusy = false);
    void ThreadMain(const PythonExtensionModule* modules);
    void WatchMain();
    void RunWork(Work& work);
    void Emit(int kind, const CString& text) const;
    void ReportPythonError(const CString& context);
    PythonObject* LoadFunction(const CString& functionName);

    friend class PythonCode;
    friend PythonObject* PythonInterpreterWrite(PythonObject*, PythonObject*);
    void WriteText(int stream, const char* text, std::size_t length);
    void FlushText();
    // Drops a reference on the interpreter's thread (any thread may call; no lock taken).
    void DiscardLater(PythonObject* object);
    void DropDiscarded();

    mutable std::mutex m_mutex; // guards every member below up to the threads
    mutable std::condition_variable m_changed;
    std::deque<std::unique_ptr<Work>> m_queue; // queued, not yet started
    bool m_running = false;                    // work taken from the queue has not ended
    bool m_ready = false;                      // the interpreter is initialised
    std::uint64_t m_workSerial = 0;
    std::uint64_t m_runningSerial = 0; // serial of the running work, 0 when none
    std::chrono::steady_clock::time_point m_deadline;
    CString m_runningLabel;
    int m_timeLimitMs = DefaultTimeLimitMs;
    int m_overruns = 0;
    QString m_scriptsFolder;
    Output m_output;
    unsigned long m_threadId = 0;           // the interpreter thread's Python thread id
    std::vector<PythonObject*> m_discarded; // references to drop on the interpreter's thread
    QByteArray m_pending[2];                // partial lines of stdout and stderr (interpreter thread only)
    struct LoadedModule
    {
        QByteArray stamp;               // size and modification time of the file loaded
        PythonObject* module = nullptr; // owned reference
    };
    std::map<QString, LoadedModule> m_modules; // by resolved path (interpreter thread only)
    bool m_inCode = false;                     // user code runs (interpreter lock)
    PythonObject* m_timeLimitError = nullptr;  // the exception raised at the limit

    std::thread m_thread;
    std::thread m_watch;
};

} // namespace tessaro
