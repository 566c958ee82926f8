// The switch capacities: a project without the section gives 0 for every unit; written values
// are seen only after a reload; the value handed out is converted with the unit's delta unit
// (a temperature capacity of 1 K reads 1.8 in Fahrenheit, not 1 K taken as a temperature).
#include "probes/ThermoProbeGlobalParamsStore.h"
#include "platform/norvaly/MeasurementUnit.h"
#include "platform/norvaly/TempUnitConv.h"
#include "probes/ThermoProbeGlobalParameters.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace tessaro {
namespace {

// A project section held in memory.
class MemorySection final : public ThermoProbeGlobalParamsStore::Section
{
public:
    std::map<CString, double> values;

    double GetDouble(const CString& key, double defaultValue) const override
    {
        const auto found = values.find(key);
        return found == values.end() ? defaultValue : found->second;
    }
    bool SetDouble(const CString& key, double value) override
    {
        values[key] = value;
        return true;
    }
};

// Binds a fresh section for one test and the empty one afterwards, so tests do not see each
// other's values in the process-wide store.
class SwitchCapacities : public testing::Test
{
protected:
    void SetUp() override { store.SetSection(section); }
    void TearDown() override
    {
        store.SetSection(nullptr);
        TempUnitConv::Instance().SetUnit(TemperatureUnit::Celsius);
    }

    ThermoProbeGlobalParamsStore& store = ThermoProbeGlobalParamsStore::Instance();
    std::shared_ptr<MemorySection> section = std::make_shared<MemorySection>();
};

TEST_F(SwitchCapacities, KeysNameTheUnitsText)
{
    EXPECT_EQ(SwitchCapacityKey(MeasurementUnitTemperature),
              CString("SwitchCapacity_") + ToString(MeasurementUnitTemperature));
    EXPECT_NE(SwitchCapacityKey(MeasurementUnitNumber), SwitchCapacityKey(MeasurementUnitTime));
}

TEST_F(SwitchCapacities, StoredValuesAsTheProjectHoldsThem)
{
    section->values[SwitchCapacityKey(MeasurementUnitNumber)] = 0.5;
    section->values[SwitchCapacityKey(MeasurementUnitSignal)] = ValueUndef(MeasurementUnitNumber);
    section->values[SwitchCapacityKey(MeasurementUnitArea)] = 12.0;
    section->values[SwitchCapacityKey(MeasurementUnitState)] = 3.0; // no switch capacity
    store.Reload();
    const struct
    {
        int unit;
        double expected;
    } cases[] = {
        {MeasurementUnitNumber, 0.5},      {MeasurementUnitSignal, 0.0}, // the undefined value reads as none
        {MeasurementUnitTemperature, 0.0},                               // missing
        {MeasurementUnitArea, 12.0},       {MeasurementUnitState, 0.0},  {-1, 0.0}, {99, 0.0},
    };
    const auto parameters = CreateThermoProbeGlobalParameters();
    for (const auto& c : cases) {
        EXPECT_EQ(store.ReadValue(c.unit), c.expected) << c.unit;
        EXPECT_EQ(store.GetCachedValue(c.unit), c.expected) << c.unit;
        EXPECT_EQ(parameters->GetSwitchCapacity(c.unit), c.expected) << c.unit;
    }
}

TEST_F(SwitchCapacities, NoProjectSectionGivesZeroAndStoresNothing)
{
    store.SetSection(nullptr);
    const auto parameters = CreateThermoProbeGlobalParameters();
    for (int unit = 0; unit < ThermoProbeGlobalParamsStore::UnitCount; ++unit) {
        EXPECT_FALSE(store.WriteValue(unit, 4.0)) << unit;
        store.Reload();
        EXPECT_EQ(parameters->GetSwitchCapacity(unit), 0.0) << unit;
    }
}

TEST_F(SwitchCapacities, WrittenValuesAreSeenAfterTheNextReload)
{
    const auto parameters = CreateThermoProbeGlobalParameters();
    ASSERT_TRUE(store.WriteValue(MeasurementUnitTemperature, 2.5));
    EXPECT_EQ(store.ReadValue(MeasurementUnitTemperature), 2.5);
    EXPECT_EQ(parameters->GetSwitchCapacity(MeasurementUnitTemperature), 0.0);
    store.Reload();
    EXPECT_EQ(parameters->GetSwitchCapacity(MeasurementUnitTemperature), 2.5);
    EXPECT_FALSE(store.WriteValue(MeasurementUnitState, 1.0));
    EXPECT_TRUE(section->values.count(SwitchCapacityKey(MeasurementUnitTemperature)));
}

TEST_F(SwitchCapacities, HandedOutInTheDisplayFormOfTheDeltaUnit)
{
    section->values[SwitchCapacityKey(MeasurementUnitTemperature)] = 1.0;
    section->values[SwitchCapacityKey(MeasurementUnitRelativeArea)] = 0.25;
    store.Reload();
    TempUnitConv::Instance().SetUnit(TemperatureUnit::Fahrenheit);
    const auto parameters = CreateThermoProbeGlobalParameters();
    EXPECT_DOUBLE_EQ(parameters->GetSwitchCapacity(MeasurementUnitTemperature), 1.8);
    EXPECT_DOUBLE_EQ(parameters->GetSwitchCapacity(MeasurementUnitRelativeArea), 25.0);
    EXPECT_EQ(store.GetCachedValue(MeasurementUnitTemperature), 1.0);
}

} // namespace
} // namespace tessaro
