/*
 * Keeps uses of the mode's shared devices and turns its DAQ state into change reports. The pool is
 * acquired once and then answered from the holder; a sentry collects its Tolvex uses when built
 * and returns them in Finish, which its destructor also runs.
 */
#include "automation/ProcessControlModeHolders.h"

#include "platform/vossik/Tolvex.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/PTZDevice.h"
#include "platform/zentaro/Python.h"

namespace tessaro {

bool DAQDevicePoolUIHolder::Acquire(CRefcountPtr<DAQDevicePool>& pool)
{
    // Stays true when a pool is already held, since no new attempt is made.
    bool acquired = true;
    if (!m_device)
        acquired = m_mode.AcquireDAQDevicePoolUI(m_device);
    pool = m_device;
    return acquired;
}

void DAQStateWatch::Reset()
{
    m_lastState = -1;
}

bool DAQStateWatch::Update(bool& available, int& state)
{
    available = false;
    state = 0;
    if (m_mode.IsAutomationModeRunning() && m_mode.GetDAQState(state)) {
        available = true;
        if (state == DAQDevicePool::StateNotReady && !m_mode.IsDAQInUse(true, false))
            state = DAQDevicePool::StateReady;
    } else {
        state = 0;
    }
    // The stored pair starts as false and -1 while an unavailable state is 0, so the first Update
    // reports a change even with automation stopped.
    const bool changed = available != m_lastAvailable || state != m_lastState;
    m_lastAvailable = available;
    m_lastState = state;
    return changed;
}

bool DAQStateWatch::IsAvailable() const
{
    int state = 0;
    return m_mode.IsAutomationModeRunning() && m_mode.GetDAQState(state);
}

ProcessControlModeTolvexSentry::ProcessControlModeTolvexSentry(ProcessControlMode& mode) : m_mode(mode)
{
    m_mode.GetTolvexInstances(m_instances);
    for (const std::shared_ptr<Tolvex>& instance : m_instances)
        instance->PostponeSourcesUnregister();
}

void ProcessControlModeTolvexSentry::Finish()
{
    for (std::shared_ptr<Tolvex>& instance : m_instances) {
        instance->UnregisterPostponedSources();
        m_mode.ReleaseTolvexInstance(instance);
    }
    // The emptied list turns a second Finish, from the destructor, into a no-op.
    m_instances.clear();
}

} // namespace tessaro
