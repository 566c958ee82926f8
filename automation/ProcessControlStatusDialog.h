#pragma once
// ProcessControlStatusDialog: the "Status" pane of the automation panel. It shows whether
// automation mode runs ("Running" on green, or "Stopped"), the state of the DAQ devices and of the
// pan-tilt head, the processing frame rate of the live supply, the pan-tilt patrol and position,
// and two LEDs (system failure, process alarm). Its button stops automation mode while it runs and
// otherwise opens the setup dialog, without blocking; the button is enabled while automation mode
// runs or the setup dialog may be opened, checked on every idle tick and when the dialog closes.
//
// Controls by object name (the dialog's control ids): "108" the button, "443" the run state,
// "803" the DAQ state, "804" the P&T state, "666" the frame rate, "667" the pan-tilt text, "770"
// and "771" the system and process LEDs with their labels "444" and "445".
//
// Collapsible areas (WindowCollapser): "running_controls" (frame rate, pan-tilt text and LEDs)
// while automation mode runs, "daq_status" while the DAQ state can be read, "ptz_status" and
// "ptz_info" while the P&T head answers its state, "leds" always.
//
// Occasions: the mode's events (started, stopped, and the posted flag changes, which update the
// LEDs at once), timer 15 every 500 ms (DAQ and P&T state while automation mode runs), the live
// supply of the document that bus message LiveSourceAttached names (its statistics give the frame
// rate; LiveSourceDetaching ends it), the idle tick (button state) and a DPI change (LEDs).
// User-interface thread only.
#include "acquisition/RealtimeSupply.h"
#include "acquisition/RealtimeSupplyEventSink.h"
#include "app/AppMessageSubscriber.h"
#include "automation/PTZDeviceLink.h"
#include "automation/ProcessControlModeEventSink.h"
#include "automation/ProcessControlModeHolders.h"
#include "platform/framework/CString.h"
#include "platform/ostrel/WindowCollapser.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace tessaro {

class ProcessControlPanel;

class ProcessControlStatusDialog : public QWidget,
                                   public ProcessControlModeEventSink,
                                   public RealtimeSupplyEventSink,
                                   public AppMessageSubscriber
{
public:
    // The pane's timer of the DAQ and P&T states, and its period.
    static constexpr int kStateTimer = 15;
    static constexpr int kStateTimerMs = 500;
    // The LED icons: off (no failure, no alarm) and on.
    static constexpr int kLedOff = 383;
    static constexpr int kLedOn = 385;

    // A child of the panel, which gives the services; registers with the panel's mode.
    ProcessControlStatusDialog(ProcessControlPanel& panel, QWidget* parent);
    ~ProcessControlStatusDialog() override;

    bool IsRunningShown() const { return m_running; }
    // The icon each LED shows (kLedOff, kLedOn).
    int GetSystemLed() const { return m_systemLed; }
    int GetProcessLed() const { return m_processLed; }
    const WindowCollapser& GetCollapser() const { return m_collapser; }
    RealtimeSupply* GetSupply() const { return m_supply.data(); }

    // The button: stops automation mode while it runs, else opens the setup dialog.
    void OnButton();
    // Timer 15.
    void OnStateTimer();

    void OnAutomationModeStarted() override;
    void OnAutomationModeStopped() override;
    void OnSystemFailureChanged(bool failure) override;
    void OnAlarmActiveChanged(bool active) override;
    void OnFrameStatistics(RealtimeSupply* supply, RealtimeFrameRates* rates) override;
    void OnAppMessage(const AppMessage& message) override;

private:
    // The colours of a state text: the system colours, or white on one of the state colours.
    enum class Look
    {
        System,
        Green,
        Blue,
        Red
    };
    void RegisterAreas();
    void ShowRunState(bool running);
    void UpdateAreas();
    void UpdateButton();
    void UpdateDAQAndPTZState();
    void LoadLeds();
    void UpdateLeds();
    void FollowSupply(RealtimeSupply* supply);
    void RefreshFrameRate(const RealtimeFrameRates* rates);
    static void ShowState(QLabel& label, const CString& text, Look look);

    ProcessControlPanel& m_panel;
    ProcessControlMode& m_mode;
    QPushButton* m_button;
    QLabel* m_runState;
    QLabel* m_daqState;
    QLabel* m_ptzState;
    QLabel* m_frameRate;
    QLabel* m_ptzInfo;
    QLabel* m_systemIcon;
    QLabel* m_systemLabel;
    QLabel* m_processIcon;
    QLabel* m_processLabel;
    WindowCollapser m_collapser;
    bool m_running = false;
    int m_systemLed = 0;
    int m_processLed = 0;
    int m_ledSize = 0; // pixels of the LED icons for the pane's DPI
    QPointer<RealtimeSupply> m_supply;
    DAQStateWatch m_daqWatch;
    PTZStatusWatch m_ptzWatch;
};

} // namespace tessaro
