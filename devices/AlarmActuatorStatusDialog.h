#pragma once
// AlarmActuatorStatusDialog: the "Alarms and Signals" pane of the automation panel (its pane 3):
// a list control that shows the alarm outputs' states on the processing frame a document shows,
// through its own AlarmActuatorStateUpdater, an AlarmActuatorListControlDataSource over it, and an
// AnaObjectActuatorStatusUpdater that marks the linked analysis objects.
//
// - When the controller starts, the updater takes the controller's set (rows "Undef.", header
//   "No") and the pane asks its host, through the pane-visibility hook, to show it; when the
//   controller stops, the pane is hidden and the rows go.
// - After every whole-list change (and on a DPI change) the pane fits its height to the rows (at
//   least 8 margins of 6 pixels at 96 DPI).
// - The styler follows the application mode: the default look while live camera images are shown,
//   the faded look otherwise.
//
// User-interface thread only (the controller starts and stops there).
#include "app/AppMessageSubscriber.h"
#include "devices/AlarmActuatorController.h"
#include "devices/AlarmActuatorListControlDataSource.h"
#include "devices/AlarmActuatorStateUpdater.h"
#include "devices/AnaObjectActuatorStatusUpdater.h"
#include "platform/ostrel/AlarmListControl.h"
#include "platform/ostrel/AlarmListControlStyler.h"

#include <functional>
#include <utility>

namespace tessaro {

class AlarmActuatorStatusDialog final : public AlarmListControl,
                                        public AlarmActuatorControllerEventSink,
                                        public AlarmActuatorStateUpdaterEventSink,
                                        public AppMessageSubscriber
{
    Q_OBJECT
public:
    // Shows (true) or hides (false) the pane in its host.
    using PaneVisibilityHook = std::function<void(bool show)>;

    // `controller` outlives the pane; `isRealtimeModeLive` tells whether live images are shown;
    // `currentDocument` (null: the program's) is the document whose objects are marked when a
    // reset names none.
    AlarmActuatorStatusDialog(AlarmActuatorController& controller, std::function<bool()> isRealtimeModeLive,
                              std::function<ThermoDoc*()> currentDocument = {});
    ~AlarmActuatorStatusDialog() override;

    void SetPaneVisibilityHook(PaneVisibilityHook hook) { m_paneVisibility = std::move(hook); }
    AlarmActuatorStateUpdater& GetUpdater() { return m_updater; }
    AlarmActuatorListControlDataSource& GetSource() { return m_source; }
    bool IsFaded() const { return &GetStyler() == &m_fadeStyler; }

    // Fits the height to the rows and has the host lay its panes out again.
    void UpdateLayout();
    void UpdateStyler();

    void OnControllerStarted(AlarmActuatorController& controller) override;
    void OnControllerStopped(AlarmActuatorController& controller) override;
    void OnApplicationModeChanged(AlarmActuatorStateUpdater& updater) override;
    void OnAlarmListChange() override;
    void OnAppMessage(const AppMessage& message) override;

protected:
    int OnCreate() override;

private:
    AlarmActuatorController& m_controller;
    std::function<bool()> m_isRealtimeModeLive;
    AlarmActuatorStateUpdater m_updater;
    AlarmActuatorListControlDataSource m_source{m_updater};
    AnaObjectActuatorStatusUpdater m_objects;
    AlarmListControlDefaultStyler m_defaultStyler;
    AlarmListControlFadeStyler m_fadeStyler{m_defaultStyler};
    bool m_subscribed = false;
    PaneVisibilityHook m_paneVisibility;
};

} // namespace tessaro
