#pragma once
// ActionTriggerFactory: a list of trigger kinds, each with its own identifier, offered to the
// recorders' start and stop choosers. The real-time library's factories come from
// RealtimeFactory::GetTriggerFactories; automation adds one that offers a trigger per condition.
// Used on the user-interface thread.
#include "platform/framework/CString.h"
#include "platform/zentaro/ActionTrigger.h"

namespace tessaro {

class ActionTriggerFactory
{
public:
    // Reasons a chooser asks whether to leave a kind out (IsExcluded).
    enum Exclusion : int
    {
        ExcludedFromRecorders = 1, // not to be offered to the recorders
    };

    virtual ~ActionTriggerFactory() = default;

    // The number of kinds; kinds are numbered 0 .. GetCount() - 1.
    virtual int GetCount() const = 0;
    // A new, disarmed trigger of the kind, for the start or the stop list; null for an index out
    // of range or a kind that cannot be made now.
    virtual CRefcountPtr<ActionTrigger> Create(int index, bool start) const = 0;
    // The name shown for the kind in the start or the stop list; empty for an index out of range.
    virtual CString GetDisplayName(int index, bool start) const = 0;
    // The identifier of the kind's triggers (their GetId); empty for an index out of range.
    virtual CString GetTriggerId(int index) const = 0;
    // Whether the kind is to be left out for the reason (an Exclusion).
    virtual bool IsExcluded(int index, int reason) const = 0;

    // The index of the kind with that identifier, or -1.
    int FindTriggerId(const CString& id) const;
};

} // namespace tessaro
