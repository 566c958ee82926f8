#pragma once
// Borrowing the process-control mode's shared pan-tilt device from dialogs, and showing its state.
//
// PTZDeviceLink is a share that a dialog (the automation setup dialog, the conditions editor, the
// actions page) obtains only when one of its pages needs the device; it gives its use back when it
// ends. AcquireOnce tries a failed creation only once per link, silently; AcquireWithWaitCursor
// asks interactively (wait cursor, an error box on failure).
//
// PTZStatusWatch tells the automation status pane when the connected state or the device state
// changed, and builds the two-line patrol and position text it shows.
//
// IsPTZControlAvailable tells whether pan-tilt control is offered at all (the pan-tilt action
// type, the setup dialog's pan-tilt page).
//
// User-interface thread only (the mode's use counts are not locked).
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/zentaro/PTZDevice.h"

namespace tessaro {

class ProcessControlMode;

class PTZDeviceLink
{
public:
    explicit PTZDeviceLink(ProcessControlMode& mode) : m_mode(mode) {}
    ~PTZDeviceLink() { Release(); }
    PTZDeviceLink(const PTZDeviceLink&) = delete;
    PTZDeviceLink& operator=(const PTZDeviceLink&) = delete;

    // The held device, acquired interactively when the link holds none yet; false when that
    // failed (the mode showed the error).
    bool AcquireWithWaitCursor(CRefcountPtr<PTZDevice>& device);
    // The held device, acquired without a message when the link holds none yet. The call whose
    // creation fails answers true with no device; every later call answers false without trying
    // again.
    bool AcquireOnce(CRefcountPtr<PTZDevice>& device);
    // Gives the held use back to the mode.
    void Release();
    // True while automation mode runs and a device exists (its state can be queried).
    bool QueryDeviceState() const;

    PTZDevice* Get() const { return m_device; }

private:
    ProcessControlMode& m_mode;
    CRefcountPtr<PTZDevice> m_device;
    bool m_failed = false;
};

class PTZStatusWatch
{
public:
    explicit PTZStatusWatch(ProcessControlMode& mode) : m_mode(mode) {}

    // Forgets the last poll and text, so the next Poll and RefreshStatusText report a change.
    void Reset();
    // Connected: automation runs and the device answers its state (`ready`, false when it was not
    // queried). True when either differs from the last poll.
    bool Poll(bool& connected, bool& ready);
    // Builds the status text; true when it differs from the last one.
    bool RefreshStatusText(CString& text);
    // "P&T Patrol: <Disabled|On|Off>\nPosition: <preset>[ (<remaining>)]".
    CString BuildStatusText() const;

private:
    ProcessControlMode& m_mode;
    int m_lastConnected = -1;
    int m_lastState = -1;
    CString m_text = "-";
};

bool IsPTZControlAvailable();

} // namespace tessaro
