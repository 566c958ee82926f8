#pragma once
// ThermoProbeTrendUI: puts trend windows (live trends, trend files) into the main frame's trend
// panes (ids 8 to 23) and takes them out again. It opens trend files chosen in the open dialog,
// restores the trend windows stored in a document's collection (ThermoProbeTrendPersistent, the
// block "thermo_probe_trends"), stores them when the collection is saved, asks before the user
// closes a trend pane, and closes every trend pane without a question when a collection is loaded
// or reset, the document's content is reset or the main frame goes away.
//
// A companion of the main frame: made at the frame's construction, it is the first listener of the
// frame's pane-closing event, and it is deleted with the frame while the panes still exist.
// User-interface thread only.
#include "app/AppMessageSubscriber.h"
#include "app/MainFrameCompanions.h"
#include "app/MainFrameEventSink.h"
#include "diagrams/ThermoProbeTrendMeWindow.h"
#include "platform/dravune/IPersistent.h"

#include <functional>
#include <memory>

class QDockWidget;

namespace tessaro {

class CMainFrame;
class ThermoDoc;

class ThermoProbeTrendUI : public MainFrameCompanion,
                           public MainFrameEventSink,
                           public ThermoProbeTrendMeWindowEventSink,
                           public AppMessageSubscriber
{
public:
    explicit ThermoProbeTrendUI(CMainFrame& frame);
    ~ThermoProbeTrendUI() override;
    ThermoProbeTrendUI(const ThermoProbeTrendUI&) = delete;
    ThermoProbeTrendUI& operator=(const ThermoProbeTrendUI&) = delete;

    // The trend panes of the program's main frame, or null without one.
    static ThermoProbeTrendUI* Instance();

    // Opens a trend file into the first free trend pane (after the measurement dialog); the
    // current document is marked modified when a pane was filled. False with all panes in use,
    // when the user cancels or the file cannot be read.
    bool OpenTrendFile(const CString& path);
    // The first free trend pane id; 0 when all 16 are in use.
    int FindFreePaneId() const;
    // The trend pane id holding the window; 0 for none.
    int FindPaneOfWindow(const ThermoProbeTrendMeWindow* window) const;
    // The trend window of a pane id (null for a free pane or another pane).
    ThermoProbeTrendMeWindow* GetTrendWindow(int paneId) const;
    // Puts the window into the pane (owned from then on); a window without that pane is deleted.
    bool DockTrendWindow(std::unique_ptr<ThermoProbeTrendMeWindow> window, int paneId);
    // Takes the trend window out of its pane and deletes it; a live trend marks its document
    // modified while questions are asked. False for a pane that holds no trend window.
    bool DestroyTrendPane(int paneId);
    // Closes every trend pane without a question and without marking.
    void CloseAllTrendPanes();
    // Makes the window a stored description names (by key) into the first free pane: the live
    // trend in Realtime mode only, the trend file in the other modes (the caller decides by key).
    // False (the description unread) when no pane is free, false when no window was made.
    bool RestoreTrendWindow(const CString& key, IIStream& in, ThermoDoc* document);
    // Writes the block "thermo_probe_trends" when a trend window gives a description; nothing
    // otherwise.
    void SaveTrendWindows(IOStream& out) const;
    // Whether some trend pane's window gives a description.
    bool HasDescriptions() const;
    // Whether the application runs in Realtime mode.
    static bool IsRealtimeMode();

    // Main-frame events.
    void OnPaneClosing(CMainFrame& frame, PaneClosing& closing) override;
    void OnFrameDestroyed(CMainFrame& frame) override;
    // Trend window events.
    void OnTrendTitleChanged(ThermoProbeTrendMeWindow* window) override;
    void OnTrendClosableChanged(ThermoProbeTrendMeWindow* window) override;
    void OnTrendCloseRequested(ThermoProbeTrendMeWindow* window) override;
    // Bus: collection saving, collection read begins, collection reset ends, content reset.
    void OnAppMessage(const AppMessage& message) override;

    // The question before a trend pane is closed by the user; Yes answers true (tests replace it).
    using CloseQuestion = std::function<bool()>;
    void SetCloseQuestion(CloseQuestion question) { m_question = std::move(question); }

private:
    void DestroyAllTrendPanes();

    CMainFrame& m_frame;
    bool m_ask = true;
    CloseQuestion m_question;
};

// The collection block "thermo_probe_trends": the trend windows of the trend panes, each as its
// description's key and block, in pane order. Made by its factory for one load only.
class ThermoProbeTrendPersistent final : public IPersistent
{
public:
    static constexpr const char* Key = "thermo_probe_trends";

    ThermoProbeTrendPersistent(ThermoProbeTrendUI& ui, ThermoDoc* document) : m_ui(ui), m_document(document)
    {}
    CString GetPersistID() const override { return Key; }

protected:
    void SaveImpl(IOStream& out) const override;
    // Realtime mode restores only live trends, the other modes only trend files.
    bool LoadImpl(IIStream& in, const CString& key) override;

private:
    ThermoProbeTrendUI& m_ui;
    ThermoDoc* m_document;
};

} // namespace tessaro
