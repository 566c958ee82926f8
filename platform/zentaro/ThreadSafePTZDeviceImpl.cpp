/*
 * Puts a command queue and one worker thread between callers and a pan-tilt device. Callers append
 * commands or read remembered state under m_mutex; Run takes one command at a time, executes it
 * with the lock released, then refreshes readiness and position and reports an error. m_changed
 * works in both directions: it wakes the worker for a command or the stop, and WaitUntilIdle when
 * a command is over.
 */
#include "platform/zentaro/ThreadSafePTZDeviceImpl.h"

#include "platform/framework/Exceptions.h"

#include <chrono>

namespace tessaro {

namespace {

// Runs a call of the device; gives the text of its exception (empty: none).
template <class Call>
CString Guarded(const Call& call)
{
    // An exception leaving the function of a std::thread would end the process, so the worker
    // makes its device calls through here.
    try {
        call();
    } catch (const CException& e) {
        return e.GetErrorMessage();
    } catch (const std::exception& e) {
        return CString(e.what());
    }
    return CString();
}

} // namespace

ThreadSafePTZDeviceImpl::ThreadSafePTZDeviceImpl(CRefcountPtr<PTZDevice> device, PTZErrorSink errorSink,
                                                 double statusPollSeconds)
    : m_device(std::move(device)), m_errorSink(std::move(errorSink)), m_statusPoll(statusPollSeconds)
{
    // The thread does not run yet: nothing else touches the fields.
    m_lastError = Guarded([this] {
        // The presets come first: if a later query throws, they are already stored and
        // MoveToPreset can accept names. An error here is only kept, not given to the sink.
        m_presets = m_device->Presets();
        m_ready = m_device->IsReady();
        m_current = m_device->GetCurrentPreset();
    });
    m_thread = std::thread([this] { Run(); });
}

ThreadSafePTZDeviceImpl::~ThreadSafePTZDeviceImpl()
{
    {
        // Changed under the mutex, so the worker cannot test its wake condition, miss the stop and
        // then sleep on.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_queue.clear();
    }
    m_changed.notify_all();
    // Run uses the fields until it returns, so they may go only after the join, which lasts as
    // long as the device call in progress.
    m_thread.join();
}

bool ThreadSafePTZDeviceImpl::IsReady() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_ready;
}

std::vector<CString> ThreadSafePTZDeviceImpl::Presets() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_presets;
}

void ThreadSafePTZDeviceImpl::MoveToPreset(const CString& name)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        bool known = false;
        // Letter case is ignored here, but the name is queued as the caller wrote it.
        for (const CString& preset : m_presets)
            known = known || preset.CompareNoCase(name.GetString()) == 0;
        if (!known)
            throw CCustomException::Formatted("The pan-tilt head has no preset \"%s\".", name.GetString());
        m_queue.push_back({false, name});
    }
    m_changed.notify_all();
}

CString ThreadSafePTZDeviceImpl::GetCurrentPreset() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // A waiting move makes the known position outdated; a waiting reconnect does not. Once any
    // command runs, m_busy empties the answer, for a reconnect too.
    for (const Command& command : m_queue) {
        if (!command.reconnect)
            return CString();
    }
    return m_busy ? CString() : m_current;
}

void ThreadSafePTZDeviceImpl::Reconnect()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back({true, CString()});
    }
    m_changed.notify_all();
}

CString ThreadSafePTZDeviceImpl::AcknowledgeLastError()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    CString error;
    // Taken and cleared under one lock, so of two simultaneous callers only one gets the text. A
    // later failure replaces a text nobody has fetched.
    std::swap(error, m_lastError);
    return error;
}

bool ThreadSafePTZDeviceImpl::WaitUntilIdle(int waitMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // An empty queue is not enough: Run removes a command before executing it, and m_busy covers
    // that time.
    return m_changed.wait_for(lock, std::chrono::milliseconds(waitMs),
                              [this] { return m_queue.empty() && !m_busy; });
}

void ThreadSafePTZDeviceImpl::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        if (m_queue.empty()) {
            const auto wake = [this] { return m_stop || !m_queue.empty(); };
            if (m_statusPoll > 0.0) {
                // False means the interval passed with neither a command nor a stop, so the status
                // is polled. The lock is released for it because LearnStatus locks m_mutex itself.
                if (!m_changed.wait_for(lock, std::chrono::duration<double>(m_statusPoll), wake)) {
                    lock.unlock();
                    LearnStatus();
                    lock.lock();
                }
            } else {
                m_changed.wait(lock, wake);
            }
            // Going back to the loop head tests m_stop again before a command is taken.
            continue;
        }
        const Command command = m_queue.front();
        m_queue.pop_front();
        // Set under the same lock as the removal, so no caller sees an empty queue and an idle
        // worker while the command is still ahead.
        m_busy = true;
        lock.unlock();
        const CString error = Execute(command);
        LearnStatus();
        lock.lock();
        if (!error.IsEmpty()) {
            m_lastError = error;
            if (m_errorSink) {
                lock.unlock();
                m_errorSink(error);
                lock.lock();
            }
        }
        // Idle only once the command's error was told: a waiter sees the whole outcome.
        m_busy = false;
        m_changed.notify_all();
    }
}

CString ThreadSafePTZDeviceImpl::Execute(const Command& command)
{
    if (command.reconnect) {
        // Filled without the lock, so queries need not wait for the device; a failed reconnect
        // leaves the old list in m_presets.
        std::vector<CString> presets;
        const CString error = Guarded([this, &presets] {
            m_device->Reconnect();
            presets = m_device->Presets();
        });
        if (!error.IsEmpty())
            return CString("Reconnecting the pan-tilt head failed: ") + error;
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_presets = std::move(presets);
        return CString();
    }
    const CString error = Guarded([this, &command] { m_device->MoveToPreset(command.preset); });
    if (error.IsEmpty())
        return error;
    return CString("Moving the pan-tilt head to preset \"") + command.preset + CString("\" failed: ") + error;
}

void ThreadSafePTZDeviceImpl::LearnStatus()
{
    // These defaults replace the old values when the device throws. If only IsReady throws, the
    // position just read is still stored.
    bool ready = false;
    CString current;
    // A device that cannot say counts as not ready.
    Guarded([this, &ready, &current] {
        current = m_device->GetCurrentPreset();
        ready = m_device->IsReady();
    });
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_ready = ready;
    m_current = current;
}

} // namespace tessaro
