// The probes that are not one analysis object: deltas of two objects, groups over a family, the
// image's metadata and automation condition states; and the name converter over all kinds.
#include "corrections/ThermoDocProbedDataRef.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NorvalyAutomationState.h"
#include "platform/zentaro/ThermoProbeNameConverter.h"
#include "platform/zentaro/ThermoProbeTypes.h"
#include "probes/ProbedThermoDoc.h"
#include "probes/ThermoProbeConditionState.h"
#include "tests/probes/ProbeFixtureDocument.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessaro {
namespace {

// Gives each test a fresh document with the fixture's objects and a probed document over it. Value
// and Codes look a probe up by name and report a failed lookup themselves, so the tests can
// compare results directly.
class OtherProbes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, so no test runs on a
        // document that was not shown.
        ASSERT_TRUE(fixture.shown);
        fixture.AddObjects();
        data = new ThermoDocProbedDataRef(fixture.document, false);
        probed = CreateProbedThermoDoc(data.Get(), fixture.document.GetThermo(), nullptr, 0);
    }
    double Value(const char* name, int code)
    {
        ThermoProbe* probe = probed->FindProbe(CString(name));
        // The marker is returned when the probe is missing or gives no value, so the caller's
        // comparison most likely fails too. The checks are EXPECT because the ASSERT macros cannot
        // be used in a function that returns a value.
        double value = -12345.0;
        EXPECT_NE(probe, nullptr) << name;
        if (probe) {
            EXPECT_TRUE(probe->GetValue(code, value)) << name << " " << code;
        }
        return value;
    }
    std::vector<int> Codes(const char* name)
    {
        std::vector<int> codes;
        EXPECT_TRUE(probed->GetProbeMeasurements(CString(name), codes)) << name;
        return codes;
    }

    // Members are destroyed in reverse order, so the probed document and its data are released
    // before the document they were built on. Keep the fixture first.
    test::ProbeFixtureDocument fixture;
    CRefcountPtr<ThermoDocProbedData> data;
    CRefcountPtr<ProbedThermoImage> probed;
};

