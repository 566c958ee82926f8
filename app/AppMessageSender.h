#pragma once
// Base of every object that sends on the application bus. Sending is synchronous: every enabled
// subscriber has reacted when Send returns, then the named sender's OnAppMessageSent is called.
// User-interface thread only.
#include "app/AppMessage.h"

#include <cstddef>
#include <cstdint>

namespace tessaro {

class AppMessageSender
{
public:
    AppMessageSender();
    // Queued messages and deliveries in progress that name this sender forget it.
    virtual ~AppMessageSender();

    AppMessageSender(const AppMessageSender&) = delete;
    AppMessageSender& operator=(const AppMessageSender&) = delete;

    // Called on the message's sender after all subscribers have had the message. Does nothing here.
    virtual void OnAppMessageSent(const AppMessage& message);

    // Sends a message without data naming `sender`, or this object when none is given. Does nothing
    // while this object is muted. A non-immediate message sent during a dispatch waits in the
    // router's queue until the outermost dispatch ends.
    void Send(int type, int param, std::nullptr_t data, AppMessageSender* sender = nullptr,
              bool immediate = true);

    // Sends message `Type` with its data, of the type declared for it (see AppMessage.h); otherwise
    // as the untyped Send.
    template <int Type>
    void Send(int param, AppMessageDataPtr<Type> data, AppMessageSender* sender = nullptr,
              bool immediate = true)
    {
        Deliver(Type, param, data, sender, immediate);
    }

    // While non-zero, Send on this object delivers nothing.
    void SetMuted(std::int32_t muted) { m_muted = muted; }
    std::int32_t IsMuted() const { return m_muted; }

private:
    void Deliver(int type, int param, void* data, AppMessageSender* sender, bool immediate);

    std::int32_t m_muted = 0;
};

} // namespace tessaro
