/*
 * Runs a routine on its own thread, fed by a message queue that others reach through a numeric
 * identifier. StartThread registers a new queue and launches Run, which calls the routine's start
 * hook, handles messages one at a time and ends with the stop hook. PostThreadMessage looks the
 * queue up in the global registry and appends to it. StopThread removes the registry entry, sets
 * quit and waits for done before joining.
 */
#include "platform/dravune/MessageThread.h"

#include "platform/framework/Exceptions.h"

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>

namespace tessaro {

// The queue of one running thread. The registry and the thread share it; posting after the thread
// ended finds no entry in the registry and fails.
class MessageThread::Queue
{
public:
    std::mutex mutex;                // guards messages, quit and done
    std::condition_variable changed; // a message arrived, quit was asked, or the thread ended
    std::deque<ThreadMessage> messages;
    bool quit = false;
    bool done = false;
};

namespace {

// The registry of running message threads by identifier: the one global table of this service.
struct Registry
{
    std::mutex mutex; // guards queues and nextId
    // Weak pointers, so an entry does not keep a queue alive; the type is erased here and
    // PostThreadMessage casts it back to Queue.
    std::map<MessageThreadId, std::weak_ptr<void>> queues;
    // Starts at 1 because 0 stands for no thread.
    MessageThreadId nextId = 1;
};

Registry& Threads()
{
    static Registry registry;
    return registry;
}

} // namespace

MessageThread::MessageThread(MessageThreadRoutine& routine) : m_routine(routine) {}

MessageThread::~MessageThread()
{
    // Destroying a std::thread that is still joinable would terminate the program.
    StopThread();
}

bool MessageThread::StartThread()
{
    if (m_thread.joinable())
        return false;
    auto queue = std::make_shared<Queue>();
    MessageThreadId id = 0;
    {
        Registry& registry = Threads();
        std::scoped_lock lock(registry.mutex);
        id = registry.nextId++;
        // Registered before the thread is launched, so messages posted early wait in the queue
        // until Run reaches its loop.
        registry.queues[id] = queue;
    }
    m_queue = queue;
    m_errors = 0;
    m_id = id;
    m_thread = std::thread([this, queue] { Run(queue); });
    return true;
}

bool MessageThread::StopThread(int waitMs)
{
    if (!m_thread.joinable())
        return true;
    // From here IsRunning answers false, and once the entry is erased new posts by this identifier
    // fail.
    const MessageThreadId id = m_id.exchange(0);
    {
        Registry& registry = Threads();
        std::scoped_lock lock(registry.mutex);
        registry.queues.erase(id);
    }
    bool inTime = true;
    {
        std::unique_lock lock(m_queue->mutex);
        // Messages still queued are dropped, since Run tests quit before it takes the next one.
        m_queue->quit = true;
        m_queue->changed.notify_all();
        // The wait releases the mutex, which Run needs in order to set done. The predicate also
        // covers a thread that has already finished.
        inTime = m_queue->changed.wait_for(lock, std::chrono::milliseconds(std::max(waitMs, 0)),
                                           [this] { return m_queue->done; });
    }
    if (!inTime)
        qWarning("A message thread did not end within %d ms; waiting for it", waitMs);
    // Joins even after a timeout, so waitMs limits only the time until the warning and the false
    // result, not how long this call can block.
    m_thread.join();
    m_queue.reset();
    return inTime;
}

bool MessageThread::IsRunning() const
{
    return m_thread.joinable() && m_id.load() != 0;
}

bool MessageThread::PostThreadMessage(MessageThreadId id, unsigned message, std::uintptr_t wParam,
                                      std::intptr_t lParam)
{
    if (id == 0)
        return false;
    std::shared_ptr<Queue> queue;
    {
        Registry& registry = Threads();
        std::scoped_lock lock(registry.mutex);
        const auto found = registry.queues.find(id);
        if (found == registry.queues.end())
            return false;
        // The shared pointer keeps the queue alive after the registry mutex is released, even if
        // StopThread drops its own reference meanwhile.
        queue = std::static_pointer_cast<Queue>(found->second.lock());
    }
    if (!queue)
        return false;
    std::scoped_lock lock(queue->mutex);
    // StopThread may have set quit between the lookup and this lock.
    if (queue->quit)
        return false;
    queue->messages.push_back(ThreadMessage{message, wParam, lParam});
    // Run and StopThread wait on the same condition, so waking just one waiter could miss Run.
    queue->changed.notify_all();
    return true;
}

// Takes the oldest message within first to last and leaves the others in order: with 3, 6, 5
// queued, the range 5 to 7 yields 6. It does not wait for one to arrive.
bool MessageThread::PeekMessage(ThreadMessage& out, unsigned first, unsigned last, bool remove)
{
    const std::shared_ptr<Queue> queue = m_queue;
    if (!queue)
        return false;
    std::scoped_lock lock(queue->mutex);
    for (auto it = queue->messages.begin(); it != queue->messages.end(); ++it) {
        if (it->message >= first && it->message <= last) {
            out = *it;
            if (remove)
                queue->messages.erase(it);
            return true;
        }
    }
    return false;
}

int MessageThread::GetQueueLength() const
{
    const std::shared_ptr<Queue> queue = m_queue;
    if (!queue)
        return 0;
    std::scoped_lock lock(queue->mutex);
    return int(queue->messages.size());
}

void MessageThread::HandleSafely(const ThreadMessage& message, CString& lastError)
{
    CString error;
    try {
        m_routine.OnThreadMessage(message);
        return;
    } catch (const CException& e) {
        error = e.GetErrorMessage();
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "unknown exception";
    }
    ++m_errors;
    // Only a change of text is logged, though each failure is counted. A success does not clear
    // lastError, so the same error stays quiet after it: failures A, A, B, A log A, B, A.
    if (error != lastError)
        qWarning("Message thread: handling message %u failed: %s", message.message, error.GetString());
    lastError = error;
}

void MessageThread::Run(std::shared_ptr<Queue> queue)
{
    CString lastError;
    try {
        m_routine.OnThreadStart();
    } catch (const std::exception& e) {
        ++m_errors;
        qWarning("Message thread: start failed: %s", e.what());
    }
    for (;;) {
        ThreadMessage message;
        {
            std::unique_lock lock(queue->mutex);
            queue->changed.wait(lock, [&] { return queue->quit || !queue->messages.empty(); });
            if (queue->quit)
                break;
            message = queue->messages.front();
            queue->messages.pop_front();
        }
        // Called with the queue mutex released, because the mutex is not recursive and the handler
        // may post to or peek at this same queue.
        HandleSafely(message, lastError);
    }
    try {
        m_routine.OnThreadStop();
    } catch (const std::exception& e) {
        ++m_errors;
        qWarning("Message thread: stop failed: %s", e.what());
    }
    std::scoped_lock lock(queue->mutex);
    queue->messages.clear();
    // Set after the stop hook and under the mutex, so StopThread's timed wait includes that hook
    // and cannot miss the notification.
    queue->done = true;
    queue->changed.notify_all();
}

} // namespace tessaro
