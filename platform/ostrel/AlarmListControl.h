#pragma once
// AlarmListControl: a compact list of named states (conditions, alarm and measurement outputs):
// one row per item of its data source, the name on the left and the state text on the right in
// the colours the styler gives the row's item state.
//
// The control listens to its data source: a whole-list change redraws every row, a row change only
// that row; derived panes override OnAlarmListChange and OnAlarmListItemChange to fit their height
// first and then call the base. GetDrawingHeight is the height the rows need, so a pane can size
// itself to its list. Without a data source the list is empty; without a styler it uses a default
// styler of its own.
//
// Use: construct, Create with the parent, the control id (the object name) and the rectangle (runs
// OnCreate), then SetDataSource and SetStyler; the data source and the styler are not owned and
// must outlive their use (SetDataSource(nullptr) before the source goes).
// User-interface thread only.
#include "platform/ostrel/AlarmListControlDataSource.h"
#include "platform/ostrel/AlarmListControlStyler.h"

#include <QWidget>

namespace tessaro {

class AlarmListControl : public QWidget, public AlarmListControlDataSourceEventSink
{
    Q_OBJECT
public:
    explicit AlarmListControl(QWidget* parent = nullptr);
    ~AlarmListControl() override;

    // Makes the control a visible child of `parent` with object name `id` at `rect`, then runs
    // OnCreate; false when OnCreate answers -1.
    bool Create(QWidget* parent, int id, const QRect& rect);

    // Listens to `source` (null: none) instead of the present one; the list is redrawn.
    void SetDataSource(AlarmListControlDataSource* source);
    AlarmListControlDataSource* GetDataSource() const { return m_source; }
    // The styler in use (null: the control's own default styler); the list is redrawn.
    void SetStyler(const AlarmListControlStyler* styler);
    const AlarmListControlStyler& GetStyler() const;

    // The height of one row and of all rows, in pixels for the control's font.
    int GetRowHeight() const;
    int GetDrawingHeight() const;
    // The rectangle of row `index` in the control.
    QRect GetRowRect(int index) const;

    void OnAlarmListChange() override;
    void OnAlarmListItemChange(int index) override;

    QSize sizeHint() const override;

protected:
    // Runs inside Create; -1 makes the creation fail. The default answers 0.
    virtual int OnCreate();
    void paintEvent(QPaintEvent* event) override;

private:
    AlarmListControlDataSource* m_source = nullptr;
    const AlarmListControlStyler* m_styler = nullptr;
    AlarmListControlDefaultStyler m_ownStyler;
};

} // namespace tessaro
