#pragma once
// Base of every object that receives the application bus messages. The constructor subscribes in
// one of the router's three lists (AppMessageList::First, Normal, Last) and the destructor
// unsubscribes; a disabled subscriber keeps its slot but is skipped. User-interface thread only.
#include "app/AppMessage.h"

#include <cstdint>

namespace tessaro {

class AppMessageSubscriber
{
public:
    explicit AppMessageSubscriber(int list);
    virtual ~AppMessageSubscriber();

    AppMessageSubscriber(const AppMessageSubscriber&) = delete;
    AppMessageSubscriber& operator=(const AppMessageSubscriber&) = delete;

    // Receives every message of the bus while enabled; overrides switch on the number and ignore the rest.
    // Handlers let no exception out.
    virtual void OnAppMessage(const AppMessage& message) = 0;

    void SetEnabled(std::int32_t enabled) { m_enabled = enabled; }
    std::int32_t IsEnabled() const { return m_enabled; }

private:
    std::int32_t m_enabled = 0;
};

} // namespace tessaro
