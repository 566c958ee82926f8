#pragma once
// AlarmListControlDataSource: the rows an AlarmListControl shows. Each row has a name (left), a
// state text (right) and an item state (e_AlarmListItemState) that picks the row's look in the
// control's styler. The source tells its listeners when the whole list changed (row count or
// names: the control reloads everything) or when one row changed (only that row is redrawn).
//
// User-interface thread only: the source's listener list is not thread-safe.
#include "platform/dravune/EventSource.h"
#include "platform/framework/CString.h"

namespace tessaro {

// The looks of list rows. The values are fixed: data sources store them and stylers map them.
enum e_AlarmListItemState : int
{
    AlarmListItemPlain = 0,     // no state: the list's own colours
    AlarmListItemUndefined = 1, // nothing known ("--")
    AlarmListItemNeutral = 2,   // a value without judgement
    AlarmListItemOn = 3,        // true, on, active
    AlarmListItemOff = 4,       // false, off
    AlarmListItemActive = 5,    // an output that is on
    AlarmListItemAlarm = 6,     // an alarm
    AlarmListItemStateCount = 7,
};

class AlarmListControlDataSourceEventSink
{
public:
    // The rows changed as a whole (count or names).
    virtual void OnAlarmListChange() = 0;
    // Row `index` changed its text or item state.
    virtual void OnAlarmListItemChange(int index) = 0;

protected:
    ~AlarmListControlDataSourceEventSink() = default;
};

class AlarmListControlDataSource
{
public:
    virtual ~AlarmListControlDataSource() = default;

    virtual int GetItemCount() const = 0;
    // Row `index`: false (the outputs untouched) for an index outside the rows.
    virtual bool GetItem(int index, CString& name, CString& text, int& state) const = 0;

    const EventSourceT<AlarmListControlDataSourceEventSink>& GetEventSource() const { return m_sinks; }

protected:
    void NotifyListChange() const
    {
        m_sinks.NotifySinks(&AlarmListControlDataSourceEventSink::OnAlarmListChange);
    }
    void NotifyItemChange(int index) const
    {
        m_sinks.NotifySinks(&AlarmListControlDataSourceEventSink::OnAlarmListItemChange, index);
    }

private:
    EventSourceT<AlarmListControlDataSourceEventSink> m_sinks;
};

} // namespace tessaro
