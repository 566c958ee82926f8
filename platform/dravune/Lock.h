#pragma once
// CMutex and the scope lock CLock2: the lock types of the core library.
//
// CMutex is recursive, as the platform mutex it stands for was: the owning thread may lock it
// again. Thread-safe event sources hold their mutex while their listeners run, and a listener
// that removes itself (or adds another) locks the same mutex again on the same thread.
#include <mutex>

namespace tessaro {

// A recursive mutex. Also a standard Lockable, so std::scoped_lock and std::unique_lock work
// (use std::condition_variable_any to wait on it).
class CMutex
{
public:
    CMutex() = default;
    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;

    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }
    bool TryLock() { return m_mutex.try_lock(); }

    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }
    bool try_lock() { return m_mutex.try_lock(); }

private:
    std::recursive_mutex m_mutex;
};

// Holds a CMutex for the length of a scope. A null mutex locks nothing, so objects that are
// optionally thread-safe can lock unconditionally.
class CLock2
{
public:
    explicit CLock2(CMutex* mutex) : m_mutex(mutex)
    {
        if (m_mutex)
            m_mutex->Lock();
    }
    explicit CLock2(CMutex& mutex) : CLock2(&mutex) {}
    ~CLock2()
    {
        if (m_mutex)
            m_mutex->Unlock();
    }
    CLock2(const CLock2&) = delete;
    CLock2& operator=(const CLock2&) = delete;

private:
    CMutex* m_mutex;
};

} // namespace tessaro
