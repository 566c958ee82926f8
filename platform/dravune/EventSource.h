#pragma once
// EventSourceT: keeps the listeners of one listener interface (a class whose name ends in
// EventSink) and notifies them.
//
// The source holds only a counted pointer to a shared record (listener array, notifying flag,
// optional mutex). A notification holds its own reference on the record, so a listener may
// destroy the source while it is being notified: the notification finishes over the remaining
// entries and the record goes when the notification ends. Removing a listener only nulls its
// entry; null entries are compacted by the next AddSink made outside a notification, so indexes
// stay valid while a notification runs. A listener added during a notification is first called
// by the next one.
//
// A listener that throws does not keep the others from being told: every listener is called, and
// the first exception is passed on to the notifier once all have been (the code at the boundary
// to the event loop reports it, see ListenerErrorLog).
//
// Threads: a source constructed thread-safe serialises AddSink, RemoveSink and NotifySinks with
// its record's CMutex and holds it while the listeners run (they run on the notifying thread).
// Other sources take no lock and belong to the user-interface thread.
#include "platform/dravune/Lock.h"
#include "platform/dravune/RefCount.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <memory>
#include <vector>

namespace tessaro {

template <class Sink>
class EventSourceT
{
public:
    explicit EventSourceT(bool threadSafe = false) : m_data(new EventSourceImplData(threadSafe)) {}
    // A copy is a new source with the same thread-safety and no listeners.
    EventSourceT(const EventSourceT& other) : EventSourceT(other.m_data->lock != nullptr) {}
    // Assignment keeps this source's own listeners.
    EventSourceT& operator=(const EventSourceT&) { return *this; }
    ~EventSourceT() = default;

    // Appends the listener unless it is registered already. Outside a notification, removed
    // entries are compacted away first (the others keep their order).
    void AddSink(Sink& sink) const
    {
        EventSourceImplData& data = *m_data;
        CLock2 lock(data.lock.get());
        if (!data.notifying)
            std::erase(data.listeners, nullptr);
        if (std::find(data.listeners.begin(), data.listeners.end(), &sink) == data.listeners.end())
            data.listeners.push_back(&sink);
    }

    // Nulls the listener's entry; nothing happens when it is not registered.
    void RemoveSink(Sink& sink) const
    {
        EventSourceImplData& data = *m_data;
        CLock2 lock(data.lock.get());
        const auto found = std::find(data.listeners.begin(), data.listeners.end(), &sink);
        if (found != data.listeners.end())
            *found = nullptr;
    }

    // Calls operation with the arguments on every listener registered when the notification
    // started and not removed before its turn. Arguments are passed as lvalues to each listener.
    // When listeners throw, the others are still told and the first exception is rethrown at the end.
    template <class Result, class... Params, class... Args>
    void NotifySinks(Result (Sink::*operation)(Params...), Args&&... args) const
    {
        // Declared before the lock so that the record (and its mutex) outlives the lock even when
        // a listener destroys the source.
        const CRefcountPtr<EventSourceImplData> keep(m_data);
        EventSourceImplData* data = keep;
        CLock2 lock(data->lock.get());
        NotifyingScope scope(*data);
        std::exception_ptr failure;
        const std::size_t count = data->listeners.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Read at this moment: a listener may have added or removed entries.
            Sink* sink = data->listeners[i];
            if (!sink)
                continue;
            try {
                (sink->*operation)(args...);
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
            }
        }
        if (failure)
            std::rethrow_exception(failure);
    }

    // Number of registered listeners (removed entries not counted).
    std::size_t GetSinkCount() const
    {
        CLock2 lock(m_data->lock.get());
        return m_data->listeners.size() - static_cast<std::size_t>(std::count(
                                              m_data->listeners.begin(), m_data->listeners.end(), nullptr));
    }
    // Number of entries in the listener array, removed ones not yet compacted included (diagnostics).
    std::size_t GetSlotCount() const
    {
        CLock2 lock(m_data->lock.get());
        return m_data->listeners.size();
    }
    bool IsThreadSafe() const { return m_data->lock != nullptr; }

private:
    // The shared record. Guarded by lock when the source is thread-safe.
    class EventSourceImplData : public IRefCounterT<CRefCountMultiThreadModel>
    {
    public:
        explicit EventSourceImplData(bool threadSafe)
            : lock(threadSafe ? std::make_unique<CMutex>() : nullptr)
        {}

        std::vector<Sink*> listeners; // in order of registration; null: removed, not yet compacted
        bool notifying = false;       // a notification of this source is in progress
        std::unique_ptr<CMutex> lock; // only for thread-safe sources
    };

    // Sets the notifying flag and restores its saved value at scope exit, also by an exception.
    class NotifyingScope
    {
    public:
        explicit NotifyingScope(EventSourceImplData& data) : m_data(data), m_saved(data.notifying)
        {
            data.notifying = true;
        }
        ~NotifyingScope() { m_data.notifying = m_saved; }
        NotifyingScope(const NotifyingScope&) = delete;
        NotifyingScope& operator=(const NotifyingScope&) = delete;

    private:
        EventSourceImplData& m_data;
        bool m_saved;
    };

    CRefcountPtr<EventSourceImplData> m_data;
};

} // namespace tessaro
