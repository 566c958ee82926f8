#pragma once
// AlarmActuatorListControlDataSource: the rows of the alarm outputs' status pane, read from an
// AlarmActuatorStateUpdater. Row 0 is "Alarms updating" with the update status ("No" in the off
// look, "Yes" or "Partial" in the on look); then one row per visible output: its display name and
// its state text in its item state (GetAlarmStateText). A change of structure or status reloads
// the whole list, otherwise only the changed rows are announced.
//
// User-interface thread only. The updater outlives the source.
#include "devices/AlarmActuatorStateUpdater.h"
#include "platform/ostrel/AlarmListControlDataSource.h"

namespace tessaro {

class AlarmActuatorListControlDataSource final : public AlarmListControlDataSource,
                                                 public AlarmActuatorStateUpdaterEventSink
{
public:
    explicit AlarmActuatorListControlDataSource(AlarmActuatorStateUpdater& updater);
    ~AlarmActuatorListControlDataSource() override;
    AlarmActuatorListControlDataSource(const AlarmActuatorListControlDataSource&) = delete;
    AlarmActuatorListControlDataSource& operator=(const AlarmActuatorListControlDataSource&) = delete;

    int GetItemCount() const override;
    bool GetItem(int index, CString& name, CString& text, int& state) const override;

    void OnAlarmStatesUpdated(AlarmActuatorStateUpdater& updater, const AlarmStatesEvent& event) override;

private:
    AlarmActuatorStateUpdater& m_updater;
    AlarmStateTexts m_texts;
};

} // namespace tessaro
