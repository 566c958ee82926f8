/*
 * Holds the state of a simulated pan-tilt head behind one mutex, so that a test thread and the
 * thread driving the head can share it. RunMove is the centre: it waits at the gate, lets the move
 * time pass, settles the error text and records the move. WaitUntilHeld and WaitForMoves sleep on
 * the condition variable that RunMove notifies. Its own waits release the mutex, so the setters
 * and readers stay usable during a move.
 */
#include "platform/zentaro/SimulatedPTZControl.h"

#include "platform/framework/Exceptions.h"

#include <chrono>

namespace tessaro {

bool SimulatedPTZControl::IsReady() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_ready;
}

void SimulatedPTZControl::SetReady(bool ready)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_ready = ready;
}

void SimulatedPTZControl::SetReconnectError(const CString& text)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_reconnectError = text;
}

int SimulatedPTZControl::GetReconnectCount() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_reconnects;
}

void SimulatedPTZControl::FailNextMoves(int count, const CString& text)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_failCount = count > 0 ? count : 0;
    m_failText = text;
}

std::vector<SimulatedPTZControl::Move> SimulatedPTZControl::GetMoves() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_moves;
}

void SimulatedPTZControl::HoldMoves()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_gateClosed = true;
}

void SimulatedPTZControl::ReleaseMoves()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_gateClosed = false;
    }
    // Notified after the block has released the mutex, so a woken move need not wait for it.
    m_changed.notify_all();
}

bool SimulatedPTZControl::WaitUntilHeld(int waitMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return m_held; });
}

bool SimulatedPTZControl::WaitForMoves(std::size_t count, int waitMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(waitMs),
                              [this, count] { return m_moves.size() >= count; });
}

CString SimulatedPTZControl::RunMove(const CString& preset, double moveSeconds, const CString& presetError)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_gateClosed) {
        // Set and announced before the wait, so WaitUntilHeld returns while the move stands here.
        m_held = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_gateClosed; });
        m_held = false;
    }
    if (moveSeconds > 0.0) {
        // The head's travel; nothing ends it early, and the section bounds it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(moveSeconds);
        // The predicate asks the clock, so notifications meant for other waiters do not shorten
        // the move.
        m_changed.wait_until(lock, until, [until] { return std::chrono::steady_clock::now() >= until; });
    }
    CString error = presetError;
    // An injected failure replaces the preset's own error: after a count of 2, two moves return
    // m_failText and the third returns presetError again.
    if (m_failCount > 0) {
        --m_failCount;
        error = m_failText;
    }
    m_moves.push_back({preset, error});
    m_changed.notify_all();
    return error;
}

void SimulatedPTZControl::RunReconnect()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Counted before the throw, so failed reconnects count too.
    ++m_reconnects;
    if (!m_reconnectError.IsEmpty())
        throw CCustomException(m_reconnectError);
    m_ready = true;
}

} // namespace tessaro
