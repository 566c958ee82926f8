#include "app/AppMessageRouter.h"

#include "app/AppMessageSender.h"
#include "app/AppMessageSubscriber.h"
#include "app/AppMessageTypes.h"
#include "app/ScopedRestore.h"
#include "platform/framework/Exceptions.h"

#include <algorithm>

namespace tessaro {

namespace {

// Keeps a message in the router's in-flight list for the length of its delivery.
class InFlightEntry
{
public:
    InFlightEntry(std::vector<AppMessage*>& inFlight, AppMessage* message) : m_inFlight(inFlight)
    {
        m_inFlight.push_back(message);
    }
    ~InFlightEntry() { m_inFlight.pop_back(); }
    InFlightEntry(const InFlightEntry&) = delete;
    InFlightEntry& operator=(const InFlightEntry&) = delete;

private:
    std::vector<AppMessage*>& m_inFlight;
};

} // namespace

AppMessageRouter& AppMessageRouter::Instance()
{
    static AppMessageRouter router;
    return router;
}

void AppMessageRouter::Subscribe(AppMessageSubscriber* subscriber, int list)
{
    if (list < AppMessageList::First || list >= AppMessageList::Count)
        throw CCustomException::Formatted("There is no message subscriber list %d.", list);
    auto& slots = m_lists[list];
    const auto freeSlot = std::find(slots.begin(), slots.end(), nullptr);
    if (freeSlot != slots.end())
        *freeSlot = subscriber;
    else
        slots.push_back(subscriber);
}

void AppMessageRouter::Unsubscribe(AppMessageSubscriber* subscriber)
{
    for (auto& slots : m_lists)
        std::replace(slots.begin(), slots.end(), subscriber, static_cast<AppMessageSubscriber*>(nullptr));
}

void AppMessageRouter::ForgetSender(AppMessageSender* sender)
{
    for (AppMessage& queued : m_queue) {
        if (queued.sender == sender)
            queued.sender = nullptr;
    }
    // A handler may destroy the object that sent the message it is handling: the rest of that
    // delivery then sees no sender, and no OnAppMessageSent is called on the destroyed object.
    for (AppMessage* current : m_inFlight) {
        if (current->sender == sender)
            current->sender = nullptr;
    }
}

void AppMessageRouter::Dispatch(const AppMessage& message, bool immediate)
{
    if (!message.sender)
        return;
    if (!immediate && m_dispatching) {
        m_queue.push_back(message);
        return;
    }

    AppMessage current = message;
    {
        // Put back on every exit, so that a throwing handler does not leave the bus "dispatching"
        // (which would queue every later non-immediate message for good).
        ScopedValueRestore dispatching(m_dispatching, 1);
        InFlightEntry inFlight(m_inFlight, &current);
        for (auto& slots : m_lists) {
            // The length is read again before every step: handlers may add subscribers.
            for (std::size_t i = 0; i < slots.size(); ++i) {
                AppMessageSubscriber* subscriber = slots[i];
                if (subscriber && subscriber->IsEnabled())
                    subscriber->OnAppMessage(current);
            }
        }
        if (current.sender)
            current.sender->OnAppMessageSent(current);
    }
    if (!m_dispatching)
        DrainQueue();
}

void AppMessageRouter::DrainQueue()
{
    // Each dispatch below ends as an outermost one and would drain again: the running loop
    // delivers those messages in order instead, without growing the stack.
    if (m_draining)
        return;
    ScopedValueRestore draining(m_draining, 1);
    while (!m_queue.empty()) {
        const AppMessage next = m_queue.front();
        m_queue.pop_front();
        Dispatch(next, true);
    }
}

const std::vector<AppMessageSubscriber*>& AppMessageRouter::GetList(int list) const
{
    if (list < AppMessageList::First || list >= AppMessageList::Count)
        throw CCustomException::Formatted("There is no message subscriber list %d.", list);
    return m_lists[list];
}

} // namespace tessaro
