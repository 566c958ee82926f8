#pragma once
// SimulatedShutters: the shutter controls of the simulated camera's imagers. Each imager has a
// name and, when the connection asks for it, a control (ThermoCameraControl) that keeps the
// simulated automatic NUC off or runs a NUC. Every call of a control is recorded in order, so
// tests read what the automation asked of the camera; the record and the prevent states start
// anew with each configuration (a connection).
//
// It is also the camera's multi-imager view. Controlling thread only, like the source.
#include "platform/zentaro/ThermoImageSource.h"

#include <memory>
#include <vector>

namespace tessaro {

// One recorded call of an imager's shutter control.
struct SimulatedShutterCall
{
    enum Kind : int
    {
        PreventOn,
        PreventOff,
        RunNUC,
    };
    int imager = 0;
    Kind kind = PreventOn;

    friend bool operator==(const SimulatedShutterCall&, const SimulatedShutterCall&) = default;
};

class SimulatedShutters final : public ThermoMultiImagerView
{
public:
    SimulatedShutters();
    ~SimulatedShutters() override;
    SimulatedShutters(const SimulatedShutters&) = delete;
    SimulatedShutters& operator=(const SimulatedShutters&) = delete;

    // One imager per name; `controlled[i]` tells whether imager i has a control (missing: yes).
    // Forgets the record and the prevent states; controls handed out before are gone.
    void Configure(const std::vector<CString>& names, const std::vector<bool>& controlled);

    int GetImagerCount() const override { return int(m_names.size()); }
    CString GetImagerName(int index) const override;
    ThermoCameraControl* GetImagerCameraControl(int index) override;

    // The calls made since the configuration, in order.
    const std::vector<SimulatedShutterCall>& GetCalls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    // Whether the imager's automatic NUC is kept off now.
    bool IsAutomaticNUCPrevented(int index) const;
    // NUC runs of the imager since the configuration.
    int GetNUCCount(int index) const;

private:
    class Control;

    void Record(int imager, SimulatedShutterCall::Kind kind);

    std::vector<CString> m_names;
    std::vector<std::unique_ptr<Control>> m_controls; // null for an imager without control
    std::vector<SimulatedShutterCall> m_calls;
};

} // namespace tessaro
