#pragma once
// MessageThread: a worker thread with its own message queue, the core library's stand-in for a
// thread that is driven by thread messages. Any thread posts a message to it by its identifier
// (PostThreadMessage); the thread takes the messages in posting order and hands each to its
// routine (MessageThreadRoutine::OnThreadMessage). While handling one message the routine may
// take further waiting messages of a range out of the queue (PeekMessage), so that one message
// serves a whole batch of announced work.
//
// Threads:
// - StartThread, StopThread and the destructor belong to the thread that owns the object (the
//   user-interface thread in the program); PostThreadMessage may be called from any thread.
// - OnThreadStart, OnThreadMessage and OnThreadStop run on the message thread only, and so does
//   PeekMessage.
// - Every exception that leaves the routine is caught at the loop boundary, written to the
//   warning output once per distinct text and counted (GetErrorCount); the loop goes on with the
//   next message. An escaping exception would otherwise end the program.
// - A routine that notifies listeners does so on the message thread: those listeners must never
//   wait for the user-interface thread (no blocking queued calls, no modal windows), or stopping
//   the thread from the user-interface thread would wait for ever.
#include "platform/framework/CString.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace tessaro {

// The identifier of a message thread; 0 names no thread.
using MessageThreadId = std::uint64_t;

struct ThreadMessage
{
    unsigned message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

class MessageThreadRoutine
{
public:
    virtual ~MessageThreadRoutine() = default;
    // Called on the message thread before the first message.
    virtual void OnThreadStart() {}
    // Called on the message thread for every message taken from the queue.
    virtual void OnThreadMessage(const ThreadMessage& message) = 0;
    // Called on the message thread after the last message, before the thread ends.
    virtual void OnThreadStop() {}
};

class MessageThread
{
public:
    // The routine must outlive the thread (StopThread, or the destructor, ends the thread).
    explicit MessageThread(MessageThreadRoutine& routine);
    ~MessageThread();
    MessageThread(const MessageThread&) = delete;
    MessageThread& operator=(const MessageThread&) = delete;

    // Starts the thread; the identifier is valid when this returns. False when it runs already.
    bool StartThread();
    // Asks the thread to end after the message it is handling (waiting messages are dropped) and
    // waits for it. True when it ended within waitMs; when it did not, a warning is written and
    // the call keeps waiting, because the routine's object may not be freed under a running
    // thread. Nothing happens when the thread does not run.
    bool StopThread(int waitMs = 5000);
    bool IsRunning() const;
    // The identifier of the running thread (0 when it does not run).
    MessageThreadId ThreadId() const { return m_id.load(); }

    // Appends a message to the queue of the thread with that identifier. False when no such
    // thread runs (it ended, or the identifier is 0).
    static bool PostThreadMessage(MessageThreadId id, unsigned message, std::uintptr_t wParam = 0,
                                  std::intptr_t lParam = 0);
    // On the message thread: takes the first waiting message whose number lies in first..last out
    // of the queue (with remove) or only looks at it (without). False when there is none.
    bool PeekMessage(ThreadMessage& out, unsigned first, unsigned last, bool remove = true);
    // Messages waiting in the queue.
    int GetQueueLength() const;
    // Exceptions caught at the loop boundary since the thread started.
    int GetErrorCount() const { return m_errors.load(); }

private:
    class Queue;
    void Run(std::shared_ptr<Queue> queue);
    void HandleSafely(const ThreadMessage& message, CString& lastError);

    MessageThreadRoutine& m_routine;
    std::shared_ptr<Queue> m_queue; // the running thread's queue; owner thread only
    std::thread m_thread;
    std::atomic<MessageThreadId> m_id{0};
    std::atomic<int> m_errors{0};
};

} // namespace tessaro
