/*
 * Drives a pan-tilt head round its presets as a small state machine: Nowhere until the first move,
 * then Moving and Dwelling in turn. IssueMove starts a move, BeginDwelling ends it, and Tick,
 * called by the ticker thread, notices arrival, failure and the end of the dwell time. The state
 * is guarded by m_mutex; the helpers LearnPresets, IssueMove and BeginDwelling expect it held and
 * must not lock it again. Errors of moves go into m_lastError, where a newer one replaces the
 * older.
 */
#include "platform/zentaro/PTZPatrolImpl.h"

#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ThreadSafePTZDevice.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tessaro {

// A NaN dwell time would fail every comparison and so never run out; it becomes 0 instead.
PTZPatrolImpl::PTZPatrolImpl(CRefcountPtr<PTZDevice> device, const PTZPatrolParameters& parameters,
                             Clock clock)
    : m_device(std::move(device)), m_sharedDevice(dynamic_cast<ThreadSafePTZDevice*>(m_device.Get())),
      m_clock(std::move(clock)), m_dwellTime(std::isnan(parameters.dwellTime) ? 0.0 : parameters.dwellTime)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    LearnPresets();
}

// The ticker thread uses this object, so it must be stopped and joined before the members go.
PTZPatrolImpl::~PTZPatrolImpl()
{
    if (m_ticker.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_tickerStop = true;
        }
        m_tickerWake.notify_all();
        m_ticker.join();
    }
}

CRefcountPtr<PTZPatrol> PTZPatrolImpl::Create(CRefcountPtr<PTZDevice> device,
                                              const PTZPatrolParameters& parameters)
{
    CRefcountPtr<PTZPatrolImpl> patrol(new PTZPatrolImpl(std::move(device), parameters, [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }));
    patrol->StartTicking(0.1);
    return CRefcountPtr<PTZPatrol>(patrol.Get());
}

// Call at most once: assigning to a std::thread that is still joinable ends the program.
void PTZPatrolImpl::StartTicking(double interval)
{
    m_ticker = std::thread([this, interval] {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_tickerWake.wait_for(lock, std::chrono::duration<double>(interval),
                                      [this] { return m_tickerStop; })) {
            lock.unlock();
            Tick();
            lock.lock();
        }
    });
}

void PTZPatrolImpl::Tick()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // A failed move still gets its dwell time, marked as not reached, so a running patrol goes on
    // to the next preset afterwards.
    if (m_sharedDevice) {
        const CString error = m_sharedDevice->AcknowledgeLastError();
        if (!error.IsEmpty()) {
            m_lastError = error;
            if (m_phase == Phase::Moving)
                BeginDwelling(false);
        }
    }
    if (m_phase == Phase::Moving &&
        m_device->GetCurrentPreset().CompareNoCase(m_presets[m_index].GetString()) == 0)
        BeginDwelling(true);
    // The modulo closes the round: with 3 presets, index 2 is followed by (2 + 1) % 3 = 0. A
    // negative dwell time never runs out.
    if (m_phase == Phase::Dwelling && m_running && m_dwellTime >= 0.0 && m_clock() >= m_dwellEnd)
        IssueMove((m_index + 1) % int(m_presets.size()));
}

// Works on a suspended patrol as well; the head then stays there, because Tick moves on only while
// m_running is set.
void PTZPatrolImpl::MoveToPreset(const CString& name)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_presets.empty())
        LearnPresets();
    for (std::size_t i = 0; i < m_presets.size(); ++i) {
        if (m_presets[i].CompareNoCase(name.GetString()) == 0) {
            IssueMove(int(i));
            return;
        }
    }
    m_lastError = CString("The patrol has no preset \"") + name + CString("\".");
}

void PTZPatrolImpl::SetDwellTime(double seconds)
{
    if (std::isnan(seconds))
        return;
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_dwellTime = seconds;
    // The hold starts afresh: after 8 of 10 s, a new time of 5 s gives 5 more seconds.
    if (m_phase == Phase::Dwelling)
        m_dwellEnd = m_clock() + seconds;
}

void PTZPatrolImpl::BreakDwelling()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_running && m_phase == Phase::Dwelling)
        IssueMove((m_index + 1) % int(m_presets.size()));
}

void PTZPatrolImpl::Start(int presetIndex)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_running)
        return;
    if (m_presets.empty())
        LearnPresets();
    if (m_presets.empty())
        return;
    m_running = true;
    const int index = presetIndex >= 0 && presetIndex < int(m_presets.size()) ? presetIndex : 0;
    // A head already bound for this preset or held at it gets no new move; a hold only starts its
    // dwell time again.
    if (index != m_index || m_phase == Phase::Nowhere)
        IssueMove(index);
    else if (m_phase == Phase::Dwelling)
        m_dwellEnd = m_clock() + m_dwellTime;
}

// Phase and index are kept, so Start with the same index can resume without a new move.
void PTZPatrolImpl::Suspend()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_running = false;
}

bool PTZPatrolImpl::IsRunning() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_running;
}

CString PTZPatrolImpl::AcknowledgeLastError()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    CString error;
    std::swap(error, m_lastError);
    return error;
}

CString PTZPatrolImpl::GetCurrentPreset() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    switch (m_phase) {
    case Phase::Nowhere:
        return m_device->GetCurrentPreset();
    case Phase::Moving:
        return CString();
    case Phase::Dwelling:
        break;
    }
    return m_reached ? m_presets[m_index] : CString();
}

double PTZPatrolImpl::GetRemainingDwellTime() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_running || m_phase != Phase::Dwelling)
        return 0.0;
    if (m_dwellTime < 0.0)
        return -1.0;
    return std::max(0.0, m_dwellEnd - m_clock());
}

// A failure leaves the list as it was; MoveToPreset and Start ask again while it is empty.
void PTZPatrolImpl::LearnPresets()
{
    try {
        m_presets = m_device->Presets();
    } catch (const CException& e) {
        m_lastError = e.GetErrorMessage();
    }
}

void PTZPatrolImpl::IssueMove(int index)
{
    m_index = index;
    m_phase = Phase::Moving;
    try {
        m_device->MoveToPreset(m_presets[index]);
    } catch (const CException& e) {
        m_lastError = e.GetErrorMessage();
        BeginDwelling(false);
        return;
    }
    // A device that moves at once stands there already.
    if (m_device->GetCurrentPreset().CompareNoCase(m_presets[index].GetString()) == 0)
        BeginDwelling(true);
}

void PTZPatrolImpl::BeginDwelling(bool reached)
{
    m_phase = Phase::Dwelling;
    m_reached = reached;
    m_dwellEnd = m_clock() + m_dwellTime;
}

} // namespace tessaro
