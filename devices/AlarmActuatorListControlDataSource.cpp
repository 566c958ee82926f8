/*
 * Shows the updater's states as list rows without keeping a copy: GetItem reads the updater on
 * each call, and OnAlarmStatesUpdated tells the list which rows to read again.
 */
#include "devices/AlarmActuatorListControlDataSource.h"

#include "app/SharedHelpers.h"

namespace tessaro {

AlarmActuatorListControlDataSource::AlarmActuatorListControlDataSource(AlarmActuatorStateUpdater& updater)
    : m_updater(updater), m_texts(MakeAlarmStateTexts())
{
    m_updater.AddSink(*this);
}

AlarmActuatorListControlDataSource::~AlarmActuatorListControlDataSource()
{
    m_updater.RemoveSink(*this);
}

int AlarmActuatorListControlDataSource::GetItemCount() const
{
    // The extra row is the update status, so the list has one row even without outputs.
    return int(m_updater.GetCurrentStates().size()) + 1;
}

bool AlarmActuatorListControlDataSource::GetItem(int index, CString& name, CString& text, int& state) const
{
    if (index < 0 || index >= GetItemCount())
        return false;
    if (index == 0) {
        name = TranslateText("TA001833A", "Alarms updating");
        text = FormatUpdateStatus(m_updater.GetUpdateStatus());
        state = m_updater.GetUpdateStatus() != 0 ? AlarmListItemOn : AlarmListItemOff;
        return true;
    }
    // Row 1 is state 0; the range check above keeps index - 1 inside the vector.
    const AlarmActuatorStateRecord& record = m_updater.GetCurrentStates()[std::size_t(index - 1)];
    name = record.actuator ? record.actuator->GetDisplayName() : CString();
    GetAlarmStateText(m_texts, record, m_updater.GetUpdateStatus(), &text, &state);
    return true;
}

void AlarmActuatorListControlDataSource::OnAlarmStatesUpdated(AlarmActuatorStateUpdater&,
                                                              const AlarmStatesEvent& event)
{
    // A status change reloads everything because it also alters the look of outputs that are on,
    // and changedRows does not list those.
    if (event.structureChanged || event.statusChanged) {
        NotifyListChange();
        return;
    }
    // The event counts states from 0, so changed state 2 is list row 3.
    for (const int row : event.changedRows)
        NotifyItemChange(row + 1);
}

} // namespace tessaro
