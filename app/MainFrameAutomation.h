#pragma once
// MainFrameAutomation: what the main frame's closing sequence asks of process-control automation,
// which lives in a higher layer. The automation subsystem registers one object at start-up;
// without it automation mode counts as off, there is no project to save and nothing to stop.
// User-interface thread only; the object is not owned and unregisters itself before it goes.
namespace tessaro {

class MainFrameAutomation
{
public:
    virtual ~MainFrameAutomation() = default;

    // Whether automation mode runs (the program must not close then).
    virtual bool IsAutomationModeActive() const = 0;
    // Saves the current project; false refuses the close (the owner showed why).
    virtual bool SaveCurrentProject() = 0;
    // Stops automation mode in its own order.
    virtual void StopAutomationMode() = 0;

    // The registered object (null: none); Register(nullptr) clears it.
    static void Register(MainFrameAutomation* automation);
    static MainFrameAutomation* Get();
};

} // namespace tessaro
