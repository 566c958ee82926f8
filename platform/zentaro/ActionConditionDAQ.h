#pragma once
// ActionConditionDAQ (type "daq"): the state of a DAQ input of the device pool the condition set
// was activated with (ActionIO). A digital input is tested for on or off, an analog input for a
// value above or below a threshold (in the input's unit). Undefined while the set has no pool,
// while the pool's inputs are not ready (any state but 0) or when an analog input reads no
// finite value; a port the pool does not know throws (the set reports it, the state is
// undefined).
#include "platform/zentaro/ActionCondition.h"

namespace tessaro {

class ActionConditionDAQ final : public ActionCondition
{
public:
    static constexpr const char* TypeId = "daq";

    enum Test : int
    {
        TestOn = 0,    // digital input on
        TestOff = 1,   // digital input off
        TestAbove = 2, // analog input above the threshold
        TestBelow = 3, // analog input below the threshold
    };
    struct Settings
    {
        CString port; // the input port's name (compared without case)
        Test test = TestOn;
        double threshold = 0.0; // analog tests only
    };

    // Whether the test reads an analog input (else a digital one).
    static bool IsAnalogTest(Test test) { return test == TestAbove || test == TestBelow; }
    // Throws CCustomException naming the fault: a port name of 1 to
    // DAQDevicePool::MaxPortNameLength characters without control characters, a known test and a
    // finite threshold.
    static void CheckSettings(const Settings& settings);

    const Settings& GetSettings() const { return m_settings; }
    // Throws as CheckSettings; the condition keeps its settings then.
    void SetSettings(const Settings& settings);

    CString GetTypeId() const override { return TypeId; }
    int GetTraits() const override { return TraitDAQ; }
    int Evaluate(const ActionConditionContext& context) override;
    void SaveOptions(IOStream& out) const override;
    void LoadOptions(IIStream& in) override;
    bool EditUI(QWidget* parent, ProbedThermoImage* image, const ActionIO& io, bool edit) override;

private:
    Settings m_settings;
};

} // namespace tessaro
