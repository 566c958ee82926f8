#pragma once
// DeviceRecoveryTimer: the recovery timer of the health monitor's DAQ and P&T parts: while it
// runs, its handler is called once per reconnect period. A QTimer on the user-interface thread;
// tests call the owner's handler themselves.
#include <QTimer>

#include <functional>
#include <utility>

namespace tessaro {

class DeviceRecoveryTimer
{
public:
    explicit DeviceRecoveryTimer(std::function<void()> onExpiry)
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(onExpiry));
    }
    void Start(int periodMs) { m_timer.start(periodMs); }
    void Stop() { m_timer.stop(); }
    bool IsRunning() const { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace tessaro
