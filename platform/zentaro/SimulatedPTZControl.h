#pragma once
// SimulatedPTZControl: the test interface of the simulated pan-tilt head (SimulatedPTZDevice).
// Tests and demonstrations reach it through SimulatedPTZDevice::GetControl, also while the head
// runs on a ThreadSafePTZDevice's command thread: every operation locks, so any thread may call it.
//
// What it injects: a head that is not ready (moves throw until a reconnect succeeds), a reconnect
// that fails, errors of the next moves. What it reads back: every move the head started, in
// order, with its error text. The gate: HoldMoves closes it and each move that starts then waits
// inside, the head standing at no preset, until ReleaseMoves opens it again.
#include "platform/framework/CString.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace tessaro {

class SimulatedPTZControl
{
public:
    struct Move
    {
        CString preset;
        CString error; // empty: the head reached the preset
    };

    bool IsReady() const;
    void SetReady(bool ready);
    // The text Reconnect throws; empty: a reconnect makes the head ready.
    void SetReconnectError(const CString& text);
    int GetReconnectCount() const;
    // The next `count` moves fail with `text` (after their move time).
    void FailNextMoves(int count, const CString& text);

    // Every move the head started, in order.
    std::vector<Move> GetMoves() const;

    void HoldMoves();
    void ReleaseMoves();
    // Waits until a move waits at the closed gate, or until `waitMs` passed (a guard against a
    // test that would otherwise hang); false then.
    bool WaitUntilHeld(int waitMs = 30000) const;
    // Waits until at least `count` moves ended, or until `waitMs` passed; false then.
    bool WaitForMoves(std::size_t count, int waitMs = 30000) const;

    // For the head: one move to `preset` taking `moveSeconds`, held at the gate while it is
    // closed. Gives the move's error text (empty: reached) and records the move.
    CString RunMove(const CString& preset, double moveSeconds, const CString& presetError);
    // For the head: a reconnect; throws the injected error, else makes the head ready.
    void RunReconnect();

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_ready = true;
    CString m_reconnectError;
    int m_reconnects = 0;
    int m_failCount = 0;
    CString m_failText;
    std::vector<Move> m_moves;
    bool m_gateClosed = false;
    bool m_held = false;
};

} // namespace tessaro
