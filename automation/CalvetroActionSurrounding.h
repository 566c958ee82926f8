#pragma once
// CalvetroActionSurrounding: the name space of one process-control session, in which the editors
// of conditions and measurements find the session's other functions, learn who uses a function and
// announce changes. It passes the announcements on to its listeners (setup pages and editors that
// keep their own references to functions by name) and keeps the conditions that read a function by
// name in step with renames.
//
// Names are looked up in the condition set first, then among the measurements of the measurement
// set (by the name of their user); names compare without case. Only conditions are functions of the
// engine, so FindFunction and GetAllFunctions answer conditions; IsNameFree also counts the
// measurements' names as taken.
//
// It lives inside its session and counts on the session's reference count. Listener calls run
// under the event source's lock, in registration order.
#include "platform/dravune/EventSource.h"
#include "platform/dravune/RefCount.h"
#include "platform/zentaro/ActionFunctionSurrounding.h"

namespace tessaro {

class ProcessControlSession;
class ThermoProbeGlobalParameters;

class CalvetroActionSurrounding final : public ActionFunctionSurrounding,
                                        public EventSourceT<ActionFunctionSurroundingEventSink>
{
public:
    // `session` (not counted) owns the surrounding and counts for it.
    explicit CalvetroActionSurrounding(ProcessControlSession& session);
    ~CalvetroActionSurrounding() override;
    CalvetroActionSurrounding(const CalvetroActionSurrounding&) = delete;
    CalvetroActionSurrounding& operator=(const CalvetroActionSurrounding&) = delete;

    long AddRef() override;
    long Release() override;

    ActionFunction* FindFunction(const CString& name) override;
    void GetAllFunctions(std::vector<CRefcountPtr<ActionFunction>>& functions) override;
    bool IsNameFree(const CString& name) override;
    // As IsNameFree; when the name is taken and `error` is given, it receives
    // "Name is already used '<name of the function holding it>'.".
    bool IsNameFree(const CString& name, CString* error);
    void FindFunctionUsers(const CString& name, std::vector<CString>& users) override;
    // Asks the listeners for their uses of the name (their texts replace what `users` held, when
    // given), then appends "<kind> '<name>'" for every condition that reads it. True when anything
    // was found.
    bool FindFunctionUsers(const CString& name, std::vector<CString>* users);
    void NotifyFunctionChanged(ActionFunction* function) override;
    // Tells the listeners. A condition that still reads the deleted name keeps it and finds the
    // operand undefined from then on.
    void NotifyFunctionDeleted(const CString& name) override;
    // Tells the listeners, then makes every condition that read the old name read the new one.
    void NotifyFunctionRenamed(const CString& oldName, const CString& newName) override;
    void NotifyFunctionListChanged() override;
    ThermoProbeGlobalParameters* GetGlobalParameters() override;

private:
    ProcessControlSession& m_session;
    CRefcountPtr<ThermoProbeGlobalParameters> m_globalParameters;
};

} // namespace tessaro
