#pragma once
// Condition triggers: a recorder may start or stop when a named condition of automation triggers.
// Their id is "Condition:" followed by the condition's function name; the display name is
// ConditionTriggerName of the name.
//
// ActionConditionTrigger listens to the condition monitor of the process-control mode for its whole
// life and fires (OnConditionTriggered) when the monitor reports that a condition of the same name
// (compared as IsSameActionFunction does) triggered, while the trigger is armed; the monitor calls
// it on the frame worker thread with its lock held, so the trigger's listener only hands the work
// to the user-interface thread (ActionTriggerRelay). It has no options and ignores frames. The
// process-control mode outlives its triggers.
//
// ActionConditionTriggerFactory offers one trigger per visible condition of a session's condition
// set (IsHiddenActionFunction rejects the program's own), in set order; it lists the set as it is
// when asked. Used on the user-interface thread.
#include "automation/ActionFunctionMonitorEventSink.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/zentaro/ActionTriggerFactory.h"
#include "platform/zentaro/ActionTriggerImpl.h"

namespace tessaro {

class ActionFunctionMonitor;
class ProcessControlSession;

// "Condition:" + the name.
CString MakeConditionTriggerId(const CString& functionName);
// When the id begins with "Condition:", its rest goes to `functionName` (which is left as it was
// otherwise) and the answer is true.
bool ParseConditionTriggerId(const CString& id, CString& functionName);
// Whether the trigger is the condition trigger of exactly that function (its whole id compared,
// case-sensitive); false for null.
bool IsConditionTriggerFor(const ActionTrigger* trigger, const CString& functionName);

class ActionConditionTrigger final : public ActionTriggerImpl, public ActionFunctionMonitorEventSink
{
public:
    // `flags`: the start flag the recorders make their triggers with (kept, not used). Adds itself
    // to the condition monitor's listeners; the destructor removes it.
    ActionConditionTrigger(const CString& functionName, int flags);
    ~ActionConditionTrigger() override;
    ActionConditionTrigger(const ActionConditionTrigger&) = delete;
    ActionConditionTrigger& operator=(const ActionConditionTrigger&) = delete;

    const CString& GetFunctionName() const { return m_functionName; }
    int GetFlags() const { return m_flags; }

    CString GetId() const override { return MakeConditionTriggerId(m_functionName); }
    CString GetDisplayName() const override;
    void ProcessFrame(int, CThermo*) override {}

    // The condition monitor's report that a condition triggered: fires with the armed value when
    // the trigger is armed and the condition is its function. Any thread.
    void OnConditionTriggered(ActionFunction* condition) override;

private:
    ActionFunctionMonitor& m_monitor;
    CString m_functionName;
    int m_flags;
};

class ActionConditionTriggerFactory final : public ActionTriggerFactory
{
public:
    // Lists the conditions of the session (null: none).
    explicit ActionConditionTriggerFactory(CRefcountPtr<ProcessControlSession> session);
    ~ActionConditionTriggerFactory() override;

    int GetCount() const override;
    CRefcountPtr<ActionTrigger> Create(int index, bool start) const override;
    CString GetDisplayName(int index, bool start) const override;
    CString GetTriggerId(int index) const override;
    bool IsExcluded(int, int) const override { return false; }

private:
    // The name of the index-th visible condition; empty for an index out of range.
    CString GetFunctionName(int index) const;

    CRefcountPtr<ProcessControlSession> m_session;
};

} // namespace tessaro
