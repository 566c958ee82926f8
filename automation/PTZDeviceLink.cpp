/*
 * Lends the mode's pan-tilt device to dialogs and turns its state into change reports and a text.
 * A link asks the mode only while it holds no device, keeps what it got for later calls, and gives
 * it back from its destructor. The watch holds no device: it compares each fresh answer of the
 * mode with the last one, and borrows the device just long enough to read a position.
 */
#include "automation/PTZDeviceLink.h"

#include "app/SharedHelpers.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlModeHolders.h"
#include "automation/ProcessControlSession.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/PTZDevice.h"
#include "platform/zentaro/PTZPatrol.h"
#include "platform/zentaro/PTZPresetTexts.h"
#include "platform/zentaro/RealtimeFactory.h"

namespace tessaro {

bool PTZDeviceLink::AcquireWithWaitCursor(CRefcountPtr<PTZDevice>& device)
{
    // A device already held is handed on without a new request to the mode. On failure the
    // caller's pointer is left as it was.
    if (!m_device && !m_mode.AcquirePTZDeviceUI(m_device))
        return false;
    device = m_device;
    return true;
}

bool PTZDeviceLink::AcquireOnce(CRefcountPtr<PTZDevice>& device)
{
    if (m_failed) {
        device = nullptr;
        return false;
    }
    if (!m_device) {
        // This way of acquiring throws instead of showing a box, which keeps the failure silent.
        // Only framework exceptions count as a failed creation; others pass through to the caller.
        try {
            m_mode.AcquirePTZDevice(m_device);
        } catch (const CException&) {
            // Tried once per link: the pages go on without the device.
            m_failed = true;
            m_device = nullptr;
        }
    }
    device = m_device;
    return true;
}

void PTZDeviceLink::Release()
{
    if (m_device)
        m_mode.ReleasePTZDevice(m_device);
}

bool PTZDeviceLink::QueryDeviceState() const
{
    bool ready = false;
    // The ready value is dropped, since only the existence of an answer matters here.
    return m_mode.IsAutomationModeRunning() && m_mode.GetPTZState(ready);
}

void PTZStatusWatch::Reset()
{
    // -1 equals neither 0 nor 1, the values Poll stores, so the next poll differs in any case.
    m_lastConnected = -1;
    m_lastState = -1;
    m_text = "-";
}

bool PTZStatusWatch::Poll(bool& connected, bool& ready)
{
    ready = false;
    // While automation is off the device is not queried at all, even if a dialog keeps one alive.
    connected = m_mode.IsAutomationModeRunning() && m_mode.GetPTZState(ready);
    if (!connected)
        ready = false;
    const int connectedValue = connected ? 1 : 0;
    const int stateValue = ready ? 1 : 0;
    // Going from connected and ready (1, 1) to disconnected (0, 0) reports a change once; the next
    // equal poll reports none.
    const bool changed = connectedValue != m_lastConnected || stateValue != m_lastState;
    m_lastConnected = connectedValue;
    m_lastState = stateValue;
    return changed;
}

bool PTZStatusWatch::RefreshStatusText(CString& text)
{
    text = BuildStatusText();
    const bool changed = text != m_text;
    m_text = text;
    return changed;
}

CString PTZStatusWatch::BuildStatusText() const
{
    enum class PatrolState
    {
        Disabled,
        On,
        Off
    };
    CString preset;
    CString remaining;
    PatrolState state = PatrolState::Disabled;
    const CRefcountPtr<ProcessControlSession>& session = m_mode.GetSession();
    // A session with a patrol supplies the position, the remaining time and On or Off. Otherwise
    // the state stays Disabled and the position is read from the device, with no remaining time.
    if (session && session->GetPatrol()) {
        const PTZPatrol& patrol = *session->GetPatrol();
        preset = GetPresetDisplayString(patrol);
        remaining = GetPresetRemainingDisplayString(patrol);
        state = patrol.IsRunning() ? PatrolState::On : PatrolState::Off;
    } else {
        // A share taken and given back at once; the mode's counts are not changed for good.
        PTZDeviceHolder holder(m_mode);
        // Without a device the position stays empty, and the second line ends after its label.
        // Asking this way does not create one.
        if (m_mode.GetPTZDevice(holder.Ref()) && holder.Get())
            preset = GetPresetDisplayString(*holder.Get());
    }

    // These words are translated on the first call and kept for the rest of the run.
    static const CString disabledText = TranslateText("TA002432", "Disabled");
    static const CString onText = TranslateText("OS028", "On");
    static const CString offText = TranslateText("OS031", "Off");
    static const CString patrolText = TranslateText("TA002431", "P&T Patrol");
    static const CString positionText = TranslateText("TA002430", "Position");
    const CString& word = state == PatrolState::Disabled ? disabledText
                          : state == PatrolState::On     ? onText
                                                         : offText;
    CString text = patrolText + ": " + word + "\n" + positionText + ": " + preset;
    if (!remaining.IsEmpty())
        text += " (" + remaining + ")";
    return text;
}

bool IsPTZControlAvailable()
{
    return RealtimeFactory::Instance().IsPTZDeviceFactoriesAvailable();
}

} // namespace tessaro
