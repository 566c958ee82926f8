#pragma once
// CMainFrame: the application's one top-level window, an MDI frame with the menu bar, four
// toolbars (Main 6, Offline 7, Real-time 8, Report 9), the status bar (message pane 0, workflow
// kind 33442, application mode 33443), the MDI workspace and the docking panes (MainFrameDocking).
//
// Command routing (OnCmdMsg), for execution and update state alike: when a current thermal image
// document exists and its frame is not the active MDI child, first the document's view, then its
// image frame (reached through CurrentDocumentRouting); then the MDI routing (the active child with
// its view and document, the frame's own handlers, the application object); last the
// AppCommandTarget. Action states are refreshed before a menu opens and on the idle pass.
//
// Closing (OnClose): refused while automation mode runs or when a MainFrameEventSink listener
// vetoes; the image document's frame must close (its save prompts may keep it); the current project
// must be saved; then automation mode is stopped, the command bars ("Settings\CommandBars"), the
// pane layout ("PanesA") and the placement ("MainWindow"/"Placement") are saved when the frame is
// visible, listeners hear OnFrameClosing, and the framework closes the other documents and takes
// the frame down. The first ActivateFrame brings placement, bars and panes back.
//
// Lifetime: create it, call LoadFrame, hand it to the application object (WinApp::SetMainWnd) and
// call ActivateFrame; the frame deletes itself once it was closed (DestroyFrame). User-interface
// thread only.
#include "app/AppCommandTarget.h"
#include "app/AppMessageSubscriber.h"
#include "app/MainFrameDocking.h"
#include "app/MainFrameEventSink.h"
#include "app/ToolbarFrameNameBinding.h"
#include "app/WorkspaceWindow.h"
#include "platform/dravune/EventSource.h"
#include "platform/framework/MdiFrame.h"
#include "platform/ostrel/CommandBars.h"

#include <QColor>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>

class QTimer;
class QToolBar;

namespace tessaro {

class CBetterXTPStatusBar;
class MainFrameCompanions;
class CommandBarDefinitions;
class MainMenuBuilder;
class NotationsBriefcase;

class CMainFrame : public MdiFrame, public EventSourceT<MainFrameEventSink>, public AppMessageSubscriber
{
    Q_OBJECT
public:
    // Profile places of the frame's state.
    static constexpr const char* kCommandBarsSection = "Settings\\CommandBars";
    static constexpr const char* kCommandBarsKey = "Bars";
    static constexpr const char* kPlacementSection = "MainWindow";
    static constexpr const char* kPlacementKey = "Placement";

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Builds the frame from the program's command-bar resources: status bar, menu bar, toolbars and
    // accelerators, removal of unavailable commands, the pane windows. False when a part could not
    // be created; the frame must then be deleted.
    bool LoadFrame();
    bool LoadFrame(const CommandBarDefinitions& definitions);

    // The first call while the frame is hidden restores placement, command bars and the pane
    // layout, hides the Report toolbar and chooses the visible toolbar, then shows the frame
    // (maximised when no placement is stored).
    void ActivateFrame(int showCommand = -1) override;

    bool OnCmdMsg(CommandId id, int code, CmdUI* ui) override;
    // The closing sequence (see above); true when the frame is going away.
    bool OnClose() override;
    // Closes the current image document's frame first, then takes this frame down.
    void DestroyFrame() override;

    // Sends the current image document's frame a close request; true when no current document
    // remains (at once when there is none).
    bool CloseCurrentDocumentFrame();

    // Shows the toolbar that fits the current document: Main without frames, Real-time for the
    // live sequence, else Offline. Nothing while closing or in print preview.
    void UpdateToolbars();
    // Workflow kind of the current document (33442) and application mode (33443).
    void UpdateStatusIndicators();

    void OnAppMessage(const AppMessage& message) override;

    // The shell's print request for the file it had opened: the user gets control, the current
    // document ignores its next close request once, and a second later the report starts (through
    // CalvetroApp::Services::startReport; without it the event log says that reports are not
    // available). A second request within that second restarts the wait: one report.
    void OnFilePrintDirect();
    bool IsReportPending() const;
    static constexpr int kDeferredReportMs = 1000;
    // The report timer's handler: ends the wait and starts the report (tests call it directly).
    void StartDeferredReport();

