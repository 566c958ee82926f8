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
#include "platform/dravune/RefCount.h"

#include <memory>
#include <vector>

namespace tessaro {

class DAQDevicePool;
class ProcessControlMode;
class PTZDevice;
class Python;
class Tolvex;

class DAQDevicePoolHolder
{
public:
    explicit DAQDevicePoolHolder(ProcessControlMode& mode) : m_mode(mode) {}
    ~DAQDevicePoolHolder() { Release(); }
    DAQDevicePoolHolder(const DAQDevicePoolHolder&) = delete;
    DAQDevicePoolHolder& operator=(const DAQDevicePoolHolder&) = delete;

    // The reference the mode's acquisitions fill.
    CRefcountPtr<DAQDevicePool>& Ref() { return m_pool; }
    DAQDevicePool* Get() const { return m_pool; }
    void Release();
    // Moves the use out to the caller; the holder is empty afterwards.
    CRefcountPtr<DAQDevicePool> Detach();

private:
    ProcessControlMode& m_mode;
    CRefcountPtr<DAQDevicePool> m_pool;
};

class DAQDevicePoolUIHolder
{
public:
    explicit DAQDevicePoolUIHolder(ProcessControlMode& mode) : m_mode(mode) {}
    ~DAQDevicePoolUIHolder() { Release(); }
    DAQDevicePoolUIHolder(const DAQDevicePoolUIHolder&) = delete;
    DAQDevicePoolUIHolder& operator=(const DAQDevicePoolUIHolder&) = delete;

    // False only when the first, interactive attempt reported errors; `pool` receives what the
    // holder keeps (possibly null).
    bool Acquire(CRefcountPtr<DAQDevicePool>& pool);
    void Release();

private:
    ProcessControlMode& m_mode;
    CRefcountPtr<DAQDevicePool> m_pool;
};

class PTZDeviceHolder
{
public:
    explicit PTZDeviceHolder(ProcessControlMode& mode) : m_mode(mode) {}
    ~PTZDeviceHolder() { Release(); }
    PTZDeviceHolder(const PTZDeviceHolder&) = delete;
    PTZDeviceHolder& operator=(const PTZDeviceHolder&) = delete;

    CRefcountPtr<PTZDevice>& Ref() { return m_device; }
    PTZDevice* Get() const { return m_device; }
    void Release();
    CRefcountPtr<PTZDevice> Detach();

private:
    ProcessControlMode& m_mode;
    CRefcountPtr<PTZDevice> m_device;
};

class PythonInterpreterHolder
{
public:
    explicit PythonInterpreterHolder(ProcessControlMode& mode) : m_mode(mode) {}
    ~PythonInterpreterHolder() { Release(); }
    PythonInterpreterHolder(const PythonInterpreterHolder&) = delete;
    PythonInterpreterHolder& operator=(const PythonInterpreterHolder&) = delete;

    CRefcountPtr<Python>& Ref() { return m_python; }
    Python* Get() const { return m_python; }
    void Release();

private:
    ProcessControlMode& m_mode;
    CRefcountPtr<Python> m_python;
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
