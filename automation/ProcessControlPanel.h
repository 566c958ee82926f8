#pragma once
// ProcessControlPanel: the window of the main frame's docking pane 7, "Automation": a rollout
// container whose panes show automation mode. Pane 1 is the status pane
// (ProcessControlStatusDialog), shown and expanded from the start so that its Setup button is at
// hand; pane 2 the Frame Tag pane (FrameTagStatusDialog) of the mode's frame-tag controller, shown
// while automation mode runs; panes 6 and 7 the image and trend recorders' status panes
// (UnattendedRecorderStatusDialog while the image recorder runs, UnattendedTrendRecorderStatusDialog
// while the trend recorder is attached to a live document); pane 5 the Conditions pane
// (ActionConditionsStatusDialog), last, shown while it lists conditions. Panes 3 and 4, the alarm
// and measurement outputs' status panes, come from the devices layer (AddPaneMaker).
//
// - Pane headers: the panel's styler (ProcessControlPanelStyler) answers the pane colour with
//   GetHeaderColor: red while an alarm is on, else green, paled while the application does not
//   show live camera images. The panel repaints when the alarm state or the application mode
//   changes.
// - Remembered pane states: a pane the user expanded or collapsed by its caption keeps that state;
//   ShowStatusPane shows a pane and expands it unless the user collapsed it.
// - Bringing the pane to view: when a pane is shown, and when a document gets a processing frame
//   (bus message ContentLoaded), timer 24 runs once after 10 ms and shows docking pane 7 without
//   focus while one of the panel's panes is visible.
//
// What the panel and its panes need of the program (the process-control mode, the main frame's
// docking pane, the setup dialog, message boxes and timers) comes in Services, so that tests
// drive each of them. User-interface thread only.
#include "app/AppMessageSubscriber.h"
#include "automation/ProcessControlModeEventSink.h"
#include "platform/framework/CString.h"
#include "platform/ostrel/CRolloutContainer.h"

#include <QColor>

#include <functional>
#include <map>

class QDialog;
class QObject;

namespace tessaro {

class CMainFrame;
class ProcessControlMode;
class ProcessControlStatusDialog;

// The application shows live camera images: Realtime mode with its live display running.
bool IsRealtimeModeLive();

class ProcessControlPanel : public CRolloutContainer,
                            public AppMessageSubscriber,
                            public ProcessControlModeEventSink
{
    Q_OBJECT
public:
    // The rollout pane ids.
    enum PaneId : int
    {
        paneStatus = 1,
        paneFrameTag = 2,
        paneAlarmOutputs = 3,
        paneAnalogOutputs = 4,
        paneConditions = 5,
        paneImageRecorder = 6,
        paneTrendRecorder = 7,
    };

    // A pane that a higher layer adds to every panel: its caption (text key and English text)
    // and a maker that creates the pane window for the panel (null: no pane). The panel owns the
    // window; it is added hidden, between the Frame Tag pane and the Conditions pane, in id order.
    struct PaneMaker
    {
        const char* captionKey = "";
        const char* captionText = "";
        std::function<QWidget*(ProcessControlPanel& panel)> make;

        bool operator==(const PaneMaker& other) const { return captionKey == other.captionKey; }
    };
    // Registers the maker of pane `id` (refused when the id has one). Call at start-up.
    static bool AddPaneMaker(int id, PaneMaker maker);
    // The panel's timer that brings docking pane 7 to view, and its delay.
    static constexpr int kShowPaneTimer = 24;
    static constexpr int kShowPaneDelayMs = 10;
    // Header colours (red, green) and the text colour on them.
    static constexpr QColor kGreen{82, 125, 117};
    static constexpr QColor kBlue{89, 89, 171};
    static constexpr QColor kRed{193, 64, 64};
    static constexpr QColor kStateText{255, 255, 255};

    struct Services
    {
        // Not owned; outlives the panel.
        ProcessControlMode* mode = nullptr;
        // Sets or clears "cannot be closed" of the Automation docking pane.
        std::function<void(bool lock)> lockAutomationPane;
        // Shows the Automation docking pane without focus, unless the frame already shows it.
        std::function<void()> showAutomationPane;
        // Whether the application shows live camera images (IsRealtimeModeLive).
        std::function<bool()> isRealtimeModeLive;
        // Whether an alarm is on: the mode's alarm flag, which the alarm outputs raise.
        std::function<bool()> isAnyAlarmOn;
        // Whether the setup dialog may be opened (CanOpenProcessControlSetup).
        std::function<bool()> canOpenSetup;
        // Opens the setup dialog without blocking and answers it (null when none was opened); the
        // dialog deletes itself when closed.
        std::function<QDialog*()> openSetupDialog;
        // An error box over the main window.
        std::function<void(const CString& text)> showError;
        // Starts (again) timer `id` of `owner` to call `fire` every `ms` milliseconds; killTimer
        // stops it. The program's run on the event loop as children of the owner.
        std::function<void(QObject& owner, int id, int ms, std::function<void()> fire)> setTimer;
        std::function<void(QObject& owner, int id)> killTimer;

        // The program's: its process-control mode, the frame's docking pane 7, the setup dialog
        // over the frame, the application mode.
        static Services Program(CMainFrame& frame);
    };

    explicit ProcessControlPanel(Services services);
    ~ProcessControlPanel() override;

    const Services& GetServices() const { return m_services; }
    ProcessControlMode& GetMode() const { return *m_services.mode; }
    ProcessControlStatusDialog* GetStatusPane() const { return m_statusPane; }

    // Shows the pane and expands it unless the user collapsed it; then brings docking pane 7 to
    // view (timer 24).
    void ShowStatusPane(int id);
    // The pane colour of the headers (see above).
    QColor GetHeaderColor() const;
    // Repaints the panel with its headers (new alarm state or application mode).
    void OnAlarmStatesChanged();
    // Timer 24: shows docking pane 7 when one of the panel's panes is visible.
    void OnShowPaneTimer();

    void OnAppMessage(const AppMessage& message) override;
    void OnAlarmActiveChanged(bool active) override;

protected:
    // Takes the styler over the current theme's, makes the status pane and adds the panes.
    int OnCreate() override;
    // Remembers the state the user gave the pane.
    void OnPaneToggled(int id, bool expanded) override;

private:
    void StartShowPaneTimer();

    Services m_services;
    ProcessControlStatusDialog* m_statusPane = nullptr; // owned by the container
    // The states the user gave panes by their caption, by pane id: true expanded.
    std::map<int, bool> m_paneStates;
};

} // namespace tessaro