    // Print preview: the pane layout is set aside (only the scale pane stays) and accelerators are
    // suspended; leaving restores the layout. A close request in preview only ends the preview.
    void SetPreviewMode(bool preview);
    bool IsPrintPreview() const { return m_printPreview; }
    bool IsClosing() const { return m_closing; }

    // Shows the Messages pane without activating it and scrolls it to its end.
    void ShowMessagesPane();
    // Sets (lock) or clears "cannot be closed" of the automation pane 7.
    void LockAutomationPane(bool lock);
    QToolBar* GetReportToolBar() const;
    // The notations briefcase over the local data folder, made on the first call and kept until
    // the main frame is destroyed; null without a main frame or a local data folder.
    static NotationsBriefcase* GetNotationsBriefcase();
    QToolBar* GetToolBar(int barId) const;
    CBetterXTPStatusBar* GetStatusBar() const { return m_statusBar; }
    // Sets the text of the status bar's message pane.
    void ShowStatusText(const CString& text);
    // Commands whose companion program is missing, built on first call.
    const std::set<CommandId>& GetDisabledCommands();

    MainFrameDocking& GetDocking() { return *m_docking; }
    AppCommandTarget& GetAppCommandTarget() { return m_appCommandTarget; }
    MainMenuBuilder* GetMenuBuilder() const { return m_menuBuilder.get(); }
    WorkspaceWindow& GetWorkspace() { return m_workspace; }
    // The toolbar frame-name sentry, or null.
    ToolbarFrameNameBinding* GetFrameNameSentry() const { return m_frameNameSentry.get(); }

    // Saves command bars, pane layout and placement to the profile; false when a write failed.
    bool SaveFrameState();

    // The centre of the stored normal-position rectangle, or (0, 0) when none is stored.
    static QPoint GetMainWindowCenter();
    // A rectangle of that size centred on the centre of the main window's client area.
    QRect CenterInMainClient(int width, int height) const;
    // When the active MDI child is maximised, shows it normal again.
    void RestoreActiveMdiChild();
    // Per channel the integer part of first x (1 - factor) + second x factor; no alpha.
    static QColor BlendColor(const QColor& first, const QColor& second, double factor);

    // The stored placement: the show state (1 normal, 3 maximised) and the normal rectangle.
    struct Placement
    {
        int showCommand = 1;
        QRect normal;
    };
    static std::optional<Placement> ReadPlacement();
    static std::optional<Placement> ParsePlacement(const CString& text);
    static CString FormatPlacement(const Placement& placement);

protected:
    bool DispatchCmdMsg(CommandId id, int code, CmdUI* ui) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A maximised MDI child makes Qt title the frame "<frame title> - [<child title>]". The window
    // system appends the application's display name to every title that does not end with it, so
    // when the frame's title is that name the caption becomes the child's title alone and the name
    // is shown once: "<child title> — <name>".
    void changeEvent(QEvent* event) override;

private:
    void OnAppExit();
    void OnFrameCommand(CommandId id);
    void OnViewMessagesWindow();
    void OnUpdateViewMessagesWindow(CmdUI* ui);
    void OnNextPane(CommandId id);

    void CreateStatusBar(const CommandBarDefinitions& definitions);
    // Restores the placement; answers whether one was stored and applied.
    bool RestorePlacement();
    void RestoreCommandBars();
    bool SaveCommandBars() const;
    bool SavePlacement() const;
    bool RefuseClose();
    void OnDestroyWindow();

    std::unique_ptr<MainMenuBuilder> m_menuBuilder;
    CommandBars m_commandBars;
    CBetterXTPStatusBar* m_statusBar = nullptr; // owned by the window
    std::unique_ptr<MainFrameDocking> m_docking;
    AppCommandTarget m_appCommandTarget;
    // Keeps the image-name box of the shown toolbar filled; null without a registered maker.
    std::unique_ptr<ToolbarFrameNameBinding> m_frameNameSentry;
    std::optional<std::set<CommandId>> m_disabledCommands;
    WorkspaceWindow m_workspace;     // draws the MDI workspace's background and logo
    QTimer* m_reportTimer = nullptr; // owned through the QObject parent; one-shot
    std::int32_t m_applicationMode = 0;
    bool m_closing = false;
    bool m_printPreview = false;
    bool m_firstActivation = true;
    bool m_destroyedNotified = false;
    // Objects of higher subsystems that live as long as the frame (MainFrameCompanions.h).
    std::unique_ptr<MainFrameCompanions> m_companions;
};

} // namespace tessaro
