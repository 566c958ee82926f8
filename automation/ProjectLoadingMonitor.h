#pragma once
// ProjectLoadingMonitor: the automation module that loads another project when one of the
// project's loading conditions holds. Its monitoring is built with project switching; until then
// it starts nothing and has nothing to stop. User-interface thread only.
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
};

} // namespace tessaro
