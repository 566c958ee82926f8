/*
 * Keeps the registered ids in one set and, during a postponement, the ids to drop later in a
 * second set, both behind one mutex.
 */
#include "platform/vossik/Tolvex.h"

namespace tessaro {

Tolvex::Tolvex(bool local, const CString& name) : m_local(local), m_name(name) {}

std::shared_ptr<Tolvex> Tolvex::RunLocally()
{
    // Plain new, because std::make_shared cannot reach the private constructor.
    return std::shared_ptr<Tolvex>(new Tolvex(true, CString()));
}

std::shared_ptr<Tolvex> Tolvex::UseRunning(const CString& name)
{
    return std::shared_ptr<Tolvex>(new Tolvex(false, name));
}

void Tolvex::RegisterSource(const CString& sourceId)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_sources.insert(sourceId);
    // Clears a mark left by an earlier unregistration, so UnregisterPostponedSources spares this
    // source.
    m_postponed.erase(sourceId);
}

void Tolvex::UnregisterSource(const CString& sourceId)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_postponing) {
        // An id that is not registered gets no mark, which keeps m_postponed a subset of
        // m_sources.
        if (m_sources.count(sourceId))
            m_postponed.insert(sourceId);
        return;
    }
    m_sources.erase(sourceId);
}

void Tolvex::PostponeSourcesUnregister()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_postponing = true;
}

void Tolvex::UnregisterPostponedSources()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (const CString& id : m_postponed)
        m_sources.erase(id);
    m_postponed.clear();
    m_postponing = false;
}

std::vector<CString> Tolvex::GetRegisteredSources() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return {m_sources.begin(), m_sources.end()};
}

} // namespace tessaro
