// The document watch and the probes name an object by one key (MakeAnalysisObjectKey): a change
// of the area an image offset filter reads recomputes the image, a change of another object does
// not.
#include "analysis/AnalysisObjectKey.h"
#include "app/AppMessageSubscriber.h"
#include "app/AppMessageTypes.h"
#include "filters/AnaFilterTempOffset.h"
#include "platform/zentaro/ThermoProbeTypes.h"
#include "tests/probes/ProbeFixtureDocument.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Counts the recomputes the watch announces (object changed, aspect dependency).
class DependencyRecorder : public AppMessageSubscriber
{
public:
    DependencyRecorder() : AppMessageSubscriber(AppMessageList::Normal) {}
    void OnAppMessage(const AppMessage& message) override
    {
        if (message.type == AppMsg::ObjectChanged && message.param == ObjectChangeAspect::Dependency)
            ++recomputes;
    }
    int recomputes = 0;
};

TEST(MeasurementKey, IsTheProbeTypeOfTheFamilyAndTheIndex)
{
    test::ProbeFixtureDocument fixture;
    fixture.AddObjects();
    struct Case
    {
        AnaObject* object;
        int type;
    };
    for (const Case& c : {Case{fixture.spotB, ThermoProbeTypePoint}, Case{fixture.line2, ThermoProbeTypeLine},
                          Case{fixture.area2, ThermoProbeTypeArea}}) {
        const FilterMeasurementId key = MakeAnalysisObjectKey(*c.object);
        EXPECT_EQ(key.measurement, 31);
        EXPECT_EQ(key.probeType, c.type);
        EXPECT_EQ(key.objectIndex, 1);
        EXPECT_EQ(FindAnalysisObjectByKey(key, fixture.document.GetAnalysisObjects().GetObjects()), c.object);
    }
}

TEST(MeasurementKey, TheWatchRecomputesWhenTheReadAreaChanges)
{
    test::ProbeFixtureDocument fixture;
    fixture.AddObjects();
    TempOffsetParams params;
    params.use_script = 1;
    params.script = "reference area 2 max 40";
    fixture.document.GetFilters().Add(
        CRefcountPtr<AnaFilter>(new AnaFilterTempOffset(GetFilterClassInfo(FilterClassTempOffset), params))
            .Get());
    DependencyRecorder recorder;
    fixture.document.Send<AppMsg::ObjectChanged>(ObjectChangeAspect::General, fixture.area1);
    EXPECT_EQ(recorder.recomputes, 0);
    fixture.document.Send<AppMsg::ObjectChanged>(ObjectChangeAspect::General, fixture.area2);
    EXPECT_EQ(recorder.recomputes, 1);
}

} // namespace
} // namespace tessaro
