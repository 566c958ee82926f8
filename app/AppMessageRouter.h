#pragma once
// The single application bus. Delivers each message to subscriber list 0, then 1, then 2, and last
// to the sender's OnAppMessageSent. Delivery is re-entrant: a message sent from a handler is
// delivered completely before the outer delivery goes on. Non-immediate messages sent during a
// dispatch wait in a first-in-first-out queue that the outermost dispatch drains when it ends.
//
// Lists never shrink: removal nulls a slot and Subscribe reuses the first null slot, so an index
// taken during a dispatch stays valid. A subscriber added during a dispatch to a list not yet passed
// (or at an index not yet reached) receives the current message; a removed one is skipped from then on.
//
// No lock: the router, its lists and its queue are used on the user-interface thread only.
#include "app/AppMessage.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace tessaro {

class AppMessageSubscriber;

class AppMessageRouter
{
public:
    // The router, created on first use and destroyed at program exit.
    static AppMessageRouter& Instance();

    AppMessageRouter(const AppMessageRouter&) = delete;
    AppMessageRouter& operator=(const AppMessageRouter&) = delete;

    // Stores the subscriber in the first free slot of the list (0, 1 or 2), or appends it.
    // Throws CCustomException for another list number.
    void Subscribe(AppMessageSubscriber* subscriber, int list);
    // Nulls every slot of the three lists that holds the subscriber.
    void Unsubscribe(AppMessageSubscriber* subscriber);
    // Nulls the sender of every queued message, and of every delivery in progress, that names it.
    void ForgetSender(AppMessageSender* sender);

    // Delivers the message (see the class comment). A message without a sender is dropped.
    // Exceptions of handlers pass through; the router stays consistent (not left dispatching).
    void Dispatch(const AppMessage& message, bool immediate);
    // Delivers the queued messages, oldest first, including those queued while it runs.
    void DrainQueue();

    bool IsDispatching() const { return m_dispatching != 0; }
    std::size_t GetQueueLength() const { return m_queue.size(); }
    // The slots of a list, null entries included (for diagnostics and tests).
    const std::vector<AppMessageSubscriber*>& GetList(int list) const;

private:
    AppMessageRouter() = default;
    ~AppMessageRouter() = default;

    std::vector<AppMessageSubscriber*> m_lists[3];
    std::deque<AppMessage> m_queue;
    // Messages being delivered, innermost last, so that ForgetSender can null their senders.
    std::vector<AppMessage*> m_inFlight;
    std::int32_t m_dispatching = 0;
    std::int32_t m_draining = 0;
};

} // namespace tessaro
