#include "automation/ProcessControlModeHolders.h"

#include "automation/ProcessControlMode.h"
#include "platform/vossik/Tolvex.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/PTZDevice.h"
#include "platform/zentaro/Python.h"

#include <utility>

namespace tessaro {

void DAQDevicePoolHolder::Release()
{
    m_mode.ReleaseDAQDevicePool(m_pool);
}

CRefcountPtr<DAQDevicePool> DAQDevicePoolHolder::Detach()
{
    return std::exchange(m_pool, nullptr);
}

bool DAQDevicePoolUIHolder::Acquire(CRefcountPtr<DAQDevicePool>& pool)
{
    bool acquired = true;
    if (!m_pool)
        acquired = m_mode.AcquireDAQDevicePoolUI(m_pool);
    pool = m_pool;
    return acquired;
}

void DAQDevicePoolUIHolder::Release()
{
    m_mode.ReleaseDAQDevicePool(m_pool);
}

void PTZDeviceHolder::Release()
{
    m_mode.ReleasePTZDevice(m_device);
}

CRefcountPtr<PTZDevice> PTZDeviceHolder::Detach()
{
    return std::exchange(m_device, nullptr);
}

void PythonInterpreterHolder::Release()
{
    m_mode.ReleasePython(m_python);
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
    m_instances.clear();
}

} // namespace tessaro
