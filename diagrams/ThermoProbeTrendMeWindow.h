#pragma once
// ThermoProbeTrendMeWindow: the program's base of every probe-trend window (the trend-file window,
// the live trend window). Over the real-time library's trend window it adds titles made from the
// measured probes, a cursor that follows the document's current image and tells the other trend
// windows where the user put it (bus messages TrendCursorMoving and TrendCursorChosen, sent once,
// 200 ms after the last move), a close command its owner may refuse, the export of the shown
// records as a table (CSV or tab-separated text) and a graph of marks along the time axis at the
// times of the document's frames (HistoryFramePresentDiagramData).
//
// The owner (a trend pane) listens through ThermoProbeTrendMeWindowEventSink. User-interface
// thread only.
#include "app/AppMessageSender.h"
#include "app/AppMessageSubscriber.h"
#include "platform/dravune/EventSource.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CommandTarget.h"
#include "platform/zentaro/ActionMeasurementSet.h"
#include "platform/zentaro/ThermoProbeTrendWindow.h"

#include <QBasicTimer>

#include <memory>

namespace tessaro {

class IIStream;
class IOStream;
class ThermoDoc;
class ThermoProbeTrendMeWindow;

// The stored description of a trend window, kept with the document's collection by the trend
// panes, which make the window again from it.
class ThermoProbeTrendMeWindowPersist : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // The key of the description's block.
    virtual CString GetPersistKey() const = 0;
    virtual void Save(IOStream& out) const = 0;
    // Reads the description (the block's content; unknown keys are skipped).
    virtual void Load(IIStream& in) = 0;
    // The window described (with the given geometry, parent and object id); null when it cannot
    // be made, the reason written to the event log.
    virtual std::unique_ptr<ThermoProbeTrendMeWindow> CreateWindow(ThermoDoc* document, const QRect& rect,
                                                                   QWidget* parent, int id) = 0;
};

using ThermoProbeTrendMeWindowPersistPtr = CRefcountPtr<ThermoProbeTrendMeWindowPersist>;

class ThermoProbeTrendMeWindowEventSink
{
public:
    virtual ~ThermoProbeTrendMeWindowEventSink() = default;
    // The title may have changed.
    virtual void OnTrendTitleChanged(ThermoProbeTrendMeWindow* window) = 0;
    // CanClose may have changed.
    virtual void OnTrendClosableChanged(ThermoProbeTrendMeWindow* window) = 0;
    // The user asked to close the window.
    virtual void OnTrendCloseRequested(ThermoProbeTrendMeWindow* window) = 0;
};

class ThermoProbeTrendMeWindow : public ThermoProbeTrendWindow,
                                 public AppMessageSubscriber,
                                 public AppMessageSender,
                                 public CommandTarget
{
public:
    // The export kinds a trend is written as (text table, CSV table).
    static constexpr unsigned ExportKinds = 4 | 8;
    // The timer that sends the cursor messages, and its delay after the last move.
    static constexpr int CursorTimerDelayMs = 200;

    explicit ThermoProbeTrendMeWindow(QWidget* parent = nullptr);
    ~ThermoProbeTrendMeWindow() override;

    // A description of the window for the trend panes; false (the base) when it is not kept.
    virtual bool CreatePersist(ThermoProbeTrendMeWindowPersistPtr& persist) const { return false; }
    // The initials of the measured probes (see the .cpp); may be overridden.
    virtual CString GetShortTitle() const;
    // "Trend " and the short title.
    virtual CString GetTitle() const;
    // Whether the window may be closed now.
    virtual bool CanClose() const { return true; }
    // Shows the window's context menu at its top-right corner.
    void ShowContextMenu();
    // Shows the window's context menu at a global position; the base has none.
    virtual void ShowContextMenuAt(const QPoint& global, bool alignRight) {}

    // Shows a period with the measurements of a set (their format), the frame marks under it,
    // and tells the sinks the title changed.
    void ApplyTrend(ThermoProbeTrendPeriodPtr period, const ActionMeasurementSet& set);
    // Puts the cursor at the time, unless the live display runs or the period slides.
    void ShowCursorAt(CDateTime time);

    const EventSourceT<ThermoProbeTrendMeWindowEventSink>& GetEventSource() const { return m_events; }
    bool IsOtherCursorMoving() const { return m_otherCursorMoving; }

    // Close (enabled when CanClose) and Export.
    bool OnCmdMsg(CommandId id, int code, CmdUI* ui) override;
    void OnAppMessage(const AppMessage& message) override;
    // The cursor timer ran out: sends TrendCursorMoving, then TrendCursorChosen, with the cursor's
    // time.
    void OnCursorTimer();
    bool IsCursorTimerActive() const { return m_cursorTimer.isActive(); }

    // Asks for a file and writes the shown records into it (CSV or text by the chosen type);
    // errors are shown in a message box.
    void ExportTrendAsText();
    // Writes the shown records of a trend window: text format 5 as CSV with the user's list
    // separator, 6 tab-separated. Throws CFileException when the file cannot be written.
    static void ExportAsText(const ThermoProbeTrendWindow& window, int textFormat, const CString& path);

    // The short title of a format's measured values.
    static CString MakeShortTitle(const std::vector<NorvalyMeasurementValue>& format);

protected:
    void OnCursorMoved() override;
    void timerEvent(QTimerEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Notifies every sink.
    void NotifyTrendSinks(void (ThermoProbeTrendMeWindowEventSink::*operation)(ThermoProbeTrendMeWindow*))
    {
        m_events.NotifySinks(operation, this);
    }

private:
    EventSourceT<ThermoProbeTrendMeWindowEventSink> m_events;
    bool m_otherCursorMoving = false;
    QBasicTimer m_cursorTimer;
};

} // namespace tessaro
