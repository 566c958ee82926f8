// The probe vocabulary over recorded measurements: one entry per exact name with its codes in
// recorded order (duplicates kept); exact lookups tell names of other letter case apart while the
// code queries answer the first entry ignoring case; types, display names and object names come
// from the names alone; an empty list has no probes.
#include "probes/ProbedThermoImageByMeasurements.h"
#include "platform/zentaro/ThermoProbeTypes.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

using Ids = std::vector<ThermoProbeMeasurementId>;

TEST(ProbedThermoImageByMeasurements, DuplicateAndCaseDifferentNames)
{
    const auto image = CreateProbedThermoImageByMeasurements(Ids{
        {CString("point 3"), ThermoProbeMeasurementMax},
        {CString("area 1"), ThermoProbeMeasurementAvg},
        {CString("point 3"), ThermoProbeMeasurementMin},
        {CString("POINT 3"), ThermoProbeMeasurementValue},
        {CString("point 3"), ThermoProbeMeasurementMax},
    });
    const struct
    {
        const char* name;
        bool found;               // FindProbe: exact name
        std::vector<int> current; // the codes of the entry FindProbe selects
        std::vector<int> listed;  // GetProbeMeasurements: first entry ignoring case
    } cases[] = {
        {"point 3",
         true,
         {ThermoProbeMeasurementMax, ThermoProbeMeasurementMin, ThermoProbeMeasurementMax},
         {ThermoProbeMeasurementMax, ThermoProbeMeasurementMin, ThermoProbeMeasurementMax}},
        {"POINT 3",
         true,
         {ThermoProbeMeasurementValue},
         {ThermoProbeMeasurementMax, ThermoProbeMeasurementMin, ThermoProbeMeasurementMax}},
        {"Point 3",
         false,
         {},
         {ThermoProbeMeasurementMax, ThermoProbeMeasurementMin, ThermoProbeMeasurementMax}},
        {"area 1", true, {ThermoProbeMeasurementAvg}, {ThermoProbeMeasurementAvg}},
        {"area 2", false, {}, {}},
    };
    for (const auto& c : cases) {
        const CString name(c.name);
        ThermoProbe* probe = image->FindProbe(name);
        ASSERT_EQ(probe != nullptr, c.found) << c.name;
        if (probe) {
            EXPECT_EQ(probe->GetDefaultMeasurement(), c.current.front()) << c.name;
            for (int code = 0; code <= ThermoProbeMeasurementLast; ++code)
                EXPECT_EQ(probe->IsMeasurementSupported(code),
                          std::find(c.current.begin(), c.current.end(), code) != c.current.end())
                    << c.name << " " << code;
            double value = 12.0;
            EXPECT_FALSE(probe->GetValue(c.current.front(), value));
        }
        std::vector<int> codes{99};
        EXPECT_EQ(image->GetProbeMeasurements(name, codes), !c.listed.empty()) << c.name;
        if (!c.listed.empty()) {
            EXPECT_EQ(codes, c.listed) << c.name;
        }
        int code = -1;
        EXPECT_EQ(image->GetProbeDefaultMeasurement(name, &code), !c.listed.empty()) << c.name;
        if (!c.listed.empty()) {
            EXPECT_EQ(code, c.listed.front()) << c.name;
        }
    }
    EXPECT_EQ(image->GetProbeCount(ThermoProbeTypePoint), 2);
    EXPECT_EQ(image->GetProbeCount(ThermoProbeTypeArea), 1);
    EXPECT_EQ(image->GetProbeCount(ThermoProbeTypeLine), 0);
}

TEST(ProbedThermoImageByMeasurements, ProbesByTypeAndIndexAnswerFromTheirNames)
{
    const auto image = CreateProbedThermoImageByMeasurements(Ids{
        {CString("line 2"), ThermoProbeMeasurementMax},
        {CString("point 1"), ThermoProbeMeasurementValue},
        {CString("line L 7"), ThermoProbeMeasurementMin},
        {CString("unknown 5"), ThermoProbeMeasurementAvg},
        {CString("lone"), ThermoProbeMeasurementAvg},
    });
    const struct
    {
        int type;
        int index;
        const char* object; // null: no probe
        int probeType;
    } cases[] = {
        {ThermoProbeTypeLine, 0, "2", ThermoProbeTypeLine},
        {ThermoProbeTypeLine, 1, "7", ThermoProbeTypeLine},
        {ThermoProbeTypeLine, 2, nullptr, 0},
        {ThermoProbeTypeLine, -1, nullptr, 0},
        {ThermoProbeTypePoint, 0, "1", ThermoProbeTypePoint},
        {ThermoProbeTypeArea, 0, nullptr, 0},
        {ThermoProbeTypeGroup, 0, nullptr, 0},
    };
    for (const auto& c : cases) {
        ThermoProbe* probe = image->GetProbe(c.type, c.index);
        ASSERT_EQ(probe != nullptr, c.object != nullptr) << c.type << " " << c.index;
        if (!probe)
            continue;
        EXPECT_EQ(probe->GetObjectName(), CString(c.object));
        EXPECT_EQ(probe->GetType(), c.probeType);
    }

    // A name whose type part is no internal type name is taken as an area; the object part is
    // the text after the last blank, none without a blank.
    ThermoProbe* unknown = image->FindProbe(CString("unknown 5"));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->GetType(), ThermoProbeTypeArea);
    EXPECT_EQ(unknown->GetName(), CString("unknown 5"));
    ThermoProbe* lone = image->FindProbe(CString("lone"));
    ASSERT_NE(lone, nullptr);
    EXPECT_EQ(lone->GetObjectName(), CString());

    // The display name is the converter's.
    ThermoProbe* line = image->FindProbe(CString("line 2"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetName(), image->GetNameConverter().ToDisplayName(CString("line 2")));
    EXPECT_EQ(image->GetThermo(), nullptr);
    EXPECT_EQ(image->FindProbeOfType(ThermoProbeTypeLine, CString("2")), nullptr);
}

TEST(ProbedThermoImageByMeasurements, EmptyListHasNoProbes)
{
    const auto image = CreateProbedThermoImageByMeasurements({});
    for (int type = 0; type <= ThermoProbeTypeCount; ++type) {
        EXPECT_EQ(image->GetProbeCount(type), 0) << type;
        EXPECT_EQ(image->GetProbe(type, 0), nullptr) << type;
    }
    std::vector<int> codes{4};
    EXPECT_EQ(image->FindProbe(CString("point 1")), nullptr);
    EXPECT_EQ(image->FindProbe(CString()), nullptr);
    EXPECT_FALSE(image->GetProbeMeasurements(CString("point 1"), codes));
    EXPECT_EQ(codes, std::vector<int>{4});
    EXPECT_FALSE(image->GetProbeDefaultMeasurement(CString("point 1"), nullptr));
}

} // namespace
} // namespace tessaro
