// The condition engine on the simulated camera's frames, as the condition monitor drives it: the
// live document shows each frame, its probed data is copied and a probed document measures the
// copy, so the conditions read the document's own area over the heating object through the thermal
// probes. The conditions' measurement set measures that area on each frame, the values and the
// history feed the conditions, and each frame's state goes into the history. A measurement
// condition on the heating object turns true at the frame where the object passes its threshold,
// raising one trigger there; a change-over-time condition stays undefined until the history covers
// its period. Frames come from the scene itself (the camera delivers exactly these, see
// SimulatedCameraTest), so no clock is involved.
#include "analysis/AnaHistObj.h"
#include "analysis/AnalysisObjects.h"
#include "corrections/ThermoDocProbedDataCopy.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NorvalyAutomationCache.h"
#include "platform/zentaro/ActionConditionEventSink.h"
#include "platform/zentaro/ActionConditionMeasurement.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionMeasurementSet.h"
#include "platform/zentaro/NorvalyMeasurementWithCacheThermoProbeValueSource.h"
#include "platform/zentaro/SimulatedScene.h"
#include "probes/ProbedThermoDoc.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

struct Triggers final : ActionConditionEventSink
{
    void OnConditionTriggered(ActionFunction* function) override { names.push_back(function->GetName()); }
    void OnConditionStateChanged(ActionFunction*) override {}
    std::vector<CString> names;
};

CPreloadImagePtr LiveFrame(const CThermoPtr& frame)
{
    return CPreloadImagePtr(CPreMemoryImage::Create(frame));
}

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

    // The live document with the user's area "area 1" inside the heating object: its minimum is
    // the object's own temperature (the moving hot spots only ever add heat).
    ThermoDoc document;
    ASSERT_TRUE(document.ShowLiveImage(LiveFrame(scene.Render(0)), 1));
    AnaObjectOwnerThermoDoc* owner = GetDocumentObjectOwner(document);
    ASSERT_NE(owner, nullptr);
    document.GetAnalysisObjects().Add(std::make_unique<AnaHistObj>(
        owner, -1, AnaHistObj::KindRect, scene.HeatingObjectRect().adjusted(1, 1, -1, -1)));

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
        ASSERT_TRUE(document.ShowLiveImage(LiveFrame(scene.Render(std::uint64_t(i))), 1)) << i;
        CRefcountPtr<ThermoDocProbedData> data(new ThermoDocProbedDataCopy(&document));
        CThermoPtr frame = data->GetThermo();
        ASSERT_TRUE(frame) << i;
        CRefcountPtr<ProbedThermoImage> probed = CreateProbedThermoDoc(data.Get(), frame.Get(), nullptr, 0);
        NorvalyAutomationState state;
        measurements->Update(0, probed.Get(), i == 0 ? 0.0 : 1.0 / fps, state.measurementValues);
        ASSERT_EQ(state.measurementValues.size(), 1u) << i;
        EXPECT_NEAR(state.measurementValues[0].value, SimulatedScene::HeatingObjectTemperature(time), 0.1)
            << i;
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