TEST_F(OtherProbes, DeltasOfTwoObjects)
{
    // Exact comparison is intended: the delta is the plain difference of the two spot values,
    // first minus second.
    EXPECT_EQ(Value("delta A-B", 0), fixture.spotA->GetSpotValue() - fixture.spotB->GetSpotValue());
    EXPECT_EQ(Value("delta A-A", 0), 0.0);
    // Blanks around the dash and at the end are dropped, so this spelling reports the same name as
    // "delta A-B".
    ThermoProbe* delta = probed->FindProbe(CString("delta  A - B "));
    ASSERT_NE(delta, nullptr);
    EXPECT_EQ(delta->GetName(), CString("Delta A-B"));
    EXPECT_EQ(delta->GetType(), int(ThermoProbeTypeDelta));
    EXPECT_EQ(Codes("delta A-B"), std::vector<int>{0});
    // A spot and an area share no code.
    EXPECT_TRUE(Codes("delta A-A1").empty());
    // The default measurement stays 0 even for a pair whose code list is empty, so a default code
    // does not prove that a value can be read.
    int code = -1;
    EXPECT_TRUE(probed->GetProbeDefaultMeasurement(CString("delta A-A1"), &code));
    EXPECT_EQ(code, 0);
    // Two areas share the codes 1 to 7, and 0 is not among them, unlike for two spots.
    EXPECT_EQ(Codes("delta A1-A2"), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // A part that does not split gives no value; a caption of no object leaves that side unbound.
    double value = 1.0;
    // The lookup yields a probe for both names; it is GetValue that refuses.
    EXPECT_FALSE(probed->FindProbe(CString("delta A"))->GetValue(0, value));
    EXPECT_FALSE(probed->FindProbe(CString("delta A-Q"))->GetValue(0, value));
    // Deltas exist only by name: several were found above, yet none is counted.
    EXPECT_EQ(probed->GetProbeCount(ThermoProbeTypeDelta), 0);
}

TEST_F(OtherProbes, GroupsAggregateTheirFamily)
{
    EXPECT_EQ(Codes("All Points"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Codes("all LINES"), (std::vector<int>{1, 2, 3, 4, 17, 18}));
    EXPECT_EQ(Codes("All Areas"), (std::vector<int>{1, 2, 3, 4, 6, 7, 17, 18}));
    // Code 6 adds up over the members, whereas code 7 is the mean of their percentages. With areas
    // of 10 and 30 percent, code 7 gives 20, not 40.
    const double pixels =
        double(fixture.area1->GetHistogram().GetPixelCount() + fixture.area2->GetHistogram().GetPixelCount());
    EXPECT_EQ(Value("All Areas", 6), pixels);
    EXPECT_DOUBLE_EQ(Value("All Areas", 7), (fixture.area1->GetRelativeArea() * 100.0) / 2 +
                                                (fixture.area2->GetRelativeArea() * 100.0) / 2);
    double min1 = 0, max1 = 0, avg1 = 0, min2 = 0, max2 = 0, avg2 = 0;
    fixture.line1->GetMinMaxAvg(min1, max1, avg1);
    fixture.line2->GetMinMaxAvg(min2, max2, avg2);
    // Code 17 is the smallest of the maxima and 18 the largest of the minima. For lines spanning
    // 10 to 30 and 15 to 25, code 17 gives 25, 18 gives 15 and 2 gives 30.
    EXPECT_EQ(Value("All Lines", 17), std::min(max1, max2));
    EXPECT_EQ(Value("All Lines", 18), std::max(min1, min2));
    EXPECT_EQ(Value("All Lines", 2), std::max(max1, max2));
    ThermoProbe* group = probed->FindProbe(CString("All Points"));
    ASSERT_NE(group, nullptr);
    // The lookup takes the internal word "Points", while the reported name uses the display word
    // "Spots".
    EXPECT_EQ(group->GetName(), CString("All Spots"));
    EXPECT_EQ(probed->GetProbeCount(ThermoProbeTypeGroup), 3);
    // Group indexes start at zero, so 2 is the last of the three families.
    ASSERT_NE(probed->GetProbe(ThermoProbeTypeGroup, 2), nullptr);
    EXPECT_EQ(probed->GetProbe(ThermoProbeTypeGroup, 2)->GetObjectName(), CString("Areas"));
    std::vector<int> none;
    EXPECT_FALSE(probed->GetProbeMeasurements(CString("All Circles"), none));
}

// With a single point in the document only the point family has members. The line group can still
// be looked up by name, but it is left out of the count.
TEST(GroupWithoutMembers, IsFoundAndListsItsCodesButAnswersNothing)
{
    test::ProbeFixtureDocument fixture;
    fixture.Add(std::make_unique<AnaPointObj>(fixture.owner, -1, QPoint(3, 3)));
    CRefcountPtr<ThermoDocProbedData> data(new ThermoDocProbedDataRef(fixture.document, false));
    CRefcountPtr<ProbedThermoImage> probed =
        CreateProbedThermoDoc(data.Get(), fixture.document.GetThermo(), nullptr, 0);
    ThermoProbe* lines = probed->FindProbe(CString("All Lines"));
    ASSERT_NE(lines, nullptr);
    // Support depends on the family's codes and not on its members, so a supported code may still
    // have no value.
    EXPECT_TRUE(lines->IsMeasurementSupported(4));
    double value = 0.0;
    EXPECT_FALSE(lines->GetValue(2, value));
    EXPECT_EQ(probed->GetProbeCount(ThermoProbeTypeGroup), 1);
}

TEST_F(OtherProbes, MetadataOfTheImage)
{
    ThermoProbe* first = probed->FindProbe(CString("metadata"));
    ASSERT_NE(first, nullptr);
    double value = 0.0;
    EXPECT_TRUE(first->GetValue(ThermoProbeMeasurementTimeDelta, value));
    EXPECT_EQ(value, fixture.document.GetThermo()->GetTimeDelta());
    // No acquisition frame index: no increment; no expert features: no flag.
    EXPECT_FALSE(first->GetValue(ThermoProbeMeasurementFrameIncrement, value));
    EXPECT_FALSE(first->IsMeasurementSupported(ThermoProbeMeasurementImageFlag14));
    EXPECT_EQ(probed->GetProbeCount(ThermoProbeTypeMetadata), 1);
    // A metadata number beyond the one listed still yields a probe, but one without values. The
    // second name checks that a number too large for an integer ends the same way instead of
    // wrapping round to a valid one.
    ThermoProbe* third = probed->FindProbe(CString("metadata 3"));
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(third->GetValue(ThermoProbeMeasurementTimeDelta, value));
    EXPECT_FALSE(probed->FindProbe(CString("metadata 99999999999999999999"))->GetValue(21, value));
    // Index 0 carries the number 1 in its name, as names count from one.
    ASSERT_NE(probed->GetProbe(ThermoProbeTypeMetadata, 0), nullptr);
    EXPECT_EQ(probed->GetProbe(ThermoProbeTypeMetadata, 0)->GetName(), CString("Metadata 1"));
}

TEST(ConditionStateNames, SubStatesAreNamedWithTheirOneBasedNumber)
{
    struct Case
    {
        const char* objectPart;
        const char* condition;
        int subState;
    };
    // Only one "::P" followed by digits alone, with a number from 1 up that fits, is split off:
    // "Alarm::P2" gives condition "Alarm" and id 1. Anything else stays whole as the condition's
    // name, with id -1.
    const Case cases[] = {
        {"Alarm", "Alarm", -1},
        {"Alarm::P2", "Alarm", 1},
        {"Alarm::P0", "Alarm::P0", -1},
        {"Alarm::P", "Alarm::P", -1},
        {"Alarm::P2x", "Alarm::P2x", -1},
        {"A::P1::P3", "A::P1::P3", -1},
        {"Alarm::P99999999999", "Alarm::P99999999999", -1},
    };
    // Splitting the name needs no automation state. One probe serves all cases, so each binding
    // must also clear the last one: after "Alarm::P2" the id has to return from 1 to -1.
    ThermoProbeConditionState probe(nullptr, nullptr);
    for (const Case& c : cases) {
        probe.BindByName(CString(c.objectPart));
        EXPECT_EQ(probe.GetConditionName(), CString(c.condition)) << c.objectPart;
        EXPECT_EQ(probe.GetSubStateId(), c.subState) << c.objectPart;
    }
    probe.BindByName(CString("Alarm::P2"));
    EXPECT_EQ(probe.GetName(), CString("Condition Alarm::P2"));
    EXPECT_EQ(probe.GetDefaultMeasurement(), int(ThermoProbeMeasurementConditionState));
}

// An automation state with a plain condition, a condition of one sub-state, one of two sub-states
// and a hidden condition.
NorvalyAutomationState ConditionFixture()
{
    NorvalyAutomationState state;
    // A sub-state holds its id, its state (code 23) and the values for codes 24 and 25. The id
    // need not match the position: the only sub-state of "Single" has id 7 and is therefore named
    // "Single::P8".
    state.conditionStates = {
        {CString("Alarm"), 1, {}},
        {CString("Single"), 0, {{7, 1, 12.5, -3.0}}},
        {CString("Pair"), -1, {{0, 0, 1.5, 2.5}, {1, 1, 3.5, 4.5}}},
        {CString("#internal"), 1, {}},
    };
    return state;
}

TEST(ConditionStateValues, AnswerTheNamedConditionOrSubState)
{
    struct Case
    {
        const char* objectPart;
        bool expert;
        int code;
        bool answered;
        double value;
    };
    const Case cases[] = {
        {"Alarm", false, 23, true, 1.0},
        {"ALARM", false, 23, true, 1.0}, // names compare without case
        {"Alarm", true, 24, false, 0.0}, // no sub-state to give a value
        {"Alarm", false, 0, false, 0.0},
        {"Missing", false, 23, false, 0.0},
        // One sub-state answers its values under the bare name; 23 is the condition's state.
        {"Single", false, 23, true, 0.0},
        {"Single", true, 24, true, 12.5},
        {"Single", true, 25, true, -3.0},
        {"Single::P8", true, 23, true, 1.0}, // the sub-state of id 7
        {"Single::P1", true, 23, false, 0.0},
        // Two sub-states: only the state under the bare name; each sub-state under ::Pn.
        {"Pair", true, 23, true, -1.0},
        {"Pair", true, 24, false, 0.0},
        {"Pair::P1", true, 23, true, 0.0},
        {"Pair::P2", true, 23, true, 1.0},
        {"Pair::P2", true, 24, true, 3.5},
        {"Pair::P2", true, 25, true, 4.5},
        {"Pair::P3", true, 23, false, 0.0},
        {"Pair::P2", true, 22, false, 0.0},
        // A hidden condition is not listed but still answers by name.
        {"#internal", false, 23, true, 1.0},
    };
    const NorvalyAutomationState state = ConditionFixture();
    for (const Case& c : cases) {
        ThermoProbeConditionState probe(&state, nullptr, c.expert);
        probe.BindByName(CString(c.objectPart));
        // The marker matches no expected value, so an answer that leaves the output unwritten is
        // noticed.
        double value = -12345.0;
        EXPECT_EQ(probe.GetValue(c.code, value), c.answered) << c.objectPart << " " << c.code;
        if (c.answered) {
            EXPECT_EQ(value, c.value) << c.objectPart << " " << c.code;
        }
        // Supported: answered, and 24/25 only with expert features.
        const bool supported = c.answered && (c.code == 23 || c.expert);
        EXPECT_EQ(probe.IsMeasurementSupported(c.code), supported) << c.objectPart << " " << c.code;
    }
    // The table lacks this pairing: a sub-state has a value for 24, but without expert features
    // the code is not supported.
    ThermoProbeConditionState plain(&state, nullptr, false);
    plain.BindByName(CString("Single"));
    EXPECT_FALSE(plain.IsMeasurementSupported(24));
    // Without a state, support follows from the code and the expert flag alone, so codes can be
    // offered before there is any image to read; reading a value still fails.
    ThermoProbeConditionState prototype(nullptr, nullptr, true);
    prototype.BindByName(CString("Alarm"));
    EXPECT_TRUE(prototype.IsMeasurementSupported(23));
    EXPECT_TRUE(prototype.IsMeasurementSupported(24));
    double value = 0.0;
    EXPECT_FALSE(prototype.GetValue(23, value));
}

TEST(ConditionStateValues, ListsVisibleConditionsAndWithExpertFeaturesTheirSubStates)
{
    const NorvalyAutomationState state = ConditionFixture();
    struct Case
    {
        bool expert;
        std::vector<const char*> names;
    };
    // Sub-states follow after all the conditions, and only where there is more than one. That
    // makes three conditions plus the two of "Pair", five in all; "Single::P8" is not listed
    // although it answers by name.
    const Case cases[] = {
        {false, {"Alarm", "Single", "Pair"}},
        {true, {"Alarm", "Single", "Pair", "Pair::P1", "Pair::P2"}},
    };
    for (const Case& c : cases) {
        ThermoProbeConditionState probe(&state, nullptr, c.expert);
        // Fatal, because the loop below binds by index up to the expected count.
        ASSERT_EQ(probe.GetListedCount(), int(c.names.size())) << c.expert;
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            probe.BindByIndex(int(i));
            EXPECT_EQ(probe.GetObjectName(), CString(c.names[i])) << c.expert << " " << i;
        }
        // The loop leaves the last name bound, so an index past the end must clear the binding and
        // not keep the old name.
        probe.BindByIndex(int(c.names.size()));
        EXPECT_EQ(probe.GetObjectName(), CString());
    }
    EXPECT_EQ(ThermoProbeConditionState(nullptr, nullptr, true).GetListedCount(), 0);
}

TEST(ConditionStateValues, TheProbedDocumentReadsTheImagesAutomationState)
{
    test::ProbeFixtureDocument fixture;
    // The state is attached to the image and never passed to a probe directly, so this covers the
    // path from the image through the probed document.
    fixture.document.GetThermo()->SetAutomationState(ConditionFixture());
    CRefcountPtr<ThermoDocProbedData> data(new ThermoDocProbedDataRef(fixture.document, false));
    CRefcountPtr<ProbedThermoImage> probed =
        CreateProbedThermoDoc(data.Get(), fixture.document.GetThermo(), nullptr, 0);
    ThermoProbe* probe = probed->FindProbe(CString("condition alarm"));
    ASSERT_NE(probe, nullptr);
    double value = 0.0;
    EXPECT_TRUE(probe->GetValue(23, value));
    EXPECT_EQ(value, 1.0);
    // A lower bound suits both listings, three names without expert features and five with them;
    // index 1 is "Single" in either.
    EXPECT_GE(probed->GetProbeCount(ThermoProbeTypeConditionState), 3);
    ThermoProbe* second = probed->GetProbe(ThermoProbeTypeConditionState, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetObjectName(), CString("Single"));
}

TEST(ProbeNameConverter, ConvertsEveryKind)
{
    // No objects are added, since conversion works on the text of a name alone: "area 2" converts
    // although no such area was created.
    test::ProbeFixtureDocument fixture;
    CRefcountPtr<ThermoDocProbedData> data(new ThermoDocProbedDataRef(fixture.document, false));
    CRefcountPtr<ProbedThermoImage> probed =
        CreateProbedThermoDoc(data.Get(), fixture.document.GetThermo(), nullptr, 0);
    const ThermoProbeNameConverter& converter = probed->GetNameConverter();
    struct Case
    {
        const char* internal;
        const char* display;
        int type;
    };
    // Each row is checked in both directions, so the two spellings must be exact inverses,
    // including "Points" and "Spots" inside a group name.
    const Case cases[] = {
        {"point A", "Spot A", ThermoProbeTypePoint},
        {"area 2", "Area 2", ThermoProbeTypeArea},
        {"line 1", "Line 1", ThermoProbeTypeLine},
        {"delta A-L1", "Delta A-L1", ThermoProbeTypeDelta},
        {"All Points", "All Spots", ThermoProbeTypeGroup},
        {"metadata 2", "Metadata 2", ThermoProbeTypeMetadata},
        {"condition Alarm", "Condition Alarm", ThermoProbeTypeConditionState},
    };
    for (const Case& c : cases) {
        int type = -1;
        EXPECT_TRUE(converter.ParseKind(CString(c.internal), type)) << c.internal;
        EXPECT_EQ(type, c.type) << c.internal;
        EXPECT_EQ(converter.ToDisplayName(CString(c.internal)), CString(c.display));
        EXPECT_EQ(converter.ToInternalName(CString(c.display)), CString(c.internal));
    }
    int type = -1;
    // ParseKind knows internal words only, so the display name "Spot A" is refused. Names that are
    // not recognised, including an unknown group family, come back unchanged from the display
    // conversion.
    EXPECT_FALSE(converter.ParseKind(CString("Spot A"), type));
    EXPECT_EQ(converter.ToDisplayName(CString("no probe here")), CString("no probe here"));
    EXPECT_EQ(converter.ToDisplayName(CString("All Circles")), CString("All Circles"));
    EXPECT_EQ(converter.MeasurementDisplayName(2), CString("Maximum"));
}

} // namespace
} // namespace tessaro
