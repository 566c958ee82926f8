#include "platform/dravune/AsyncWorker.h"

#include <algorithm>
#include <utility>

namespace tessaro {

AsyncWorker::AsyncWorker(int maxPending) : m_state(std::make_shared<State>(std::max(1, maxPending))) {}

AsyncWorker::~AsyncWorker()
{
    std::deque<Operation> cancelled;
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
        cancelled.swap(m_state->pending);
    }
    m_state->wake.notify_all();
    // The cancelled operations (and what they captured) are released before the wait, so a running
    // operation that waits for one of them to go can end.
    cancelled.clear();
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

bool AsyncWorker::Post(Operation operation)
{
    if (!operation)
        return false;
    {
        const std::lock_guard lock(m_state->mutex);
        if (m_state->stopping || m_state->pending.size() >= std::size_t(m_state->maxPending))
            return false;
        m_state->pending.push_back(std::move(operation));
        if (!m_thread.joinable())
            m_thread = std::thread([state = m_state] { Run(state); });
    }
    m_state->wake.notify_one();
    return true;
}

bool AsyncWorker::Post(Operation operation, const std::string& kind)
{
    if (!operation)
        return false;
    {
        const std::lock_guard lock(m_state->mutex);
        ++m_state->kinds[kind];
    }
    // The mark goes with the operation: when it has run, when it is cancelled unrun and when the
    // queue refuses it.
    const std::shared_ptr<void> mark(nullptr, [state = std::weak_ptr<State>(m_state), kind](void*) {
        if (const std::shared_ptr<State> owner = state.lock()) {
            const std::lock_guard lock(owner->mutex);
            const auto entry = owner->kinds.find(kind);
            if (entry != owner->kinds.end() && --entry->second <= 0)
                owner->kinds.erase(entry);
        }
    });
    return Post([operation = std::move(operation), mark] { operation(); });
}

bool AsyncWorker::IsKindQueued(const std::string& kind) const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->kinds.count(kind) != 0;
}

std::size_t AsyncWorker::GetPendingCount() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->pending.size();
}

int AsyncWorker::GetErrorCount() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->errors;
}

void AsyncWorker::Run(const std::shared_ptr<State>& state)
{
    for (;;) {
        Operation operation;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->stopping || !state->pending.empty(); });
            if (state->stopping)
                return;
            operation = std::move(state->pending.front());
            state->pending.pop_front();
        }
        bool failed = false;
        try {
            operation();
        } catch (...) {
            failed = true;
        }
        // Released outside the lock: what it captured may take time to go, and may even be the
        // worker's owner.
        operation = nullptr;
        if (failed) {
            const std::lock_guard lock(state->mutex);
            ++state->errors;
        }
    }
}

} // namespace tessaro
