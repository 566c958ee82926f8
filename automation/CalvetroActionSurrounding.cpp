/*
 * Answers questions about function names for one session and spreads news of changes to them.
 * Lookups read the session's condition and measurement sets afresh on each call, so no list of
 * names is kept here. Questions about users and announcements of changes go to the registered
 * sinks, and the conditions, which refer to each other by name, are searched or renamed directly.
 */
#include "automation/CalvetroActionSurrounding.h"

#include "app/SharedHelpers.h"
#include "automation/ProcessControlSession.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionMeasurementSet.h"
#include "probes/ThermoProbeGlobalParameters.h"

#include <algorithm>
#include <utility>

namespace tessaro {

namespace {

// The measurement whose user has that name, or null.
const ActionMeasurement* FindMeasurementByName(const ActionMeasurementSet& measurements, const CString& name)
{
    for (int i = 0; i < measurements.Count(); ++i) {
        const ActionMeasurement* measurement = measurements.Get(i);
        // Measurements without a name are skipped, so they neither take up a name nor match an
        // empty one.
        if (measurement && !measurement->GetName().IsEmpty() &&
            IsSameActionFunction(measurement->GetName(), name))
            return measurement;
    }
    return nullptr;
}

bool ReadsCondition(const ActionCondition& condition, const CString& name)
{
    const std::vector<CString> referenced = condition.GetReferencedConditions();
    return std::any_of(referenced.begin(), referenced.end(),
                       [&](const CString& reference) { return IsSameActionFunction(reference, name); });
}

} // namespace

CalvetroActionSurrounding::CalvetroActionSurrounding(ProcessControlSession& session)
    : EventSourceT<ActionFunctionSurroundingEventSink>(true), m_session(session),
      m_globalParameters(CreateThermoProbeGlobalParameters())
{}

CalvetroActionSurrounding::~CalvetroActionSurrounding() = default;

// Counting is passed to the session, so a counted pointer to this object keeps the whole session
// alive. The last Release can end the session and this object with it, so no member may be touched
// after that call.
long CalvetroActionSurrounding::AddRef()
{
    return m_session.AddRef();
}

long CalvetroActionSurrounding::Release()
{
    return m_session.Release();
}

ActionFunction* CalvetroActionSurrounding::FindFunction(const CString& name)
{
    const ActionConditionSet& conditions = *m_session.GetConditionSet();
    const int index = conditions.Find(name);
    return index >= 0 ? conditions.Get(index) : nullptr;
}

// Appends counted pointers to what the vector already holds, so the conditions stay alive while
// the caller keeps them.
void CalvetroActionSurrounding::GetAllFunctions(std::vector<CRefcountPtr<ActionFunction>>& functions)
{
    const ActionConditionSet& conditions = *m_session.GetConditionSet();
    for (int i = 0; i < conditions.Count(); ++i)
        functions.emplace_back(conditions.Get(i));
}

bool CalvetroActionSurrounding::IsNameFree(const CString& name)
{
    return IsNameFree(name, nullptr);
}

// The message quotes the holder's stored spelling, not the one asked for: if "Level" exists,
// asking for "level" reports 'Level'. When the name is free, `error` is left untouched.
bool CalvetroActionSurrounding::IsNameFree(const CString& name, CString* error)
{
    CString holder;
    if (const ActionFunction* function = FindFunction(name))
        holder = function->GetName();
    else if (const ActionMeasurement* measurement =
                 FindMeasurementByName(*m_session.GetMeasurementSet(), name))
        holder = measurement->GetName();
    else
        return true;
    if (error)
        *error = FormatString(TranslateText("TA001690", "Name is already used '%s'.").GetString(),
                              holder.GetString());
    return false;
}

void CalvetroActionSurrounding::FindFunctionUsers(const CString& name, std::vector<CString>& users)
{
    FindFunctionUsers(name, &users);
}

bool CalvetroActionSurrounding::FindFunctionUsers(const CString& name, std::vector<CString>* users)
{
    ActionFunctionUsersRequest request{name, {}};
    ActionFunctionSurrounding* self = this;
    NotifySinks(&ActionFunctionSurroundingEventSink::OnQueryFunctionUsers, self, request);
    // This must be read before the move below, which takes the texts out of the request. The sinks
    // are asked first because their answer replaces the caller's vector, and conditions appended
    // earlier would be lost.
    bool found = !request.users.empty();
    if (users)
        *users = std::move(request.users);
    const ActionConditionSet& conditions = *m_session.GetConditionSet();
    const CString kind = TranslateText("RU036", "Condition");
    for (int i = 0; i < conditions.Count(); ++i) {
        const ActionCondition* condition = conditions.Get(i);
        // A condition that reads the name counts as a user even when the caller passes no vector
        // and wants only the yes or no.
        if (!ReadsCondition(*condition, name))
            continue;
        found = true;
        if (users)
            users->push_back(kind + " '" + condition->GetName() + "'");
    }
    return found;
}

void CalvetroActionSurrounding::NotifyFunctionChanged(ActionFunction* function)
{
    ActionFunctionSurrounding* self = this;
    NotifySinks(&ActionFunctionSurroundingEventSink::OnFunctionChanged, self, function);
}

void CalvetroActionSurrounding::NotifyFunctionDeleted(const CString& name)
{
    ActionFunctionSurrounding* self = this;
    NotifySinks(&ActionFunctionSurroundingEventSink::OnFunctionDeleted, self, name);
}

// Only references are changed here; the function's own name is not set. While the sinks run, the
// conditions still read the old name, so a sink must not expect them to be renamed yet.
void CalvetroActionSurrounding::NotifyFunctionRenamed(const CString& oldName, const CString& newName)
{
    ActionFunctionSurrounding* self = this;
    const std::pair<CString, CString> names(oldName, newName);
    NotifySinks(&ActionFunctionSurroundingEventSink::OnFunctionRenamed, self, names);
    const ActionConditionSet& conditions = *m_session.GetConditionSet();
    for (int i = 0; i < conditions.Count(); ++i)
        conditions.Get(i)->RenameReferencedCondition(oldName, newName);
}

void CalvetroActionSurrounding::NotifyFunctionListChanged()
{
    ActionFunctionSurrounding* self = this;
    NotifySinks(&ActionFunctionSurroundingEventSink::OnFunctionListChanged, self);
}

// The count stays with the member, so a caller that keeps the pointer beyond this object's life
// needs a count of its own.
ThermoProbeGlobalParameters* CalvetroActionSurrounding::GetGlobalParameters()
{
    return m_globalParameters;
}

} // namespace tessaro
