#pragma once
// ProjectLoadingMonitor: the automation module that loads another project when one of the
// project's loading conditions holds. Its monitoring is built with project switching; until then
// it starts nothing and has nothing to stop. After every evaluation of its conditions it keeps
// their states and tells its listeners (the conditions status pane), which show the states while
// the monitor is enabled. User-interface thread only.
#include "automation/ProjectLoadingMonitorEventSink.h"
#include "platform/dravune/EventSource.h"
#include "platform/norvaly/NorvalyConditionState.h"

#include <utility>
#include <vector>

namespace tessaro {

class ProjectLoadingMonitor
{
public:
    // Starts the monitoring the project asks for, with `wait` waiting for the devices its conditions
    // use; `loadPosted` tells whether a condition already holds, so that the loading of another
    // project has been posted. Throws on failure.
    void Start(bool /*wait*/, bool& loadPosted) { loadPosted = false; }
    // Start with waiting, for the automatic start of automation mode. False when it failed (logged).
    bool AutoStart(bool& loadPosted)
    {
        loadPosted = false;
        return true;
    }
    void Stop() {}

    // The "Enabled" setting of the project last loaded.
    bool IsEnabled() const { return m_enabled; }
    // The condition states of the last evaluation, in set order.
    const std::vector<NorvalyConditionState>& GetConditionStates() const { return m_states; }
    // Keeps the result of an evaluation and tells the listeners.
    void PublishConditionStates(bool enabled, std::vector<NorvalyConditionState> states)
    {
        m_enabled = enabled;
        m_states = std::move(states);
        m_sinks.NotifySinks(&ProjectLoadingMonitorEventSink::OnConditionsUpdated, *this);
    }
    const EventSourceT<ProjectLoadingMonitorEventSink>& GetEventSource() const { return m_sinks; }

private:
    EventSourceT<ProjectLoadingMonitorEventSink> m_sinks;
    bool m_enabled = false;
    std::vector<NorvalyConditionState> m_states;
};

} // namespace tessaro
