#pragma once
// SimulatedPTZDevice: the pan-tilt head of the "simulated" driver (RealtimeFactoryPTZSection). It
// knows the presets its settings name and stands at none of them when created; a move takes the
// settings' move time, during which the head stands at no preset. The head is what tests and
// demonstrations drive through its test interface (GetControl): readiness, reconnects, move errors,
// the moves read back and a gate that holds a move.
//
// Used by one thread at a time, as every PTZDevice; GetCurrentPreset and GetControl may also be
// called from other threads.
#include "platform/zentaro/PTZDevice.h"
#include "platform/zentaro/SimulatedPTZControl.h"

#include <memory>
#include <mutex>

namespace tessaro {

class SettingsProfile;

// The settings of a simulated head, read from the shared section "PTZ" (keys in README.md).
struct SimulatedPTZSettings
{
    static constexpr int MaxPresets = 100;
    static constexpr int MaxPresetNameLength = 64;
    static constexpr double MaxMoveTime = 60.0;

    std::vector<CString> presets; // names in the head's order, unique without case
    double moveTime = 0.0;        // seconds per move
    bool ready = true;            // whether the head answers when created
    CString failPreset;           // moves to this preset fail (empty: none)

    // Reads the settings; throws CCustomException naming the key and value of the first bad one.
    static SimulatedPTZSettings Read(const SettingsProfile& section);
};

class SimulatedPTZDevice final : public PTZDevice
{
public:
    explicit SimulatedPTZDevice(SimulatedPTZSettings settings);

    SimulatedPTZControl& GetControl() const { return *m_control; }

    bool IsReady() const override;
    std::vector<CString> Presets() const override { return m_settings.presets; }
    // Throws CCustomException when the head is not ready, does not know the name or the move
    // failed (then the head stands at no preset).
    void MoveToPreset(const CString& name) override;
    CString GetCurrentPreset() const override;
    void Reconnect() override;

private:
    const SimulatedPTZSettings m_settings;
    std::unique_ptr<SimulatedPTZControl> m_control;
    mutable std::mutex m_mutex;
    CString m_current;
};

} // namespace tessaro
