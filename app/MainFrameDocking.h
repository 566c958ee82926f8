#pragma once
// MainFrameDocking: the main frame's docking panes. It creates the windows the frame shows in panes
// (the Messages pane's OutputWindow; the other pane windows join here as their classes exist),
// builds the pane layout when the frame is first shown (missing panes created in their default
// places, the stored layout "PanesA" applied, then titles, options and the closed or shown state of
// each pane set as on every start), saves that layout, attaches windows of other code to panes by
// id, passes the panes' closing and docking notifications to the frame's listeners, and sets the
// layout aside during print preview.
//
// Pane ids: 1 tools panel, 2 analysis objects, 3 temperature scale, 4 view finder, 5 messages,
// 6 comments, 7 automation, 8 to 23 trend windows, 24 notations. User-interface thread only.
#include "platform/ostrel/CThemeManager.h"
#include "platform/ostrel/DockingPaneManager.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QDockWidget;
class QWidget;

namespace tessaro {

class CMainFrame;
class OutputWindow;

class MainFrameDocking : public QObject
{
public:
    enum PaneId : int
    {
        paneToolsPanel = 1,
        paneAnalysisObjects = 2,
        paneScale = 3,
        paneViewFinder = 4,
        paneMessages = 5,
        paneComments = 6,
        paneAutomation = 7,
        paneTrendFirst = 8,
        paneTrendLast = 23,
        paneNotations = 24,
    };

    // Makes the window of a pane as a hidden child of the frame; null when it cannot be made.
    using PaneWindowMaker = std::function<QWidget*(CMainFrame& frame)>;
    // Pane windows of libraries above the shell (tools panel, comments, temperature scale, view
    // finder, analysis objects, ...) register their maker here from a static initialiser; every
    // frame makes them in CreatePaneWindows. One maker per pane id; a second is refused (false).
    static bool AddPaneWindowMaker(int paneId, PaneWindowMaker make);
    // The pane ids that have a maker, in ascending order.
    static std::vector<int> GetPaneWindowMakerIds();

    // The profile section and key of the stored pane layout.
    static constexpr const char* kLayoutSection = "PanesA";
    static constexpr const char* kLayoutKey = "Layout";

    // The theme manager is set to the application's theme 1 here.
    explicit MainFrameDocking(CMainFrame& frame);
    ~MainFrameDocking() override;

    // Creates the frame's own pane windows, hidden children of the frame; false when one fails.
    bool CreatePaneWindows();
    // Builds the pane layout (see above); `stored` is the stored layout, ignored when empty or
    // unreadable. Marks the layout ready. Answers whether the stored layout was applied.
    bool BuildPaneLayout(const QByteArray& stored);
    bool IsLayoutReady() const { return m_layoutReady; }
    // The stored layout from the profile (empty when none).
    static QByteArray LoadStoredLayout();
    // Writes the current layout to the profile; false when the profile could not be written.
    bool SaveLayout() const;

    // Puts a window of other code into a pane and shows the pane without activating the window;
    // null (and nothing happens) without that pane.
    QDockWidget* AttachPaneWindow(int paneId, QWidget* window);
    // Takes the window out again, only when it is the one attached to that pane.
    void DetachPaneWindow(int paneId, QWidget* window);

    // Shows the Messages pane without activating it and scrolls it to its end.
    void ShowMessagesPane();
    // Sets or clears option 1 (cannot be closed) of a pane.
    void SetPaneLocked(int paneId, bool lock);

    // Print preview: the layout is kept and every pane but the scale closed; leaving applies the
    // kept layout again and releases it.
    void EnterPrintPreview();
    void LeavePrintPreview();
    bool HasPreviewLayout() const { return m_previewLayout.has_value(); }

    OutputWindow* GetMessagesWindow() const;
    DockingPaneManager& GetPaneManager() { return m_panes; }
    const DockingPaneManager& GetPaneManager() const { return m_panes; }
    CThemeManager& GetThemeManager() { return m_themes; }
    // The window the frame made itself for a pane, or null.
    QWidget* GetFramePaneWindow(int paneId) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateMissingPanes();
    void ApplyPaneRules();
    void WatchPane(QDockWidget* pane);

    CMainFrame& m_frame;
    CThemeManager m_themes;
    DockingPaneManager m_panes;
    bool m_layoutReady = false;
    std::optional<QByteArray> m_previewLayout;

    // The frame's own pane windows, children of the frame (or of their pane). Where each window
    // of a later subsystem attaches: tools panel (1), analysis-object view (2), temperature-scale
    // dialog with its sentry (3), view finder (4), comments (6), automation panel (7) and
    // notations (24) are created in CreatePaneWindows and answered by GetFramePaneWindow.
    QPointer<OutputWindow> m_messagesWindow;
    // The windows made by the registered makers, by pane id.
    std::vector<std::pair<int, QPointer<QWidget>>> m_madeWindows;
};

} // namespace tessaro
