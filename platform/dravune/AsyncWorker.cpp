#include "platform/dravune/AsyncWorker.h"

#include <algorithm>
#include <utility>

namespace tessaro {

AsyncWorker::AsyncWorker(int maxPending) : m_maxPending(std::max(1, maxPending)) {}

AsyncWorker::~AsyncWorker()
{
    std::deque<Operation> cancelled;
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        cancelled.swap(m_pending);
    }
    m_wake.notify_all();
    // The cancelled operations (and what they captured) are released on the owner's thread before
    // the wait, so a running operation that waits for one of them to go can end.
    cancelled.clear();
    if (m_thread.joinable())
        m_thread.join();
}

bool AsyncWorker::Post(Operation operation)
{
    if (!operation)
        return false;
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopping || m_pending.size() >= std::size_t(m_maxPending))
            return false;
        m_pending.push_back(std::move(operation));
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_one();
    return true;
}

std::size_t AsyncWorker::GetPendingCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_pending.size();
}

int AsyncWorker::GetErrorCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_errors;
}

void AsyncWorker::Run()
{
    for (;;) {
        Operation operation;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
            if (m_stopping)
                return;
            operation = std::move(m_pending.front());
            m_pending.pop_front();
        }
        bool failed = false;
        try {
            operation();
        } catch (...) {
            failed = true;
        }
        // Destroyed outside the lock: what it captured may take time to release.
        operation = nullptr;
        if (failed) {
            const std::lock_guard lock(m_mutex);
            ++m_errors;
        }
    }
}

} // namespace tessaro
