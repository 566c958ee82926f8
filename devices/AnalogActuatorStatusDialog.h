#pragma once
// AnalogActuatorStatusDialog: the "Measurement Outputs" pane of the automation panel (its pane 4):
// a list control fed by an AnalogActuatorListControlDataSource that shows the values the
// measurement outputs wrote on the processing frame the live document shows.
//
// - When the controller starts, the source takes the controller's set and the pane asks its host,
//   through the pane-visibility hook, to show it; when the controller stops, the pane is hidden
//   and the source drops the set.
// - After every whole-list change (and on a DPI change) the pane fits its height to the rows (at
//   least 8 margins of 6 pixels at 96 DPI).
// - The styler follows the application mode: the default look while live camera images are shown,
//   the faded look otherwise.
//
// User-interface thread only (the controller starts and stops there).
#include "app/AppMessageSubscriber.h"
#include "devices/AnalogActuatorController.h"
#include "devices/AnalogActuatorListControlDataSource.h"
#include "platform/ostrel/AlarmListControl.h"
#include "platform/ostrel/AlarmListControlStyler.h"

#include <functional>
#include <utility>

namespace tessaro {

class AnalogActuatorStatusDialog final : public AlarmListControl,
                                         public AnalogActuatorControllerEventSink,
                                         public AppMessageSubscriber
{
    Q_OBJECT
public:
    // Shows (true) or hides (false) the pane in its host.
    using PaneVisibilityHook = std::function<void(bool show)>;

    // `controller` outlives the pane; `isRealtimeModeLive` tells whether live images are shown.
    AnalogActuatorStatusDialog(AnalogActuatorController& controller,
                               std::function<bool()> isRealtimeModeLive);
    ~AnalogActuatorStatusDialog() override;

    void SetPaneVisibilityHook(PaneVisibilityHook hook) { m_paneVisibility = std::move(hook); }
    AnalogActuatorListControlDataSource& GetSource() { return m_source; }
    bool IsFaded() const { return &GetStyler() == &m_fadeStyler; }

    // Fits the height to the rows and has the host lay its panes out again.
    void UpdateLayout();
    void UpdateStyler();

    void OnControllerStarted(AnalogActuatorController& controller) override;
    void OnControllerStopped(AnalogActuatorController& controller) override;
    void OnAlarmListChange() override;
    void OnAppMessage(const AppMessage& message) override;

protected:
    int OnCreate() override;

private:
    AnalogActuatorController& m_controller;
    std::function<bool()> m_isRealtimeModeLive;
    AnalogActuatorListControlDataSource m_source;
    AlarmListControlDefaultStyler m_defaultStyler;
    AlarmListControlFadeStyler m_fadeStyler{m_defaultStyler};
    bool m_subscribed = false;
    PaneVisibilityHook m_paneVisibility;
};

} // namespace tessaro
