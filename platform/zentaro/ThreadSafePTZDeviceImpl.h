#pragma once
// ThreadSafePTZDeviceImpl: the ThreadSafePTZDevice, a command thread of its own in front of a
// device the factory made.
//
// - MoveToPreset and Reconnect are queued and return at once; the command thread runs them in
//   the order they were queued. MoveToPreset refuses at once (CCustomException) a name that is
//   not among the presets the wrapper learnt; that check needs no device I/O.
// - IsReady, Presets and GetCurrentPreset answer what the command thread last learnt: readiness
//   and position after every command and, while no command waits, every status poll interval;
//   the presets at creation and after every reconnect. GetCurrentPreset is empty while a move
//   waits or runs.
// - A failed command (CException of the device) is handed to the error sink, on the command
//   thread and without the wrapper's lock held (the event log: the platform layer writes no log
//   itself), and kept for AcknowledgeLastError.
// - Destruction ends the thread: the command that runs finishes (a simulated head held at its
//   gate must be released first), queued ones are dropped.
#include "platform/zentaro/ThreadSafePTZDevice.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tessaro {

using PTZErrorSink = std::function<void(const CString& error)>;

class ThreadSafePTZDeviceImpl final : public ThreadSafePTZDevice
{
public:
    // Learns readiness, presets and position of `device` (not null) on the calling thread, then
    // starts the command thread. `errorSink` may be empty. `statusPollSeconds` 0 asks readiness
    // only after commands.
    ThreadSafePTZDeviceImpl(CRefcountPtr<PTZDevice> device, PTZErrorSink errorSink,
                            double statusPollSeconds = 1.0);
    ~ThreadSafePTZDeviceImpl() override;

    ThreadSafePTZDeviceImpl(const ThreadSafePTZDeviceImpl&) = delete;
    ThreadSafePTZDeviceImpl& operator=(const ThreadSafePTZDeviceImpl&) = delete;

    bool IsReady() const override;
    std::vector<CString> Presets() const override;
    void MoveToPreset(const CString& name) override;
    CString GetCurrentPreset() const override;
    void Reconnect() override;
    PTZDevice* GetDevice() const override { return m_device.Get(); }
    CString AcknowledgeLastError() override;

    // Waits until no command waits or runs, or until `waitMs` passed; false then.
    bool WaitUntilIdle(int waitMs = 30000) const;

private:
    struct Command
    {
        bool reconnect = false;
        CString preset;
    };

    void Run();
    // Runs one command on the command thread; gives its error text (empty: done).
    CString Execute(const Command& command);
    // Asks the device for its readiness and position and stores them (command thread).
    void LearnStatus();

    const CRefcountPtr<PTZDevice> m_device;
    const PTZErrorSink m_errorSink;
    const double m_statusPoll;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::deque<Command> m_queue;
    bool m_busy = false;
    bool m_stop = false;
    bool m_ready = false;
    std::vector<CString> m_presets;
    CString m_current;
    CString m_lastError;
    std::thread m_thread; // last: started when everything above exists
};

} // namespace tessaro
