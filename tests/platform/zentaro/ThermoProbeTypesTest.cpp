/*
 * Pins the contracts of the probe and measurement codes with plain value checks, needing no
 * document or image. The codes are compared with literal numbers, so reordering an enumerator
 * fails here. The name tests cover reading without regard to case and writing one fixed spelling,
 * and the remaining tests cover the mapping of codes by unit and the cutting and joining of probe
 * names. The tests share no state and can run in any order.
 */
#include "platform/zentaro/ThermoProbeTypes.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

TEST(ThermoProbeTypes, CodesAreTheStoredNumbers)
{
    // Trend files, projects and measurement sets store these numbers.
    EXPECT_EQ(ThermoProbeTypePoint, 0);
    EXPECT_EQ(ThermoProbeTypeArea, 1);
    EXPECT_EQ(ThermoProbeTypeLine, 2);
    EXPECT_EQ(ThermoProbeTypeConditionState, 6);
    EXPECT_EQ(ThermoProbeMeasurementValue, 0);
    EXPECT_EQ(ThermoProbeMeasurementMax, 2);
    EXPECT_EQ(ThermoProbeMeasurementAvgScalar, 13);
    EXPECT_EQ(ThermoProbeMeasurementValleyCount, 28);
    // The accepted range is closed at both ends: 30 is the last code, and 31 and -1 fall just
    // outside it.
    EXPECT_TRUE(IsThermoProbeMeasurementCode(30));
    EXPECT_FALSE(IsThermoProbeMeasurementCode(31));
    EXPECT_FALSE(IsThermoProbeMeasurementCode(-1));
}

TEST(ThermoProbeTypes, InternalNamesReadAsBefore)
{
    struct Case
    {
        const char* name;
        int type;
    };
    for (const Case& c : {Case{"point", ThermoProbeTypePoint}, Case{"LINE", ThermoProbeTypeLine},
                          Case{"Area", ThermoProbeTypeArea}}) {
        // Starts at a type that no case expects, so a call that returns true without writing its
        // output still fails.
        e_ThermoProbeType type = ThermoProbeTypeOther;
        EXPECT_TRUE(FromInternalName(CString(c.name), type)) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
    }
    e_ThermoProbeMeasurement measurement = ThermoProbeMeasurementLast;
    // Reading accepts "avr" as well as the "avg" that InternalName writes, so the two directions
    // are not exact inverses.
    EXPECT_TRUE(FromInternalName(CString("avr"), measurement));
    EXPECT_EQ(measurement, ThermoProbeMeasurementAvg);
    EXPECT_TRUE(FromInternalName(CString("val"), measurement));
    EXPECT_EQ(measurement, ThermoProbeMeasurementValue);
    EXPECT_EQ(InternalName(ThermoProbeMeasurementAvg), CString("avg"));
    EXPECT_EQ(InternalName(ThermoProbeTypePoint), CString("point"));
    // A failed lookup must leave the caller's value alone, hence a start value other than zero.
    e_ThermoProbeType unchanged = ThermoProbeTypeLine;
    EXPECT_FALSE(FromInternalName(CString("spot"), unchanged));
    EXPECT_FALSE(FromInternalName(CString("delta"), unchanged)); // named by probes, never by scripts
    EXPECT_EQ(unchanged, ThermoProbeTypeLine);
}

TEST(ThermoProbeTypes, MeasurementCodeForUnitMapsTheSignalSet)
{
    struct Case
    {
        int code;
        int signal;
    };
    // With false, codes 0 to 5 move up by ten, 17 becomes 19 and 18 becomes 20, while the others
    // listed keep their number; with true nothing moves.
    const Case cases[] = {{0, 10}, {1, 11},  {2, 12},  {3, 13},  {4, 14},  {5, 15},  {6, 6},   {7, 7},
                          {8, 8},  {16, 16}, {17, 19}, {18, 20}, {21, 21}, {23, 23}, {28, 28}, {30, 30}};
    for (const Case& c : cases) {
        EXPECT_EQ(MeasurementCodeForUnit(c.code, true), c.code) << c.code;
        EXPECT_EQ(MeasurementCodeForUnit(c.code, false), c.signal) << c.code;
    }
}

TEST(ThermoProbeTypes, SplitAndJoinProbeNames)
{
    struct Case
    {
        const char* name;
        const char* type;
        const char* rest;
    };
    // The cut is at the first run of blanks after the type word. Outer blanks go, but inner ones
    // stay, as in "Alarm 1::P2".
    const Case cases[] = {
        {"point 3", "point", "3"},
        {"  \tpoint\t 3a  ", "point", "3a"},
        {"All", "All", ""},
        {"delta 1-A2", "delta", "1-A2"},
        {"condition  Alarm 1::P2 ", "condition", "Alarm 1::P2"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        CString type;
        CString rest;
        SplitProbeName(CString(c.name), type, rest);
        EXPECT_EQ(type, CString(c.type)) << c.name;
        EXPECT_EQ(rest, CString(c.rest)) << c.name;
    }
    // The object part comes first in the arguments but last in the result; an empty part brings no
    // stray blank.
    EXPECT_EQ(JoinProbeName(CString("3"), CString("Spot")), CString("Spot 3"));
    EXPECT_EQ(JoinProbeName(CString(), CString("Spot")), CString("Spot"));
    EXPECT_EQ(JoinProbeName(CString("3"), CString()), CString("3"));
}

} // namespace
} // namespace tessaro
