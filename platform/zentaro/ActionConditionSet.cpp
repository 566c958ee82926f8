/*
 * Holds conditions beside their last states in two vectors that share indexes, so whatever moves,
 * adds or removes an entry does so in both. Add and Replace pass CheckInsert before they change
 * anything. Update works out the new states in a separate vector, letting conditions read one
 * another through a callback, and only then stores them, tells the sinks and reports failures. A
 * state is 1 for true, 0 for false and -1 for undefined.
 */
#include "platform/zentaro/ActionConditionSet.h"

#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionEventSink.h"
#include "platform/zentaro/ThermoProbeValueSource.h"

#include <QComboBox>

#include <algorithm>
#include <functional>

namespace tessaro {

namespace {

// Both markers lie outside -1 to 1, the range Update forces results into, so a stored result can't
// be mistaken for one of them.
constexpr int NotEvaluated = -2;
constexpr int Evaluating = -3;

// Meant for names that passed IsConstCondition; a name other than the constant true one gives 0.
int ConstState(const CString& name)
{
    return IsSameActionFunction(name, ActionCondition::ConstTrueConditionName) ? 1 : 0;
}

} // namespace

ActionCondition* ActionConditionSet::Get(int index) const
{
    return index >= 0 && index < Count() ? m_conditions[std::size_t(index)].Get() : nullptr;
}

void ActionConditionSet::Swap(int a, int b)
{
    if (a < 0 || b < 0 || a >= Count() || b >= Count())
        return;
    // The state travels with its condition. If it stayed behind, the next Update would compare
    // against another condition's past and raise wrong events.
    std::swap(m_conditions[std::size_t(a)], m_conditions[std::size_t(b)]);
    std::swap(m_states[std::size_t(a)], m_states[std::size_t(b)]);
    m_operandIndexes.clear();
}

void ActionConditionSet::Clear()
{
    m_conditions.clear();
    m_states.clear();
    m_operandIndexes.clear();
}

// `replaced` is the index of the condition about to leave, or -1 when adding. The checks only
// throw and change nothing, which is what lets the callers leave the set intact on a refusal.
void ActionConditionSet::CheckInsert(const CRefcountPtr<ActionCondition>& condition, int replaced) const
{
    if (!condition)
        throw CCustomException("No condition to add.");
    const CString& name = condition->GetName();
    CString message;
    if (!CheckFunctionNameSyntax(name, message))
        throw CCustomException::Formatted("The condition '%s' cannot be added: %s", name.GetString(),
                                          message.GetString());
    const int existing = Find(name);
    // A condition may take over the name of the one it replaces, but not that of another.
    if (existing >= 0 && existing != replaced)
        throw CCustomException::Formatted("A condition named '%s' is already there.", name.GetString());
    if (replaced < 0 && Count() >= MaxConditions)
        throw CCustomException::Formatted("A condition set holds at most %d conditions.", MaxConditions);

    // Only the new condition's references change, so a new loop would pass through it: follow
    // the references from it and refuse when they come back to its name.
    const auto referencesOf = [&](const CString& of) -> std::vector<CString> {
        // The new condition isn't in the set yet, so its references come from the object itself.
        // The one being replaced contributes none, and neither does a name that no condition has
        // yet.
        if (IsSameActionFunction(of, name))
            return condition->GetReferencedConditions();
        const int index = Find(of);
        return index >= 0 && index != replaced ? m_conditions[std::size_t(index)]->GetReferencedConditions()
                                               : std::vector<CString>();
    };
    // Walks the references with a stack. If B reads C and C reads A, adding an A that reads B
    // takes B, then C, then meets A again and is refused.
    std::vector<CString> pending = referencesOf(name);
    std::vector<CString> visited;
    while (!pending.empty()) {
        const CString next = pending.back();
        pending.pop_back();
        if (IsSameActionFunction(next, name))
            throw CCustomException::Formatted("The condition '%s' would depend on itself.", name.GetString());
        // Operands shared by several combinations are followed once. This also ends the walk
        // should it meet a loop that doesn't contain the new name.
        if (std::any_of(visited.begin(), visited.end(),
                        [&](const CString& seen) { return IsSameActionFunction(seen, next); }))
            continue;
        visited.push_back(next);
        for (const CString& reference : referencesOf(next))
            pending.push_back(reference);
    }
}

void ActionConditionSet::Add(const CRefcountPtr<ActionCondition>& condition)
{
    CheckInsert(condition, -1);
    m_conditions.push_back(condition);
    m_states.push_back(-1);
    m_operandIndexes.clear();
}

bool ActionConditionSet::Remove(const CString& name)
{
    const int index = Find(name);
    if (index < 0)
        return false;
    m_conditions.erase(m_conditions.begin() + index);
    m_states.erase(m_states.begin() + index);
    m_operandIndexes.clear();
    return true;
}

void ActionConditionSet::Replace(const CString& name, const CRefcountPtr<ActionCondition>& condition)
{
    const int index = Find(name);
    if (index < 0)
        throw CCustomException::Formatted("There is no condition named '%s'.", name.GetString());
    CheckInsert(condition, index);
    m_conditions[std::size_t(index)] = condition;
    // The newcomer starts undefined instead of inheriting the old state, so its first true result
    // counts as a trigger.
    m_states[std::size_t(index)] = -1;
    m_operandIndexes.clear();
}

int ActionConditionSet::FindOperand(const CString& name)
{
    const auto remembered = m_operandIndexes.find(name);
    if (remembered != m_operandIndexes.end()) {
        const int index = remembered->second;
        if (index < Count() && IsSameActionFunction(m_conditions[std::size_t(index)]->GetName(), name))
            return index;
        // The stale entry has to go before the new search, because emplace leaves an existing key
        // as it is.
        m_operandIndexes.erase(remembered); // renamed in place since
    }
    // A name no condition has is looked for again next time: a condition may be renamed to it.
    const int index = Find(name);
    if (index >= 0)
        m_operandIndexes.emplace(name, index);
    return index;
}

void ActionConditionSet::CreateMeasurements(ActionMeasurementSet& measurements) const
{
    for (const CRefcountPtr<ActionCondition>& condition : m_conditions)
        condition->CreateMeasurements(measurements);
}

std::vector<NorvalyConditionState> ActionConditionSet::GetStates() const
{
    std::vector<NorvalyConditionState> states;
    states.reserve(m_conditions.size());
    for (std::size_t i = 0; i < m_conditions.size(); ++i)
        states.push_back({m_conditions[i]->GetName(), m_states[i], {}});
    return states;
}

void ActionConditionSet::Reset()
{
    m_time = 0.0;
    std::fill(m_states.begin(), m_states.end(), -1);
    for (const CRefcountPtr<ActionCondition>& condition : m_conditions)
        condition->Reset();
}

void ActionConditionSet::Update(const CThermo* frame, const ThermoProbeValueSource& values, double interval,
                                std::vector<NorvalyConditionState>& states)
{
    // A zero or negative interval leaves the frame time where it is, so time never runs backwards
    // between resets.
    if (interval > 0.0)
        m_time += interval;
    // Kept apart from m_states, which must still hold the previous frame's states when the events
    // are decided.
    std::vector<int> now(m_conditions.size(), NotEvaluated);
    std::vector<CString> failures;
    ActionConditionContext context;
    context.frame = frame;
    context.time = m_time;
    context.values = &values;
    context.io = &GetIO();
    // Evaluates on demand and at most once per frame: a condition's Evaluate may call stateOf,
    // which comes back here for the operand. A later request finds the result in `now`.
    std::function<int(std::size_t)> evaluate = [&](std::size_t index) -> int {
        if (now[index] == Evaluating)
            return -1; // a loop the checks let through: undefined rather than endless
        if (now[index] != NotEvaluated)
            return now[index];
        // Marked before Evaluate runs, so that a request coming back to this condition is
        // recognised above.
        now[index] = Evaluating;
        int state = -1;
        try {
            state = m_conditions[index]->Evaluate(context);
            if (state < -1 || state > 1)
                state = -1;
        } catch (const CException& e) {
            failures.push_back(m_conditions[index]->GetName() + CString(": ") + e.GetErrorMessage());
        } catch (const std::exception& e) {
            failures.push_back(m_conditions[index]->GetName() + CString(": ") + CString(e.what()));
        }
        // Stored after a failure too, as -1, so a failing condition that several others read is
        // run and reported once.
        now[index] = state;
        return state;
    };
    context.stateOf = [&](const CString& name) -> int {
        if (IsConstCondition(name))
            return ConstState(name);
        const int index = FindOperand(name);
        return index >= 0 ? evaluate(std::size_t(index)) : -1;
    };
    // An operand placed later in the set may already have been evaluated by a combination before
    // it; its turn here then just returns the stored result.
    for (std::size_t i = 0; i < m_conditions.size(); ++i)
        evaluate(i);

    for (std::size_t i = 0; i < m_conditions.size(); ++i) {
        ActionCondition* condition = m_conditions[i].Get();
        const int before = m_states[i];
        m_states[i] = now[i];
        // A lasting condition triggers on becoming true, a trigger-only one on each frame where it
        // is true. Starting undefined, the states 0, 1, 1, -1, 1 trigger a lasting condition at
        // frames 2 and 5 and a trigger-only one at 2, 3 and 5. State changes are raised for the
        // lasting one alone, at 1, 2, 4 and 5.
        const bool triggered = condition->IsTriggerOnly() ? now[i] == 1 : now[i] == 1 && before != 1;
        if (triggered)
            for (ActionConditionEventSink* sink : m_sinks)
                sink->OnConditionTriggered(condition);
        if (!condition->IsTriggerOnly() && now[i] != before)
            for (ActionConditionEventSink* sink : m_sinks)
                sink->OnConditionStateChanged(condition);
    }
    // Filled before the throw, so the caller has this frame's states even when some conditions
    // failed.
    states = GetStates();
    if (!failures.empty()) {
        CString text("These conditions failed and are undefined:");
        for (const CString& failure : failures)
            text += CString("\n") + failure;
        throw CCustomException(text);
    }
}

void ActionConditionSet::AddEventSink(ActionConditionEventSink* sink)
{
    // Null and repeated sinks are ignored, so one sink gets an event once. The set doesn't own its
    // sinks: they must be removed before they are destroyed.
    if (sink && std::find(m_sinks.begin(), m_sinks.end(), sink) == m_sinks.end())
        m_sinks.push_back(sink);
}

void ActionConditionSet::RemoveEventSink(ActionConditionEventSink* sink)
{
    std::erase(m_sinks, sink);
}

int GetConditionState(const std::vector<NorvalyConditionState>& states, const CString& name)
{
    if (IsConstCondition(name))
        return ConstState(name);
    for (const NorvalyConditionState& state : states)
        if (IsSameActionFunction(state.name, name))
            return state.state;
    return -1;
}

void PopulateConditions(QComboBox& combo, const ActionConditionSet& set, const CString& selected,
                        const CString& typeId)
{
    combo.clear();
    int selection = -1;
    for (int i = 0; i < set.Count(); ++i) {
        const ActionCondition& condition = *set.Get(i);
        if (condition.IsTriggerOnly() || IsHiddenActionFunction(condition.GetName()) ||
            (!typeId.IsEmpty() && condition.GetTypeId() != typeId))
            continue;
        // The count before adding is the index the item will get. It differs from `i` once a
        // condition has been skipped.
        if (IsSameActionFunction(condition.GetName(), selected))
            selection = combo.count();
        combo.addItem(QString::fromUtf8(condition.GetName().GetString()));
    }
    // Needed even for -1, because a combo box selects its first item by itself when it is filled
    // from empty.
    combo.setCurrentIndex(selection);
}

} // namespace tessaro
