#include "probes/ThermoProbeConditionState.h"

#include "app/MdiChildFrame.h"
#include "app/SharedHelpers.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NorvalyAutomationState.h"
#include "platform/zentaro/ThermoProbeTypes.h"

#include <charconv>

namespace tessaro {

namespace {

constexpr const char* SubStateMark = "::P";

} // namespace

ThermoProbeConditionState::ThermoProbeConditionState(const NorvalyAutomationState* attached,
                                                     const CThermo* image)
    : m_expertFeatures(MdiChildFrame::GetExpertFeatures() != 0), m_source(attached)
{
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

bool ThermoProbeConditionState::GetValue(int, double&) const
{
    // No condition of the automation state carries a name to match.
    return false;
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
    m_conditionName = objectPart;
    m_subStateId = -1;
    const int mark = objectPart.Find(SubStateMark);
    if (mark < 0)
        return;
    const std::string& text = objectPart.str();
    const char* first = text.data() + mark + 3;
    const char* last = text.data() + text.size();
    int number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || end != last || number < 1)
        return;
    m_conditionName = objectPart.Left(mark);
    m_subStateId = number - 1;
}

void ThermoProbeConditionState::BindByIndex(int index)
{
    m_conditionName.Empty();
    m_subStateId = -1;
    (void)index; // nothing is listed
}

int ThermoProbeConditionState::GetListedCount() const
{
    return 0;
}

} // namespace tessaro
