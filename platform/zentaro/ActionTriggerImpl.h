#pragma once
// ActionTriggerImpl: the base of every trigger (see ActionTrigger): it keeps the listener, the
// armed mark, the value and the devices, passes a probed image's frame on to ProcessFrame and
// informs the listener only while armed. A kind adds its id, display name and the frames it fires at; one
// with options overrides HasOptions, ShowOptions and SerializeSettings (the base has none).
//
// The armed mark and the value are atomic: the user-interface thread arms and disarms while the
// frame worker thread reads them. The listener is replaced only while the trigger is disarmed.
#include "platform/zentaro/ActionIO.h"
#include "platform/zentaro/ActionTrigger.h"

#include <atomic>

namespace tessaro {

class ActionTriggerImpl : public ActionTrigger
{
public:
    void AlterListener(ActionTriggerListener* listener) override { m_listener = listener; }

    bool HasOptions() const override { return false; }
    bool ShowOptions(QWidget*) override { return false; }
    void SerializeSettings(IStream&) override {}

    void Rearm(long value) override { Activate(value); }
    void Activate(long value) override;
    void Deactivate() override { m_active = false; }
    bool IsActive() const override { return m_active; }
    long GetValue() const override { return m_value; }

    ActionIONeeds GetIONeeds() const override { return {}; }
    void SetIO(const ActionIO& io) override { m_io = io; }

    void ProcessProbedImage(int recorded, ProbedThermoImage* image) override;
    void OnTrigger(long value) override;
    void OnTriggerError(const CString& message) override;

protected:
    // Called by Activate before the trigger is armed: forget what earlier frames left.
    virtual void OnArmed() {}
    const ActionIO& GetIO() const { return m_io; }

private:
    ActionIO m_io;
    ActionTriggerListener* m_listener = nullptr;
    std::atomic<bool> m_active{false};
    std::atomic<long> m_value{0};
};

} // namespace tessaro
