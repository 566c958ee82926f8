#pragma once
// AsyncWorker: a background thread that runs posted operations one after the other, in posting
// order. Modules hand it work that must not hold up the thread that produces it (an action saving
// a snapshot while frames keep coming).
//
// The queue is bounded: the constructor's value is the most operations that may wait (the one
// running not counted). Post refuses an operation when that many wait already, so a producer that
// outruns the disk drops work instead of piling up memory without end; the caller learns it from
// the result. The thread starts with the first accepted operation.
//
// An operation that throws is caught at the worker's boundary and counted (GetErrorCount); the
// next operation runs as usual.
//
// Destruction cancels the operations still waiting (they are destroyed without running) and waits
// for the running one to return, so nothing runs after the worker is gone. When the last reference
// to the worker's owner goes with an operation's captures, the worker is destroyed on its own
// thread: then it cannot wait for itself, and the thread ends on its own once it is out of the
// operation.
//
// Threads: Post, GetPendingCount and GetErrorCount may be called from any thread; the destructor
// belongs to the owner.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tessaro {

class AsyncWorker
{
public:
    using Operation = std::function<void()>;

    // `maxPending`: the most operations that may wait; values below 1 are taken as 1.
    explicit AsyncWorker(int maxPending);
    ~AsyncWorker();
    AsyncWorker(const AsyncWorker&) = delete;
    AsyncWorker& operator=(const AsyncWorker&) = delete;

    // Queues the operation behind the others. False (nothing queued) for an empty operation or a
    // full queue.
    bool Post(Operation operation);
    // Post for an operation of a named kind (a snapshot's data file), so that a producer can ask
    // whether one of its kind is still under way (IsKindQueued) before it posts another.
    bool Post(Operation operation, const std::string& kind);
    // True while an operation of the kind waits or runs.
    bool IsKindQueued(const std::string& kind) const;
    // Operations waiting to run (not the running one).
    std::size_t GetPendingCount() const;
    int GetMaxPending() const { return m_state->maxPending; }
    // Operations that ended by an exception so far.
    int GetErrorCount() const;

private:
    // Shared with the thread, so that a thread left running by a destruction on itself still has it.
    struct State
    {
        explicit State(int bound) : maxPending(bound) {}
        const int maxPending;
        std::mutex mutex; // guards the members below
        std::condition_variable wake;
        std::deque<Operation> pending;
        bool stopping = false;
        int errors = 0;
        std::map<std::string, int> kinds; // operations of each named kind waiting or running
    };
    static void Run(const std::shared_ptr<State>& state);

    std::shared_ptr<State> m_state;
    std::thread m_thread; // started by the first accepted Post; guarded by the state's mutex
};

} // namespace tessaro
