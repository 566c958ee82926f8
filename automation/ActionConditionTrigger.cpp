/*
 * Makes recorder triggers out of a session's named conditions. The factory turns an index into a
 * name through GetFunctionName, and its Create, display name and id all build on that lookup. A
 * trigger keeps the name rather than the condition itself, registers with the condition monitor on
 * construction, and picks its own condition out of the reports by name.
 */
#include "automation/ActionConditionTrigger.h"

#include "automation/ActionFunctionMonitor.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionFunction.h"

#include <utility>

namespace tessaro {

namespace {

const char kConditionTriggerPrefix[] = "Condition:";
// sizeof counts the closing zero as well: 11 - 1 = 10 characters.
constexpr std::size_t kConditionTriggerPrefixLength = sizeof(kConditionTriggerPrefix) - 1;

} // namespace

CString MakeConditionTriggerId(const CString& functionName)
{
    return CString(kConditionTriggerPrefix) + functionName;
}

bool ParseConditionTriggerId(const CString& id, CString& functionName)
{
    const std::string& text = id.str();
    // An id shorter than the prefix simply compares unequal. The bare prefix is accepted and gives
    // an empty name.
    if (text.compare(0, kConditionTriggerPrefixLength, kConditionTriggerPrefix) != 0)
        return false;
    functionName = CString(text.substr(kConditionTriggerPrefixLength));
    return true;
}

bool IsConditionTriggerFor(const ActionTrigger* trigger, const CString& functionName)
{
    return trigger && trigger->GetId() == MakeConditionTriggerId(functionName);
}

ActionConditionTrigger::ActionConditionTrigger(const CString& functionName, int flags)
    : m_monitor(ProcessControlMode::Instance().GetConditionMonitor()), m_functionName(functionName),
      m_flags(flags)
{
    // Done last, once the members are set, because a report may arrive from another thread as soon
    // as the sink is added.
    m_monitor.GetEventSource().AddSink(*this);
}

ActionConditionTrigger::~ActionConditionTrigger()
{
    m_monitor.GetEventSource().RemoveSink(*this);
}

CString ActionConditionTrigger::GetDisplayName() const
{
    return ConditionTriggerName(m_functionName);
}

void ActionConditionTrigger::OnConditionTriggered(ActionFunction* condition)
{
    if (condition && IsActive() && IsSameActionFunction(condition->GetName(), m_functionName))
        OnTrigger(GetValue());
}

ActionConditionTriggerFactory::ActionConditionTriggerFactory(CRefcountPtr<ProcessControlSession> session)
    : m_session(std::move(session))
{}

ActionConditionTriggerFactory::~ActionConditionTriggerFactory() = default;

CString ActionConditionTriggerFactory::GetFunctionName(int index) const
{
    const ActionConditionSet* set = m_session ? m_session->GetConditionSet() : nullptr;
    if (!set || index < 0)
        return {};
    // Counts visible conditions only: in a set of A, a hidden one and B, index 1 passes A at count
    // 0, skips the hidden one and returns B.
    int visible = 0;
    for (int i = 0; i < set->Count(); ++i) {
        const CString& name = set->GetFunction(i)->GetName();
        if (IsHiddenActionFunction(name))
            continue;
        if (visible++ == index)
            return name;
    }
    return {};
}

// Has to skip the same names as GetFunctionName, so that each index below the count finds a
// condition.
int ActionConditionTriggerFactory::GetCount() const
{
    const ActionConditionSet* set = m_session ? m_session->GetConditionSet() : nullptr;
    int visible = 0;
    for (int i = 0; set && i < set->Count(); ++i)
        if (!IsHiddenActionFunction(set->GetFunction(i)->GetName()))
            ++visible;
    return visible;
}

CRefcountPtr<ActionTrigger> ActionConditionTriggerFactory::Create(int index, bool start) const
{
    const CString name = GetFunctionName(index);
    // The set may have shrunk since the caller asked for the count; such an index gives a null
    // trigger.
    if (name.IsEmpty())
        return {};
    return CRefcountPtr<ActionTrigger>(new ActionConditionTrigger(name, start ? 1 : 0));
}

CString ActionConditionTriggerFactory::GetDisplayName(int index, bool) const
{
    const CString name = GetFunctionName(index);
    return name.IsEmpty() ? CString() : ConditionTriggerName(name);
}

CString ActionConditionTriggerFactory::GetTriggerId(int index) const
{
    const CString name = GetFunctionName(index);
    return name.IsEmpty() ? CString() : MakeConditionTriggerId(name);
}

} // namespace tessaro
