#pragma once
// Base of every object that sends on the application bus. Sending is synchronous: every enabled
// subscriber has reacted when Send returns, then the named sender's OnAppMessageSent is called.
// User-interface thread only.
#include "app/AppMessage.h"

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

    // Sends a message naming `sender`, or this object when none is given. Does nothing while this
    // object is muted. A non-immediate message sent during a dispatch waits in the router's queue
    // until the outermost dispatch ends.
    void Send(int type, int param, void* data, AppMessageSender* sender = nullptr, bool immediate = true);

    // While non-zero, Send on this object delivers nothing.
    void SetMuted(std::int32_t muted) { m_muted = muted; }
    std::int32_t IsMuted() const { return m_muted; }

private:
    std::int32_t m_muted = 0;
};

} // namespace tessaro
