#pragma once
// Scope holders of the process-control mode's shared devices: each keeps one use of a device and
// gives it back when it ends (or on Release). Detach hands the use over to the caller instead.
//
// DAQDevicePoolUIHolder serves the setup pages: its first Acquire asks interactively (a pool made
// with configuration errors is still handed out, to list its ports, and kept without asking
// again).
//
// DAQStateWatch tells the automation status pane when the DAQ state it shows must change.
//
// ProcessControlModeTolvexSentry keeps the web-relay instances' stream sources registered across
// a project switch: while it lives, each instance postpones unregistrations; when it ends (or
// Finish runs), each unregisters what was postponed and gives its use back.
//
// User-interface thread only (the mode's use counts are not locked): a delayed end of the sentry
// is posted to the user-interface thread.
#include "automation/ProcessControlMode.h"
#include "platform/dravune/RefCount.h"

#include <memory>
#include <utility>
#include <vector>

namespace tessaro {

// One use of a shared device of the mode, given back with `Give` when the holder ends.
template <class Device, void (ProcessControlMode::*Give)(CRefcountPtr<Device>&)>
class ProcessControlDeviceHolder
{
public:
    explicit ProcessControlDeviceHolder(ProcessControlMode& mode) : m_mode(mode) {}
    ~ProcessControlDeviceHolder() { Release(); }
    ProcessControlDeviceHolder(const ProcessControlDeviceHolder&) = delete;
    ProcessControlDeviceHolder& operator=(const ProcessControlDeviceHolder&) = delete;

    // The reference the mode's acquisitions fill.
    CRefcountPtr<Device>& Ref() { return m_device; }
    Device* Get() const { return m_device; }
    void Release() { (m_mode.*Give)(m_device); }
    // Moves the use out to the caller; the holder is empty afterwards.
    CRefcountPtr<Device> Detach() { return std::exchange(m_device, nullptr); }

protected:
    ProcessControlMode& m_mode;
    CRefcountPtr<Device> m_device;
};

class DAQDevicePoolHolder final
    : public ProcessControlDeviceHolder<DAQDevicePool, &ProcessControlMode::ReleaseDAQDevicePool>
{
public:
    using ProcessControlDeviceHolder::ProcessControlDeviceHolder;
};

class DAQDevicePoolUIHolder final
    : public ProcessControlDeviceHolder<DAQDevicePool, &ProcessControlMode::ReleaseDAQDevicePool>
{
public:
    using ProcessControlDeviceHolder::ProcessControlDeviceHolder;

    // False only when the first, interactive attempt reported errors; `pool` receives what the
    // holder keeps (possibly null).
    bool Acquire(CRefcountPtr<DAQDevicePool>& pool);
};

class PTZDeviceHolder final
    : public ProcessControlDeviceHolder<PTZDevice, &ProcessControlMode::ReleasePTZDevice>
{
public:
    using ProcessControlDeviceHolder::ProcessControlDeviceHolder;
};

class PythonInterpreterHolder final
    : public ProcessControlDeviceHolder<Python, &ProcessControlMode::ReleasePython>
{
public:
    using ProcessControlDeviceHolder::ProcessControlDeviceHolder;
};

class DAQStateWatch
{
public:
    explicit DAQStateWatch(const ProcessControlMode& mode) : m_mode(mode) {}

    // Forgets the last state, so the next Update reports a change.
    void Reset();
    // The state to show: available while automation runs and the pool's state can be read (state
    // 1 counts as 0 when no input is in use); else not available and 0. True when either differs
    // from the last Update.
    bool Update(bool& available, int& state);
    bool IsAvailable() const;

private:
    const ProcessControlMode& m_mode;
    bool m_lastAvailable = false;
    int m_lastState = -1;
};

class ProcessControlModeTolvexSentry
{
public:
    // Takes every instance of the mode and lets each postpone unregistrations.
    explicit ProcessControlModeTolvexSentry(ProcessControlMode& mode);
    ~ProcessControlModeTolvexSentry() { Finish(); }
    ProcessControlModeTolvexSentry(const ProcessControlModeTolvexSentry&) = delete;
    ProcessControlModeTolvexSentry& operator=(const ProcessControlModeTolvexSentry&) = delete;

    // Unregisters the postponed sources of each instance and gives the uses back; once.
    void Finish();

private:
    ProcessControlMode& m_mode;
    std::vector<std::shared_ptr<Tolvex>> m_instances;
};

} // namespace tessaro
