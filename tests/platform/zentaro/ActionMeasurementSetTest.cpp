// Measurement sets over a probed image: measurements are added once per (probe name, code);
// updates report every measurement of pass 0 under its source, Undef where the probe or its value
// is missing, replacing earlier values of the same source; ids from outside make a set only when
// every id is valid. A cached probe answers as the probe did when copied.
#include "platform/zentaro/ActionMeasurementSet.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionMeasurementThermoProbe.h"
#include "platform/zentaro/CachedThermoProbe.h"
#include "platform/zentaro/ProbedThermoImage.h"
#include "platform/zentaro/ThermoProbe.h"
#include "platform/zentaro/ThermoProbeNameConverter.h"
#include "platform/zentaro/ThermoProbeTypes.h"

#include <gtest/gtest.h>

#include <map>

namespace tessaro {
namespace {

// A probe answering fixed values; it lists only `supported`, but answers every code in `values`.
class FixedProbe final : public ThermoProbe
{
public:
    std::map<int, double> values;
    // Independent of values: a code can be answered without being listed here, as the
    // CachedThermoProbe test needs.
    std::vector<int> supported;
    // Mutable because GetValue is const. The test of the cached probe uses the count to show that
    // the copy no longer asks the probe.
    mutable int getValueCalls = 0;

    int GetType() const override { return ThermoProbeTypePoint; }
    CString GetName() const override { return CString("Spot 1"); }
    CString GetObjectName() const override { return CString("1"); }
    int GetDefaultMeasurement() const override { return ThermoProbeMeasurementValue; }
    bool IsMeasurementSupported(int code) const override
    {
        return std::find(supported.begin(), supported.end(), code) != supported.end();
    }
    bool GetValue(int code, double& value) const override
    {
        ++getValueCalls;
        const auto found = values.find(code);
        value = found == values.end() ? 0.0 : found->second;
        return found != values.end();
    }
};

class NoConverter final : public ThermoProbeNameConverter
{
public:
    bool ParseKind(const CString&, int&) const override { return false; }
    CString ToDisplayName(const CString& name) const override { return name; }
    CString ToInternalName(const CString& name) const override { return name; }
    CString MeasurementDisplayName(int) const override { return CString(); }
};

// A probed image that knows probes by exact name.
class FakeProbedImage final : public ProbedThermoImage
{
public:
    // operator[] makes a probe the first time a name is used, so the tests fill probes in place.
    // FindProbe hands out pointers into this map, which stay valid while the entry and the image
    // live.
    std::map<CString, FixedProbe> probes;
    NoConverter converter;

