#pragma once
// CameraShutterController: the automation module that closes and opens the camera's shutter on
// its schedule while automation mode runs. It is built with the shutter automation; until then it
// starts nothing and has nothing to stop. User-interface thread only.
namespace tessaro {

class CameraShutterController
{
public:
    void Stop() {}
};

// Starts the controller when the project's shutter section asks for it. False when it failed
// (logged).
inline bool ShutterAutomationAutoStart(CameraShutterController& /*controller*/)
{
    return true;
}

} // namespace tessaro
