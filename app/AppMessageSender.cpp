#include "app/AppMessageSender.h"

#include "app/AppMessageRouter.h"

namespace tessaro {

AppMessageSender::AppMessageSender()
{
    // Touch the router first, so that it is built before any sender and outlives every static one.
    AppMessageRouter::Instance();
}

AppMessageSender::~AppMessageSender()
{
    AppMessageRouter::Instance().ForgetSender(this);
}

void AppMessageSender::OnAppMessageSent(const AppMessage&) {}

void AppMessageSender::Send(int type, int param, std::nullptr_t, AppMessageSender* sender, bool immediate)
{
    Deliver(type, param, nullptr, sender, immediate);
}

void AppMessageSender::Deliver(int type, int param, void* data, AppMessageSender* sender, bool immediate)
{
    if (m_muted)
        return;
    AppMessage message;
    message.type = type;
    message.param = param;
    message.data = data;
    message.sender = sender ? sender : this;
    AppMessageRouter::Instance().Dispatch(message, immediate);
}

} // namespace tessaro