    CThermo* GetThermo() override { return nullptr; }
    ThermoProbe* FindProbeOfType(int, const CString&) override { return nullptr; }
    ThermoProbe* GetProbe(int, int) override { return nullptr; }
    ThermoProbe* FindProbe(const CString& name) override
    {
        const auto found = probes.find(name);
        return found == probes.end() ? nullptr : &found->second;
    }
    bool GetProbeMeasurements(const CString&, std::vector<int>&) override { return false; }
    bool GetProbeDefaultMeasurement(const CString&, int*) override { return false; }
    int GetProbeCount(int) override { return 0; }
    const ThermoProbeNameConverter& GetNameConverter() override { return converter; }
};

// The name is a label and not part of what makes a measurement unique; the id of probe name and
// code is.
CRefcountPtr<ActionMeasurement> Measurement(const char* probe, int code, const char* name = "")
{
    return CRefcountPtr<ActionMeasurement>(
        new ActionMeasurementThermoProbe(CString(name), ThermoProbeMeasurementId{CString(probe), code}));
}

TEST(ActionMeasurementSet, AddIsIdempotentPerProbeNameAndCode)
{
    ActionMeasurementSet set;
    EXPECT_TRUE(set.Add(Measurement("point 1", ThermoProbeMeasurementValue, "Output 1")));
    EXPECT_FALSE(set.Add(Measurement("point 1", ThermoProbeMeasurementValue, "Output 2")));
    // Spaces around the probe name do not count, so this is point 1 again. Case does count: Point
    // 1 below is a measurement of its own, unlike condition names, which ignore case.
    EXPECT_FALSE(set.Add(Measurement(" point 1 ", ThermoProbeMeasurementValue)));
    EXPECT_TRUE(set.Add(Measurement("point 1", ThermoProbeMeasurementMax)));
    EXPECT_TRUE(set.Add(Measurement("Point 1", ThermoProbeMeasurementValue)));
    EXPECT_FALSE(set.Add(nullptr));
    ASSERT_EQ(set.Count(), 3);
    // The first one stays, and the refused add did not rename it. An index outside the set gives
    // null, not an exception.
    EXPECT_EQ(set.Get(0)->GetName(), CString("Output 1"));
    EXPECT_EQ(set.Get(3), nullptr);
    EXPECT_EQ(set.Get(-1), nullptr);
}

TEST(ActionMeasurementSet, UpdateReportsEveryMeasurementUnderItsSource)
{
    FakeProbedImage image;
    image.probes[CString("point 1")].values = {{ThermoProbeMeasurementValue, 30.0}};
    image.probes[CString("area 2")].values = {{ThermoProbeMeasurementMax, 41.5}};
    const auto set = CreateActionMeasurementSet({{CString("point 1"), ThermoProbeMeasurementValue},
                                                 {CString("area 2"), ThermoProbeMeasurementMax},
                                                 {CString("area 2"), ThermoProbeMeasurementMin},
                                                 {CString("line 9"), ThermoProbeMeasurementMax},
                                                 {CString("point 1"), ThermoProbeMeasurementValue}});
    ASSERT_TRUE(set);
    const std::vector<NorvalyMeasurementValue> format = set->GetFormat();
    ASSERT_EQ(format.size(), 4u);
    for (const NorvalyMeasurementValue& entry : format)
        EXPECT_EQ(entry.value, ActionMeasurement::Undef);

    // A value of an earlier frame is replaced; other entries stay.
    std::vector<NorvalyMeasurementValue> values{{format[1].source, 1.0}, {CString("other 1 max"), 5.0}};
    set->Update(0, &image, 0.04, values);
    // The entry for the max of area 2 keeps its place at the front and goes from 1.0 to 41.5.
    // Sources that were not in the list are appended in the order of the set, behind the entry
    // that belongs to no measurement of it.
    const std::vector<NorvalyMeasurementValue> expected{
        {format[1].source, 41.5},
        {CString("other 1 max"), 5.0},
        {format[0].source, 30.0},
        {format[2].source, ActionMeasurement::Undef}, // the probe has no such value
        {format[3].source, ActionMeasurement::Undef}, // no such probe
    };
    EXPECT_EQ(values, expected);

    // Probe measurements measure at pass 0 only; without an image every value is undefined.
    std::vector<NorvalyMeasurementValue> second;
    set->Update(1, &image, 0.04, second);
    EXPECT_TRUE(second.empty());
    // second is still empty after pass 1, so the four entries come from this call. A missing image
    // does not shorten the list.
    set->Update(0, nullptr, 0.04, second);
    ASSERT_EQ(second.size(), 4u);
    for (const NorvalyMeasurementValue& entry : second)
        EXPECT_EQ(entry.value, ActionMeasurement::Undef);
}

TEST(ActionMeasurementSet, IdsFromOutsideMakeASetOnlyWhenAllAreValid)
{
    // One bad id spoils the whole list: the first is valid, yet code 31 of the second makes the
    // result null. A negative code and a name of blanks do the same.
    EXPECT_FALSE(CreateActionMeasurementSet({{CString("point 1"), 0}, {CString("point 2"), 31}}));
    EXPECT_FALSE(CreateActionMeasurementSet({{CString("point 1"), -1}}));
    EXPECT_FALSE(CreateActionMeasurementSet({{CString("  "), 0}}));
    // An empty list holds no bad id and gives an empty set, which a caller must tell apart from
    // null.
    const auto empty = CreateActionMeasurementSet({});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Count(), 0);
    // Built directly, a measurement with an empty probe name throws, as a constructor has no null
    // to return.
    EXPECT_THROW(ActionMeasurementThermoProbe(CString(), ThermoProbeMeasurementId{CString(), 0}), CException);
}

TEST(CachedThermoProbe, AnswersAsTheProbeDidWhenCopied)
{
    FixedProbe probe;
    probe.supported = {ThermoProbeMeasurementValue};
    probe.values = {{ThermoProbeMeasurementValue, 30.0},
                    {ThermoProbeMeasurementMin, 30.0},
                    {ThermoProbeMeasurementMax, 30.0},
                    {ThermoProbeMeasurementAvg, 30.0}};
    const CachedThermoProbe cached(probe);
    // Read after the copy, so the calls that making the copy took are not held against it.
    const int calls = probe.getValueCalls;
    // The probe now has no values left, so a value that still comes from cached must have been
    // stored in it.
    probe.values.clear();
    probe.supported.clear();

    EXPECT_EQ(cached.GetType(), probe.GetType());
    EXPECT_EQ(cached.GetName(), CString("Spot 1"));
    EXPECT_EQ(cached.GetObjectName(), CString("1"));
    EXPECT_EQ(cached.GetDefaultMeasurement(), int(ThermoProbeMeasurementValue));
    // The loop starts below 0 and ends past the last code, so codes out of range are asked for too
    // and must count as not answered.
    for (int code = -2; code <= ThermoProbeMeasurementLast + 2; ++code) {
        const bool answered = code == ThermoProbeMeasurementValue || code == ThermoProbeMeasurementMin ||
                              code == ThermoProbeMeasurementMax || code == ThermoProbeMeasurementAvg;
        // The -1.0 shows that GetValue writes its output on failure as well: it must turn into
        // 0.0.
        double value = -1.0;
        EXPECT_EQ(cached.GetValue(code, value), answered) << code;
        EXPECT_EQ(value, answered ? 30.0 : 0.0) << code;
        EXPECT_EQ(cached.IsMeasurementSupported(code), code == ThermoProbeMeasurementValue) << code;
    }
    EXPECT_EQ(probe.getValueCalls, calls);
}

} // namespace
} // namespace tessaro
