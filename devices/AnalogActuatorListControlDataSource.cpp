/*
 * Turns the output values carried by a frame's automation record into list rows and into plain
 * text, both through the same value formatter. On the list side, SetSet lays out placeholder rows,
 * and each new processing frame then swaps in the record's values and compares them with the
 * previous ones. That comparison decides between single-row notifications and a full reload.
 * GetItem reads only the stored rows, so they are replaced before a notification goes out.
 */
#include "devices/AnalogActuatorListControlDataSource.h"

#include "acquisition/NorvalyAutomationExtra.h"
#include "app/AppMessageTypes.h"
#include "app/SharedHelpers.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/NorvalyProcessingMark.h"
#include "platform/norvaly/TempUnitConv.h"
#include "platform/zentaro/ActionMeasurement.h"

#include <cmath>
#include <utility>

namespace tessaro {

namespace {

CString OutputsUpdatingCaption()
{
    return TranslateText("TA001833", "Outputs updating");
}

// The comparison is exact, so a change too small to alter the formatted text still announces the
// row.
bool SameValue(double a, double b)
{
    // A value that is not a number is always announced.
    return !std::isnan(a) && !std::isnan(b) && a == b;
}

} // namespace

CString FormatAnalogOutputValue(const AnalogOutputValue& value)
{
    if (value.value == ActionMeasurement::Undef)
        return "--";
    const TempUnitConv& converter = TempUnitConv::Instance();
    return converter.Format(value.value, converter.GetPrecision(), false) + " " + value.unit;
}

bool GetAnalogActuatorStatusText(const NorvalyAutomationExtra& record, const CString& separator,
                                 const CString& lineEnd, CString& text)
{
    text.Empty();
    if (record.analogOutputValues.empty())
        return false;
    // Any status other than 0 reads as "Yes" here, so a partial update (2) is not told apart from
    // a full one (1). With ": " as separator the first line is "Outputs updating: Yes".
    text = OutputsUpdatingCaption() + separator +
           (record.analogState != 0 ? TranslateText("OS029", "Yes") : TranslateText("OS032", "No")) + lineEnd;
    for (const AnalogOutputValue& value : record.analogOutputValues)
        text += value.name + separator + FormatAnalogOutputValue(value) + lineEnd;
    return true;
}

AnalogActuatorListControlDataSource::AnalogActuatorListControlDataSource()
    : AppMessageSubscriber(AppMessageList::Normal)
{}

AnalogActuatorListControlDataSource::~AnalogActuatorListControlDataSource()
{
    SetEnabled(0);
}

void AnalogActuatorListControlDataSource::SetSet(const AnalogActuatorSetPtr& set)
{
    m_set = set;
    m_previous.clear();
    m_rows.clear();
    if (m_set) {
        // The placeholders match the row count of a full record, so the first frame can announce
        // single rows instead of reloading the list.
        for (int i = 0; i < m_set->Count(); ++i)
            if (const AnalogActuator* output = m_set->GetAnalog(i))
                m_rows.push_back({output->GetName(), ActionMeasurement::Undef, output->GetOutputUnit()});
    }
    m_status = 0;
    NotifyListChange();
}

int AnalogActuatorListControlDataSource::GetItemCount() const
{
    return int(m_rows.size()) + 1;
}

bool AnalogActuatorListControlDataSource::GetItem(int index, CString& name, CString& text, int& state) const
{
    if (index < 0 || index >= GetItemCount())
        return false;
    if (index == 0) {
        name = OutputsUpdatingCaption();
        text = FormatUpdateStatus(m_status);
        state = m_status == 0 ? AlarmListItemOff : AlarmListItemOn;
        return true;
    }
    // Row 0 is the status, so list index 3 reads m_rows[2].
    const AnalogOutputValue& row = m_rows[std::size_t(index - 1)];
    name = row.name;
    text = FormatAnalogOutputValue(row);
    state = AlarmListItemNeutral;
    return true;
}

void AnalogActuatorListControlDataSource::RefreshFromFrame(const CThermo& frame)
{
    const NorvalyAutomationExtra* record = NorvalyAutomationExtra::Of(&frame);
    if (!record) {
        // The next frame that has values then differs in row count and reloads the whole list.
        m_rows.clear();
        NotifyListChange();
        return;
    }
    m_previous = std::exchange(m_rows, record->analogOutputValues);
    const int previousStatus = std::exchange(m_status, record->analogState);
    // Must come before the loop, which reads both vectors with the same index.
    if (m_rows.size() != m_previous.size()) {
        NotifyListChange();
        return;
    }
    if (m_status != previousStatus)
        NotifyItemChange(0);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        // A different name means the rows no longer stand for the same outputs, so comparing
        // values by position would mislead. Rows announced before this point are covered by the
        // reload.
        if (m_rows[i].name != m_previous[i].name) {
            NotifyListChange();
            return;
        }
        if (!SameValue(m_rows[i].value, m_previous[i].value))
            NotifyItemChange(int(i) + 1);
    }
}

void AnalogActuatorListControlDataSource::OnAppMessage(const AppMessage& message)
{
    if (message.type != AppMsg::NewCurrentPicture || !m_set)
        return;
    // The cast gives null for a sender that is not a document, and the message is then ignored.
    if (const auto* document = dynamic_cast<const ThermoDoc*>(message.sender);
        document && IsProcessingFrame(document->GetThermo()))
        RefreshFromFrame(*document->GetThermo());
}

} // namespace tessaro
