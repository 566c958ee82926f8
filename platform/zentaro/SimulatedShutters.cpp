/*
 * Gives simulated imagers shutter controls and records what is asked of them. Each control keeps
 * its own prevent state and NUC count and reports its calls to the owner, which lists them in one
 * common order. Lookups with an index out of range answer with an empty name, null, false or 0.
 */
#include "platform/zentaro/SimulatedShutters.h"

#include <algorithm>

namespace tessaro {

class SimulatedShutters::Control final : public ThermoCameraControl
{
public:
    Control(SimulatedShutters& shutters, int imager) : m_shutters(shutters), m_imager(imager) {}

    void PreventAutomaticNUC(bool prevent) override
    {
        m_prevented = prevent;
        m_shutters.Record(m_imager,
                          prevent ? SimulatedShutterCall::PreventOn : SimulatedShutterCall::PreventOff);
    }
    void RunNUC() override
    {
        // Kept apart from the record, so ClearCalls does not reset the count.
        ++m_nucCount;
        m_shutters.Record(m_imager, SimulatedShutterCall::RunNUC);
    }

    bool IsPrevented() const { return m_prevented; }
    int GetNUCCount() const { return m_nucCount; }

private:
    SimulatedShutters& m_shutters;
    int m_imager;
    bool m_prevented = false;
    int m_nucCount = 0;
};

SimulatedShutters::SimulatedShutters() = default;
// Defined here because destroying the unique_ptrs needs the complete Control type.
SimulatedShutters::~SimulatedShutters() = default;

void SimulatedShutters::Configure(const std::vector<CString>& names, const std::vector<bool>& controlled)
{
    m_names = names;
    m_controls.clear();
    m_calls.clear();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A list that is too short leaves the rest controlled: three names with {false} take the
        // control from imager 0 only.
        const bool hasControl = i >= controlled.size() || controlled[i];
        // The null entry keeps m_controls in step with m_names, so one index serves both.
        m_controls.push_back(hasControl ? std::make_unique<Control>(*this, int(i)) : nullptr);
    }
}

CString SimulatedShutters::GetImagerName(int index) const
{
    return index >= 0 && index < GetImagerCount() ? m_names[std::size_t(index)] : CString();
}

ThermoCameraControl* SimulatedShutters::GetImagerCameraControl(int index)
{
    return index >= 0 && index < GetImagerCount() ? m_controls[std::size_t(index)].get() : nullptr;
}

bool SimulatedShutters::IsAutomaticNUCPrevented(int index) const
{
    const Control* control =
        index >= 0 && index < GetImagerCount() ? m_controls[std::size_t(index)].get() : nullptr;
    return control && control->IsPrevented();
}

int SimulatedShutters::GetNUCCount(int index) const
{
    const Control* control =
        index >= 0 && index < GetImagerCount() ? m_controls[std::size_t(index)].get() : nullptr;
    return control ? control->GetNUCCount() : 0;
}

void SimulatedShutters::Record(int imager, SimulatedShutterCall::Kind kind)
{
    m_calls.push_back({imager, kind});
}

} // namespace tessaro
