/*
 * Reads the state of one automation condition, or of one of its sub-states, from a source chosen
 * at construction. BindByName or BindByIndex sets the condition name and sub-state id, and
 * GetValue looks both up in the source anew on each call. With a source, a code counts as
 * supported only if GetValue can answer it for the current binding; without one, no value is
 * answered but the code itself can still be supported. ListStates fixes the order that BindByIndex
 * and GetListedCount share.
 */
#include "probes/ThermoProbeConditionState.h"

#include "app/MdiChildFrame.h"
#include "app/SharedHelpers.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NorvalyAutomationState.h"
#include "platform/zentaro/ActionFunction.h"
#include "platform/zentaro/ThermoProbeTypes.h"

#include <algorithm>
#include <charconv>

namespace tessaro {

namespace {

constexpr const char* SubStateMark = "::P";

} // namespace

ThermoProbeConditionState::ThermoProbeConditionState(const NorvalyAutomationState* attached,
                                                     const CThermo* image)
    : ThermoProbeConditionState(attached, image, MdiChildFrame::GetExpertFeatures() != 0)
{}

ThermoProbeConditionState::ThermoProbeConditionState(const NorvalyAutomationState* attached,
                                                     const CThermo* image, bool expertFeatures)
    : m_expertFeatures(expertFeatures), m_source(attached)
{
    // An attached state wins even when it lists no conditions; it is not owned and must outlive
    // this probe. The image's state is copied instead, and m_imageState keeps the copy alive for
    // m_source.
    if (!m_source && image && image->GetAutomationState()) {
        m_imageState = std::make_shared<const NorvalyAutomationState>(*image->GetAutomationState());
        m_source = m_imageState.get();
    }
}

int ThermoProbeConditionState::GetType() const
{
    return ThermoProbeTypeConditionState;
}

CString ThermoProbeConditionState::GetObjectName() const
{
    if (m_subStateId == -1)
        return m_conditionName;
    // Ids count from 0 and names from 1: id 0 of "Alarm" reads "Alarm::P1", which BindByName turns
    // back into the same pair.
    return m_conditionName + FormatString("%s%d", SubStateMark, m_subStateId + 1);
}

CString ThermoProbeConditionState::GetName() const
{
    return JoinProbeName(GetObjectName(), GetDisplayTypeName());
}

int ThermoProbeConditionState::GetDefaultMeasurement() const
{
    return ThermoProbeMeasurementConditionState;
}

bool ThermoProbeConditionState::IsMeasurementSupported(int code) const
{
    if (m_source) {
        double value = 0.0;
        if (!GetValue(code, value))
            return false;
    }
    if (code == ThermoProbeMeasurementConditionState)
        return true;
    if (code == ThermoProbeMeasurementSubStateValue1 || code == ThermoProbeMeasurementSubStateValue2)
        return m_expertFeatures;
    return false;
}

bool ThermoProbeConditionState::GetValue(int code, double& value) const
{
    if (!m_source)
        return false;
    const auto& conditions = m_source->conditionStates;
    const auto condition = std::find_if(conditions.begin(), conditions.end(), [this](const auto& each) {
        return IsSameActionFunction(each.name, m_conditionName);
    });
    if (condition == conditions.end())
        return false;
    const auto& subStates = condition->subStates;
    // A whole condition with exactly one sub-state goes on below, so that sub-state's two values
    // answer for it. With none or several there is no single sub-state to read, and only the
    // condition's own state is available.
    if (m_subStateId == -1 && subStates.size() != 1) {
        if (code != ThermoProbeMeasurementConditionState)
            return false;
        value = condition->state;
        return true;
    }
    const auto subState = m_subStateId == -1
                              ? subStates.begin()
                              : std::find_if(subStates.begin(), subStates.end(),
                                             [this](const auto& each) { return each.id == m_subStateId; });
    if (subState == subStates.end())
        return false;
    switch (code) {
    case ThermoProbeMeasurementConditionState:
        value = m_subStateId == -1 ? condition->state : subState->state;
        return true;
    case ThermoProbeMeasurementSubStateValue1:
        value = subState->value1;
        return true;
    case ThermoProbeMeasurementSubStateValue2:
        value = subState->value2;
        return true;
    default:
        return false;
    }
}

CString ThermoProbeConditionState::GetInternalTypeName() const
{
    return InternalName(ThermoProbeTypeConditionState);
}

CString ThermoProbeConditionState::GetDisplayTypeName() const
{
    return TranslateText("RU036", "Condition");
}

void ThermoProbeConditionState::BindByName(const CString& objectPart)
{
    // The whole text is bound first, so each early return below leaves it as the condition name.
    m_conditionName = objectPart;
    m_subStateId = -1;
    const int mark = objectPart.Find(SubStateMark);
    if (mark < 0)
        return;
    const std::string& text = objectPart.str();
    // The 3 is the length of SubStateMark and must change with it.
    const char* first = text.data() + mark + 3;
    const char* last = text.data() + text.size();
    int number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    // The number must run to the end of the text: "Alarm::P2" binds id 1 of "Alarm", while
    // "Alarm::P2x" stays a plain name. Zero is refused because it would give id -1, the mark for
    // the whole condition.
    if (error != std::errc() || end != last || number < 1)
        return;
    m_conditionName = objectPart.Left(mark);
    m_subStateId = number - 1;
}

// The entries point into the source's conditions, so they hold only while that list is unchanged;
// the callers use them at once.
std::vector<ThermoProbeConditionState::Listed> ThermoProbeConditionState::ListStates() const
{
    std::vector<Listed> listed;
    if (!m_source)
        return listed;
    for (const NorvalyConditionState& condition : m_source->conditionStates) {
        // Conditions the automation keeps for itself are never listed.
        if (IsHiddenActionFunction(condition.name))
            continue;
        listed.push_back({&condition, -1});
        // A single sub-state is not listed, as the whole condition already answers its values.
        // With expert features, a condition with one sub-state followed by one with two gives 1 +
        // 3 = 4 entries; without them, 2.
        if (m_expertFeatures && condition.subStates.size() >= 2)
            for (const NorvalyConditionSubState& subState : condition.subStates)
                listed.push_back({&condition, subState.id});
    }
    return listed;
}

void ThermoProbeConditionState::BindByIndex(int index)
{
    // Clearing first means an index out of range drops the previous binding.
    m_conditionName.Empty();
    m_subStateId = -1;
    const std::vector<Listed> listed = ListStates();
    if (index < 0 || std::size_t(index) >= listed.size())
        return;
    m_conditionName = listed[std::size_t(index)].condition->name;
    m_subStateId = listed[std::size_t(index)].subStateId;
}

int ThermoProbeConditionState::GetListedCount() const
{
    return int(ListStates().size());
}

} // namespace tessaro
