#pragma once
// UnattendedTrendRecorder: the automation module that records the probes' trends to files while
// automation mode runs. It is built with the trend recording of automation mode; until then it
// starts nothing and has nothing to stop. User-interface thread only.
namespace tessaro {

class ProcessControlSession;

class UnattendedTrendRecorder
{
public:
    void Stop() {}
};

// Starts the recorder with the session when the project's trend-recorder section asks for it.
// False when it failed (logged).
inline bool UnattendedTrendRecorderAutoStart(UnattendedTrendRecorder& /*recorder*/,
                                             ProcessControlSession& /*session*/)
{
    return true;
}

} // namespace tessaro
