#pragma once
// ActionFunctionSurrounding: what the editors of automation functions see around the function they
// edit: the other functions of the session by name, who uses a function, and the notices of
// changes, which it passes on to its listeners (ActionFunctionSurroundingEventSink: setup pages
// and editors that keep their own references to functions by name). The process-control session
// implements it; the engine only calls it.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

#include <utility>
#include <vector>

namespace tessaro {

class ActionFunction;
class ThermoProbeGlobalParameters;

class ActionFunctionSurrounding : public virtual IRefCounterBase
{
public:
    // The function of that name (compared without case), or null.
    virtual ActionFunction* FindFunction(const CString& name) = 0;
    // Every function of the session, conditions first, each set in its order.
    virtual void GetAllFunctions(std::vector<CRefcountPtr<ActionFunction>>& functions) = 0;
    // Whether no function of the session has that name.
    virtual bool IsNameFree(const CString& name) = 0;
    // Appends a text per user of the named function (a condition reading it, an action it
    // triggers), as the listeners report them.
    virtual void FindFunctionUsers(const CString& name, std::vector<CString>& users) = 0;
    // A function was added or changed.
    virtual void NotifyFunctionChanged(ActionFunction* function) = 0;
    virtual void NotifyFunctionDeleted(const CString& name) = 0;
    virtual void NotifyFunctionRenamed(const CString& oldName, const CString& newName) = 0;
    virtual void NotifyFunctionListChanged() = 0;
    // The probe parameters that the session's probes measure with; null when it has none.
    virtual ThermoProbeGlobalParameters* GetGlobalParameters() = 0;

protected:
    ~ActionFunctionSurrounding() override = default;
};

// A query for the users of a function: the listeners append their texts.
struct ActionFunctionUsersRequest
{
    CString name;
    std::vector<CString> users;
};

class ActionFunctionSurroundingEventSink
{
public:
    virtual ~ActionFunctionSurroundingEventSink() = default;
    virtual void OnQueryFunctionUsers(ActionFunctionSurrounding* surrounding,
                                      ActionFunctionUsersRequest& request) = 0;
    virtual void OnFunctionChanged(ActionFunctionSurrounding* surrounding, ActionFunction* function) = 0;
    virtual void OnFunctionDeleted(ActionFunctionSurrounding* surrounding, const CString& name) = 0;
    virtual void OnFunctionRenamed(ActionFunctionSurrounding* surrounding,
                                   const std::pair<CString, CString>& oldAndNewName) = 0;
    virtual void OnFunctionListChanged(ActionFunctionSurrounding* surrounding) = 0;
};

} // namespace tessaro
