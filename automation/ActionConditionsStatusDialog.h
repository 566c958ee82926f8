#pragma once
// ActionConditionsStatusDialog: the "Conditions" pane of the automation panel (its pane 5): a list
// control with one row per visible condition and its state, fed by a ConditionsListControlDataSource
// that follows the frames the live document shows and the project-loading monitor.
//
// - When automation mode starts, the list is reloaded from the condition monitor's session; the
//   stop leaves the last states shown.
// - After every whole-list change (and on a DPI change) the pane fits its height to the rows
//   (at least 8 margins of 6 pixels at 96 DPI) and asks its host, through the pane-visibility hook,
//   to show the pane while it lists a condition and to hide it while it lists none.
// - The styler follows the application mode: the default look while live camera images are shown,
//   the faded look otherwise.
//
// User-interface thread only.
#include "app/AppMessageSubscriber.h"
#include "automation/ConditionsListControlDataSource.h"
#include "automation/ProcessControlModeEventSink.h"
#include "platform/ostrel/AlarmListControl.h"
#include "platform/ostrel/AlarmListControlStyler.h"

#include <functional>
#include <utility>

namespace tessaro {

class ProcessControlMode;

class ActionConditionsStatusDialog final : public AlarmListControl,
                                           public ProcessControlModeEventSink,
                                           public AppMessageSubscriber
{
    Q_OBJECT
public:
    // Shows (true) or hides (false) the pane in its host.
    using PaneVisibilityHook = std::function<void(bool show)>;

    // `mode` (which outlives the pane) gives the session, its listeners and the project-loading
    // monitor; `isRealtimeModeLive` tells whether live camera images are shown.
    ActionConditionsStatusDialog(ProcessControlMode& mode, std::function<bool()> isRealtimeModeLive);
    ~ActionConditionsStatusDialog() override;

    void SetPaneVisibilityHook(PaneVisibilityHook hook) { m_paneVisibility = std::move(hook); }
    ConditionsListControlDataSource& GetConditionsSource() { return m_source; }
    // Whether the pane asked its host to show it.
    bool IsShown() const { return m_shown; }
    bool IsFaded() const { return &GetStyler() == &m_fadeStyler; }

    // Fits the height, shows or hides the pane as it lists conditions or none, and has the host
    // lay its panes out again.
    void UpdateLayout();
    // The default styler while live camera images are shown, else the fading one.
    void UpdateStyler();

    void OnAutomationModeStarted() override;
    void OnAlarmListChange() override;
    void OnAppMessage(const AppMessage& message) override;

protected:
    int OnCreate() override;

private:
    ProcessControlMode& m_mode;
    std::function<bool()> m_isRealtimeModeLive;
    ConditionsListControlDataSource m_source;
    AlarmListControlDefaultStyler m_defaultStyler;
    AlarmListControlFadeStyler m_fadeStyler{m_defaultStyler};
    bool m_shown = false;
    bool m_subscribed = false;
    PaneVisibilityHook m_paneVisibility;
};

} // namespace tessaro
