/*
 * Ties a router slot to the subscriber's lifetime; enabling comes last, after a bad list number
 * has thrown.
 */
#include "app/AppMessageSubscriber.h"

#include "app/AppMessageRouter.h"

namespace tessaro {

AppMessageSubscriber::AppMessageSubscriber(int list)
{
    AppMessageRouter::Instance().Subscribe(this, list);
    m_enabled = 1;
}

AppMessageSubscriber::~AppMessageSubscriber()
{
    AppMessageRouter::Instance().Unsubscribe(this);
}

} // namespace tessaro
