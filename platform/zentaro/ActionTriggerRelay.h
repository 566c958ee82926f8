#pragma once
// ActionTriggerRelay: the trigger listener of a recorder that works on the user-interface thread.
// A trigger may fire on any thread (condition triggers on the frame worker thread, inside the
// condition monitor's lock); the relay hands each firing and each error to its handlers on the
// user-interface thread: at once when it is called there, else by a queued call (RunLater) that
// holds a counted reference to the trigger, so the trigger lives until the handler has run even
// when its owner drops it meanwhile. A queued call is dropped when the context object is destroyed
// before its turn (the trigger is released then).
#include "platform/dravune/RefCount.h"
#include "platform/zentaro/ActionTriggerListener.h"

#include <functional>

class QObject;

namespace tessaro {

class ActionTriggerRelay final : public ActionTriggerListener
{
public:
    using TriggerHandler = std::function<void(const CRefcountPtr<ActionTrigger>& trigger, long value)>;
    using ErrorHandler =
        std::function<void(const CRefcountPtr<ActionTrigger>& trigger, const CString& message)>;

    // `context` (on the user-interface thread, may be null) bounds the life of queued calls; the
    // handlers run on the user-interface thread only.
    ActionTriggerRelay(QObject* context, TriggerHandler onTrigger, ErrorHandler onError);

    void OnTrigger(ActionTrigger* trigger, long value) override;
    void OnTriggerError(ActionTrigger* trigger, const CString& message) override;

private:
    QObject* m_context;
    TriggerHandler m_onTrigger;
    ErrorHandler m_onError;
};

} // namespace tessaro
