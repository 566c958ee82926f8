/*
 * Hands a trigger's firings and errors over to RunLater, bound to the context object. Each closure
 * carries its own copy of the handler and a counted reference to the trigger, so a queued call
 * needs nothing of the relay itself. A kind of event without a handler is dropped before anything
 * is queued.
 */
#include "platform/zentaro/ActionTriggerRelay.h"

#include "platform/dravune/RunLater.h"
#include "platform/zentaro/ActionTrigger.h"

#include <utility>

namespace tessaro {

ActionTriggerRelay::ActionTriggerRelay(QObject* context, TriggerHandler onTrigger, ErrorHandler onError)
    : m_context(context), m_onTrigger(std::move(onTrigger)), m_onError(std::move(onError))
{}

void ActionTriggerRelay::OnTrigger(ActionTrigger* trigger, long value)
{
    // Calling an empty std::function would throw, and here it would do so later on the
    // user-interface thread.
    if (!m_onTrigger)
        return;
    RunLater::Instance()->RunOnUiThread(
        [handler = m_onTrigger, held = CRefcountPtr<ActionTrigger>(trigger), value] { handler(held, value); },
        m_context);
}

void ActionTriggerRelay::OnTriggerError(ActionTrigger* trigger, const CString& message)
{
    if (!m_onError)
        return;
    RunLater::Instance()->RunOnUiThread([handler = m_onError, held = CRefcountPtr<ActionTrigger>(trigger),
                                         message] { handler(held, message); },
                                        m_context);
}

} // namespace tessaro
