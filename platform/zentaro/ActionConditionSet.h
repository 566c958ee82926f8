#pragma once
// ActionConditionSet: the conditions automation evaluates on every processing frame, in the
// order they were added. Names pass CheckFunctionNameSyntax and are unique in the set (without
// case); the constant conditions are answered without being held. A combination that reaches
// itself through the set is refused by Add and Replace (and so by loading), so evaluation ends.
//
// Update evaluates every condition once per frame, a combination after the conditions it reads.
// The frame time advances by the interval given. A condition that throws is undefined at that
// frame and the others are still evaluated; the events are raised, then Update throws one
// CCustomException naming the failed conditions. The states it reports (and GetStates keeps) are
// in set order.
//
// Reference counted (thread-safe counts); changed and updated by one thread at a time.
#include "platform/norvaly/NorvalyConditionState.h"
#include "platform/zentaro/ActionCondition.h"
#include "platform/zentaro/ActionFunctionSet.h"

#include <unordered_map>
#include <vector>

class QComboBox;

namespace tessaro {

class ActionConditionEventSink;
class ActionMeasurementSet;
class CThermo;
class ThermoProbeValueSource;

class ActionConditionSet : public ActionFunctionSet
{
public:
    // The most conditions a set holds.
    static constexpr int MaxConditions = 1000;

    int Count() const override { return int(m_conditions.size()); }
    ActionFunction* GetFunction(int index) const override { return Get(index); }
    ActionCondition* Get(int index) const;
    void Swap(int a, int b) override;
    void Clear() override;

    // Appends the condition. Throws CCustomException (the set unchanged) for null, a name
    // CheckFunctionNameSyntax refuses, a name already in the set, a full set or a combination
    // that would reach itself.
    void Add(const CRefcountPtr<ActionCondition>& condition);
    // Removes the condition of that name; false when there is none.
    bool Remove(const CString& name);
    // Puts the condition in the place of the one named `name` (its name may change). Throws as
    // Add does, and when there is no condition of that name.
    void Replace(const CString& name, const CRefcountPtr<ActionCondition>& condition);

    // Adds the measurements the conditions read to the measurement set.
    void CreateMeasurements(ActionMeasurementSet& measurements) const;
    // The states of the last update, in set order (all undefined before the first).
    std::vector<NorvalyConditionState> GetStates() const;
    // Evaluates every condition at the frame (null: none), reading the value source; `interval` is
    // the time in seconds since the previous update. Reports the states in `states`.
    void Update(const CThermo* frame, const ThermoProbeValueSource& values, double interval,
                std::vector<NorvalyConditionState>& states);
    // Forgets the states, the frame time and what the conditions kept from earlier frames.
    void Reset();

    void AddEventSink(ActionConditionEventSink* sink);
    void RemoveEventSink(ActionConditionEventSink* sink);

private:
    void CheckInsert(const CRefcountPtr<ActionCondition>& condition, int replaced) const;
    // Find for the conditions that others read while a frame is evaluated: combinations name the
    // same operands on every frame, so a found index is remembered by the name's exact text. It
    // is used only while the condition there still has that name (names are unique in the set);
    // the remembered indexes go whenever the set's contents or order change.
    int FindOperand(const CString& name);

    std::unordered_map<CString, int> m_operandIndexes;

    std::vector<CRefcountPtr<ActionCondition>> m_conditions;
    std::vector<int> m_states;
    double m_time = 0.0;
    std::vector<ActionConditionEventSink*> m_sinks;
};

// The state of the named condition among the states (a constant condition's own), -1 when none.
int GetConditionState(const std::vector<NorvalyConditionState>& states, const CString& name);

// Fills the combo box with the names of the set's lasting, visible conditions in set order, only
// those of the type id when one is given, and selects `selected` (without case) when it is
// listed, else nothing.
void PopulateConditions(QComboBox& combo, const ActionConditionSet& set, const CString& selected,
                        const CString& typeId = CString());

} // namespace tessaro
