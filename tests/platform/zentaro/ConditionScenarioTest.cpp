// The condition engine on the simulated camera's frames, as the condition monitor drives it: the
// conditions' measurement set measures the heating object on each frame, the values and the
// history feed the conditions, and each frame's state goes into the history. A measurement
// condition on the heating object turns true at the frame where the object passes its threshold,
// raising one trigger there; a change-over-time condition stays undefined until the history covers
// its period. Frames come from the scene itself (the camera delivers exactly these, see
// SimulatedCameraTest), so no clock is involved.
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NorvalyAutomationCache.h"
#include "platform/zentaro/ActionConditionEventSink.h"
#include "platform/zentaro/ActionConditionMeasurement.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionMeasurementSet.h"
#include "platform/zentaro/NorvalyMeasurementWithCacheThermoProbeValueSource.h"
#include "platform/zentaro/ProbedThermoImage.h"
#include "platform/zentaro/SimulatedScene.h"
#include "platform/zentaro/ThermoProbe.h"
#include "platform/zentaro/ThermoProbeNameConverter.h"
#include "platform/zentaro/ThermoProbeTypes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessaro {
namespace {

// The probe "area 1" over the heating object's rectangle: its minimum temperature (the moving
// hot spots only ever add heat, so the minimum is the object's own temperature).
class HeatingAreaProbe final : public ThermoProbe
{
public:
    HeatingAreaProbe(const CThermo& frame, const QRect& rect) : m_frame(frame), m_rect(rect) {}
    int GetType() const override { return ThermoProbeTypeArea; }
    CString GetName() const override { return "area 1"; }
    CString GetObjectName() const override { return "1"; }
    int GetDefaultMeasurement() const override { return ThermoProbeMeasurementMin; }
    bool IsMeasurementSupported(int code) const override { return code == ThermoProbeMeasurementMin; }
    bool GetValue(int code, double& value) const override
    {
        if (code != ThermoProbeMeasurementMin)
            return false;
        value = m_frame.T(m_rect.left(), m_rect.top());
        for (int y = m_rect.top(); y <= m_rect.bottom(); ++y)
            for (int x = m_rect.left(); x <= m_rect.right(); ++x)
                value = std::min(value, m_frame.T(x, y));
        return true;
    }

private:
    const CThermo& m_frame;
    QRect m_rect;
};

class NoNames final : public ThermoProbeNameConverter
{
public:
    bool ParseKind(const CString&, int&) const override { return false; }
    CString ToDisplayName(const CString& name) const override { return name; }
    CString ToInternalName(const CString& name) const override { return name; }
    CString MeasurementDisplayName(int) const override { return CString(); }
};

// A frame probed through the one area above.
class HeatingAreaImage final : public ProbedThermoImage
{
public:
    HeatingAreaImage(CThermoPtr frame, const QRect& rect) : m_frame(std::move(frame)), m_probe(*m_frame, rect)
    {}
    CThermo* GetThermo() override { return m_frame.Get(); }
    ThermoProbe* FindProbeOfType(int type, const CString& objectName) override
    {
        return type == ThermoProbeTypeArea && objectName == "1" ? &m_probe : nullptr;
    }
    ThermoProbe* GetProbe(int type, int index) override
    {
        return type == ThermoProbeTypeArea && index == 0 ? &m_probe : nullptr;
    }
    ThermoProbe* FindProbe(const CString& name) override { return name == "area 1" ? &m_probe : nullptr; }
    bool GetProbeMeasurements(const CString& name, std::vector<int>& codes) override
    {
        if (name != "area 1")
            return false;
        codes.push_back(ThermoProbeMeasurementMin);
        return true;
    }
    bool GetProbeDefaultMeasurement(const CString& name, int* code) override
    {
        if (code)
            *code = ThermoProbeMeasurementMin;
        return name == "area 1";
    }
    int GetProbeCount(int type) override { return type == ThermoProbeTypeArea ? 1 : 0; }
    const ThermoProbeNameConverter& GetNameConverter() override { return m_names; }

private:
    CThermoPtr m_frame;
    HeatingAreaProbe m_probe;
    NoNames m_names;
};

struct Triggers final : ActionConditionEventSink
{
    void OnConditionTriggered(ActionFunction* function) override { names.push_back(function->GetName()); }
    void OnConditionStateChanged(ActionFunction*) override {}
    std::vector<CString> names;
};

TEST(ConditionScenario, AMeasurementConditionOnTheHeatingObjectTurnsTrueAtTheFrameItPassesTheThreshold)
{
    constexpr double fps = 10.0;
    constexpr double threshold = 100.0;
    const SimulatedScene scene(SimulatedSceneSettings{64, 48, 3, fps, 0.0});
    // The first frame whose object is above the threshold, with a margin either side so that the
    // camera's signal steps cannot move it.
    int expected = 0;
    while (SimulatedScene::HeatingObjectTemperature(expected / fps) <= threshold)
        ++expected;
    ASSERT_GT(SimulatedScene::HeatingObjectTemperature(expected / fps), threshold + 0.1);
    ASSERT_LT(SimulatedScene::HeatingObjectTemperature((expected - 1) / fps), threshold - 0.1);

    CRefcountPtr<ActionConditionMeasurement> hot(new ActionConditionMeasurement());
    hot->SetName("Hot");
    hot->SetSettings({"area 1 min", "", ActionConditionMeasurement::Compare::Above,
                      ActionConditionMeasurement::Mode::Value, threshold, 1.0, 0.0});
    CRefcountPtr<ActionConditionMeasurement> rising(new ActionConditionMeasurement());
    rising->SetName("Rising");
    rising->SetSettings({"area 1 min", "", ActionConditionMeasurement::Compare::Above,
                         ActionConditionMeasurement::Mode::Change, 1.0, 0.0, 2.0});
    CRefcountPtr<ActionConditionSet> conditions(new ActionConditionSet());
    conditions->Add(hot);
    conditions->Add(rising);
    CRefcountPtr<ActionMeasurementSet> measurements(new ActionMeasurementSet());
    conditions->CreateMeasurements(*measurements);
    ASSERT_EQ(measurements->Count(), 1);
    CRefcountPtr<NorvalyAutomationCache> cache(new NorvalyAutomationCache(1000));
    cache->IncreasePastTime(conditions->GetMaxPastMeasurementTime() * 1.1);
    NorvalyMeasurementWithCacheThermoProbeValueSource values(cache);
    Triggers triggers;
    conditions->AddEventSink(&triggers);

    int turnedTrue = -1;
    for (int i = 0; i <= expected + 5; ++i) {
        const double time = i / fps;
        CThermoPtr frame = scene.Render(std::uint64_t(i));
        CRefcountPtr<ProbedThermoImage> probed(new HeatingAreaImage(frame, scene.HeatingObjectRect()));
        NorvalyAutomationState state;
        measurements->Update(0, probed.Get(), i == 0 ? 0.0 : 1.0 / fps, state.measurementValues);
        values.SetActualValues(time, state.measurementValues, (frame->GetFlags() & CThermo::FlagMarker) != 0);
        triggers.names.clear();
        conditions->Update(frame.Get(), values, i == 0 ? 0.0 : 1.0 / fps, state.conditionStates);
        const int hotState = GetConditionState(state.conditionStates, "Hot");
        ASSERT_NE(hotState, -1) << i;
        if (hotState == 1 && turnedTrue < 0) {
            turnedTrue = i;
            EXPECT_EQ(triggers.names, std::vector<CString>{"Hot"}) << i;
        }
        // The object heats by far more than 1 K in 2 s; before 2 s of history it is undefined.
        EXPECT_EQ(GetConditionState(state.conditionStates, "Rising"), time < 2.0 - 1e-9 ? -1 : 1) << i;
        cache->Add(time, state);
    }
    EXPECT_EQ(turnedTrue, expected);
    conditions->RemoveEventSink(&triggers);
}

} // namespace
} // namespace tessaro
