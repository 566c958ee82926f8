#pragma once
// One message of the application bus: a number from AppMessageTypes.h, an integer parameter,
// an untyped pointer to the object or record it is about, and the object that sent it.
// Copied by value into the router's queue.
#include <cstdint>

namespace tessaro {

class AppMessageSender;

struct AppMessage
{
    std::int32_t type = 0;              // message number, AppMsg::First..AppMsg::Last
    std::int32_t param = 0;             // meaning per number
    void* data = nullptr;               // meaning per number; may be null
    AppMessageSender* sender = nullptr; // null only for a queued message whose sender was destroyed
};

} // namespace tessaro
