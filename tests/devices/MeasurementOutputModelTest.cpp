// The measurement-output model: scaling a measured value onto the port's range, the stored form of
// an output set (round trips, mixed kinds, broken input), list edits, the per-frame update checks
// and the texts of the output-port items and the status column.
#include "devices/Actuator.h"
#include "devices/AnalogActuator.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/NorvalyAutomationState.h"
#include "platform/zentaro/ActionCondition.h"
#include "platform/zentaro/ActionMeasurement.h"
#include "platform/zentaro/ActionMeasurementSet.h"
#include "tests/devices/ActuatorSetReader.h"
#include "tests/platform/zentaro/KeptInputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tessaro::measurement_outputs_model_test {
namespace {

// ---- ScaleValue -----------------------------------------------------------------------------------

struct ScaleCase
{
    const char* what;
    // The measured span, in storage units. It may be inverted, as in 100 to 0, or have no width.
    double rangeMin, rangeMax;
    // The port's span. A maximum below the minimum, as in 0 to -1, means that no port is assigned.
    double outputMin, outputMax;
    // Given on the measured scale and scaled like a measurement: 25 on 0 to 100 becomes 2.5 on a
    // port of 0 to 10.
    double defaultValue;
    e_MeasurementUnit unit;
    double measured;
    double expected; // ActionMeasurement::Undef for "nothing to write"
};

// The expected values follow outputMin + (measured - rangeMin) / (rangeMax - rangeMin) *
// (outputMax - outputMin), clamped to the port's span. For 25 on 0 to 100 and a port of 4 to 20
// that is 4 + 0.25 * 16 = 8. On the inverted range 100 to 0 the fraction is -75 / -100 = 0.75,
// which gives 7.5 on 0 to 10.
TEST(AnalogActuatorScale, MapsMeasuredValuesOntoTheOutputRange)
{
    // Plays two parts in the table: as the measured value it calls for the default, as the
    // expected value it means that nothing is to be written.
    const double undef = ActionMeasurement::Undef;
    // Two kinds of zero width differ: an empty measurement range yields the output minimum, while
    // an empty output range yields nothing to write. The denormal row needs an exact test for the
    // no-value marker, since a comparison with a tolerance would take the value for the marker and
    // return the scaled default of 5.
    const ScaleCase cases[] = {
        {"middle of the range", 0, 100, 0, 10, 0, MeasurementUnitNumber, 50, 5},
        {"above the range is clamped", 0, 100, 0, 10, 0, MeasurementUnitNumber, 150, 10},
        {"below the range is clamped", 0, 100, 0, 10, 0, MeasurementUnitNumber, -20, 0},
        {"offset output range", 0, 100, 4, 20, 0, MeasurementUnitNumber, 25, 8},
        {"equal measurement range gives output min", 20, 20, 4, 20, 0, MeasurementUnitNumber, 99, 4},
        {"nearly equal measurement range", 20, 20.000001, 4, 20, 0, MeasurementUnitNumber, 20, 4},
        {"inverted range: its minimum gives output min", 100, 0, 0, 10, 0, MeasurementUnitNumber, 100, 0},
        {"inverted range: its maximum gives output max", 100, 0, 0, 10, 0, MeasurementUnitNumber, 0, 10},
        {"inverted range: middle", 100, 0, 0, 10, 0, MeasurementUnitNumber, 25, 7.5},
        {"undefined measurement uses the default", 0, 100, 0, 10, 25, MeasurementUnitNumber, undef, 2.5},
        {"no-value marker uses the default", 0, 100, 0, 10, 25, MeasurementUnitNumber, NoValue, 2.5},
        {"unit's undefined value uses the default", 0, 100, 0, 10, 25, MeasurementUnitTemperature,
         ValueUndef(MeasurementUnitTemperature), 2.5},
        {"a tiny real value is not the marker", 0, 1, 0, 10, 0.5, MeasurementUnitNumber,
         std::numeric_limits<double>::denorm_min() * 2, std::numeric_limits<double>::denorm_min() * 20},
        {"a NaN uses the default", 0, 100, 0, 10, 25, MeasurementUnitNumber,
         std::numeric_limits<double>::quiet_NaN(), 2.5},
        {"infinity is clamped", 0, 100, 0, 10, 0, MeasurementUnitNumber,
         std::numeric_limits<double>::infinity(), 10},
        {"no port: the value as measured", 0, 100, 0, -1, 0, MeasurementUnitNumber, 123.5, 123.5},
        {"no port, undefined: the default as measured", 0, 100, 0, -1, 7, MeasurementUnitNumber, undef, 7},
        {"degenerate output range writes nothing", 0, 100, 5, 5, 0, MeasurementUnitNumber, 50, undef},
        {"nearly degenerate output range", 0, 100, 5, 5.000001, 0, MeasurementUnitNumber, 50, undef},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each row, so no range, unit or default carries over from the row
        // before.
        AnalogActuator output;
        output.SetRange(c.rangeMin, c.rangeMax);
        output.SetOutputRange(c.outputMin, c.outputMax, "V");
        output.SetDefaultValue(c.defaultValue);
        output.SetMeasurementUnit(c.unit);
        EXPECT_DOUBLE_EQ(output.ScaleValue(c.measured), c.expected);
    }
}

TEST(AnalogActuatorScale, WithoutAPortTemperaturesAreShownInDisplayUnits)
{
    AnalogActuator output;
    output.SetMeasurementUnit(MeasurementUnitTemperature);
    // The maximum below the minimum is the no-port form, so the value is converted for display and
    // neither scaled nor clamped.
    output.SetOutputRange(0, -1, "");
    // The expectation uses the same conversion function, so the test holds whichever temperature
    // unit is displayed.
    EXPECT_DOUBLE_EQ(output.ScaleValue(36.6), StorageToDisplay(MeasurementUnitTemperature, 36.6));
    // The same object is given another unit: the conversion follows the unit set at the time of
    // the call.
    output.SetMeasurementUnit(MeasurementUnitRelativeArea);
    EXPECT_DOUBLE_EQ(output.ScaleValue(0.25), StorageToDisplay(MeasurementUnitRelativeArea, 0.25));
}

// ---- Stored sets ----------------------------------------------------------------------------------

// A second output kind under the alarm outputs' type name, so that a set can be read with both
// kinds mixed: it keeps its base fields and one "condition".
class TestAlarmActuator final : public Actuator
{
public:
    // This name heads the object's record in the stored set and is looked up among the registered
    // kinds on reading, so it must equal the name that AlarmKindScope registers.
    CString GetTypeName() const override { return "Actuator"; }
    // Clears the base fields as well as the condition. Load relies on this, so that keys absent
    // from the text do not keep old values.
    void Reset() override
    {
        Actuator::Reset();
        condition.Empty();
    }
    CString GetTypeDisplayName() const override { return "Alarm / Signal"; }
    // Returning the condition makes it part of what Describe prints, so the round-trip test
    // notices when it is lost.
    CString GetDisplayName() const override { return condition; }
    int GetColumnCount() const override { return 3; }
    CString GetColumnText(int, const UsedOutputs&) const override { return condition; }
    std::shared_ptr<ActuatorProps> CreateProps(ThermoDoc*, const ActionConditionSet*, DAQDevicePool*,
                                               const UsedOutputs&) const override
    {
        return nullptr;
    }
    ActuatorPtr ApplyProps(const ActuatorProps&, ActionFunctionSurrounding*, int&, CString&) const override
    {
        return nullptr;
    }
    bool UsesActionFunction(const CString& name) const override { return name == condition; }
    // Writes just the condition and the port. Any further field added here needs a matching branch
    // in Load, which would otherwise skip it or leave it to the base class.
    void Save(IOStream& out) const override
    {
        out.BeginBlock();
        out.WriteStr("condition", condition);
        out.WriteStr(OutputPortKey, GetOutputPort());
        out.EndBlock();
    }
    // Accepts the keys in any order. The class's own key is tried first, then the base fields, and
    // the value of an unknown key must be skipped, because the stream has to stand at the next key
    // when the loop reads on.
    void Load(IIStream& in) override
    {
        Reset();
        in.EnterBlock();
        CString key;
        while (in.ReadKey(key)) {
            if (key == "condition")
                condition = in.ReadStr();
            else if (!LoadBaseField(key, in))
                in.SkipValue();
        }
    }

    CString condition;
};

// Makes the alarm kind known while it lives (unless the program registered its own).
class AlarmKindScope
{
public:
    // Registers the test kind only if the name is free and remembers having done so. The
    // destructor then removes nothing that belongs to the program.
    AlarmKindScope()
    {
        if (!ActuatorKinds().Find("Actuator"))
            m_added = ActuatorKinds().Add("Actuator", &Make);
    }
    ~AlarmKindScope()
    {
        if (m_added)
            ActuatorKinds().Remove("Actuator", &Make);
    }

private:
    // The same function pointer serves to add and to remove the kind, so the removal names exactly
    // the entry that was added.
    static ActuatorPtr Make() { return ActuatorPtr(new TestAlarmActuator); }

    bool m_added = false;
};

// Gives nearly every field a value other than its default, so that a field dropped in saving or
// loading shows up in a comparison. An empty port makes the rule display only.
CRefcountPtr<AnalogActuator> Output(const char* name, const char* port = "",
                                    const char* measurement = "point 1 val")
{
    CRefcountPtr<AnalogActuator> output(new AnalogActuator);
    output->SetName(name);
    output->SetMeasurement(measurement);
    output->SetMeasurementUnit(MeasurementUnitTemperature);
    output->SetMeasurementTime(1.5);
    output->SetRange(-20, 120.25);
    // The marker for no default is itself stored, and must come back as the marker and not as an
    // ordinary number.
    output->SetDefaultValue(NoValue);
    output->SetOutputPort(port);
    output->SetUpdateCondition("Door open");
    output->SetPanelIndex(2);
    return output;
}

// What a set holds, in order, as one text per entry.
std::vector<std::string> Describe(const ActuatorSet& set)
{
    std::vector<std::string> entries;
    for (const ActuatorPtr& actuator : set.GetActuators()) {
        // Every kind contributes type, display name and port, as in "Actuator:Too hot@Lamp".
        std::string text = actuator->GetTypeName().str() + ":" + actuator->GetDisplayName().str() + "@" +
                           actuator->GetOutputPort().str();
        // Only analog outputs have the remaining fields. Their numbers are printed with six
        // decimals, so smaller differences would go unnoticed.
        if (const auto* output = dynamic_cast<const AnalogActuator*>(actuator.Get()))
            text +=
                "/" + output->GetMeasurement().str() + "/" + ToString(output->GetMeasurementUnit()).str() +
                "/" + std::to_string(output->GetMeasurementTime()) + "/" +
                std::to_string(output->GetRangeMin()) + "/" + std::to_string(output->GetRangeMax()) + "/" +
                (IsNoValue(output->GetDefaultValue()) ? "novalue"
                                                      : std::to_string(output->GetDefaultValue())) +
                "/" + output->GetUpdateCondition().str() + "/" + std::to_string(output->GetPanelIndex());
        entries.push_back(text);
    }
    // The set's condition is always the last entry, so even an empty set yields one line to
    // compare.
    entries.push_back("condition " + set.GetAlterOutputsCondition().str());
    return entries;
}

TEST(ActuatorSetStorage, RoundTripsKeepKindsOrderAndFields)
{
    // Must be alive while the sets are read: a record of an unregistered kind is skipped, and the
    // mixed case would lose its alarm.
    const AlarmKindScope alarms;
    struct Case
    {
        const char* what;
        std::vector<ActuatorPtr> actuators;
        const char* condition;
    };
    CRefcountPtr<TestAlarmActuator> alarm(new TestAlarmActuator);
    alarm->condition = "Too hot";
    alarm->SetOutputPort("Lamp");
    // The odd texts contain quotes, a backslash and braces, which the stored form uses as its own
    // syntax, so they come back intact only if they are escaped.
    const Case cases[] = {
        {"empty set keeps its condition", {}, "Running"},
        {"empty set, constant condition", {}, ActionCondition::ConstTrueConditionName},
        {"one output", {Output("Oven", "Valve")}, "Running"},
        {"mixed kinds in order", {Output("Oven", "Valve"), alarm, Output("Belt", "", "area 1 max")}, "#true"},
        {"odd texts", {Output("Quote \" and ; \\ brace {", "Port }")}, "Cond {"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnalogActuatorSet set;
        for (const ActuatorPtr& actuator : c.actuators)
            set.Append(actuator);
        set.SetAlterOutputsCondition(c.condition);

        CRefcountPtr<SettingsProfile> section(
            new SettingsProfileFile(QStringLiteral("p.pproj"), QByteArray("calvetro-stream 1\n")));
        // The whole list is itself a stream and is kept as a single string value in the section,
        // so its quotes have to survive a second level of quoting.
        section->SetString(ActuatorSet::ListKey, set.SaveToText());
        AnalogActuatorSet read;
        read.Append(Output("stale")); // loading replaces what the set held
        read.LoadFromText(*section);
        EXPECT_EQ(Describe(read), Describe(set));
    }
}

TEST(ActuatorSetStorage, MissingOrEmptyListGivesAnEmptySetWithTheConstantTrueCondition)
{
    // The null pointer means that the key was never written, the empty string that it was written
    // without content. The cast gives both list elements the same type, without which the loop's
    // type could not be deduced.
    for (const char* stored : {static_cast<const char*>(nullptr), ""}) {
        CRefcountPtr<SettingsProfile> section(
            new SettingsProfileFile(QStringLiteral("p.pproj"), QByteArray("calvetro-stream 1\n")));
        if (stored)
            section->SetString(ActuatorSet::ListKey, stored);
        AnalogActuatorSet set;
        set.Append(Output("stale"));
        // Starts from a condition other than the default, so the check below shows that loading
        // resets it.
        set.SetAlterOutputsCondition("Running");
        set.LoadFromText(*section);
        EXPECT_TRUE(set.IsEmpty());
        EXPECT_EQ(set.GetAlterOutputsCondition(), ActionCondition::ConstTrueConditionName);
    }
}

// Stored texts written by hand: what reads and what fails.
TEST(ActuatorSetStorage, ReadsWhatItKnowsAndRefusesWhatCannotReachAPort)
{
    struct Case
    {
        const char* what;
        const char* text;
        // The entries have the form that Describe prints. Fields absent from the text appear with
        // their defaults: unit "number", zeros, and panel index -1.
        std::optional<std::vector<std::string>> expected; // nothing: the load fails
    };
    // Unknown content is skipped without losing what follows: after the "Pump" block and the
    // "Future" value, the condition "C" is still read. Known fields with unusable values, such as
    // a NaN, a negative time or a wrong type, make the whole load fail.
    const Case cases[] = {
        {"unknown record and unknown kind are skipped",
         R"(calvetro-stream 1 ActuatorsList { Pump { x i 1 } AnalogActuator { name s "A" output_port s "P" } Future d 2 AlterOutputsCondition s "C" })",
         std::vector<std::string>{"AnalogActuator:A@P//number/0.000000/0.000000/0.000000/0.000000//-1",
                                  "condition C"}},
        {"unknown key inside an output, keys in any order",
         R"(calvetro-stream 1 ActuatorsList { AnalogActuator { colour s "red" panel_index i 3 name s "B" measurement_unit s "temperature" range_max d 5 } })",
         std::vector<std::string>{"AnalogActuator:B@//temperature/0.000000/0.000000/5.000000/0.000000//3",
                                  "condition #true"}},
        {"unknown unit",
         R"(calvetro-stream 1 ActuatorsList { AnalogActuator { measurement_unit s "furlongs" } })",
         std::nullopt},
        {"NaN range",
         R"(calvetro-stream 1 ActuatorsList { AnalogActuator { range_min d nan:7ff8000000000000 } })",
         std::nullopt},
        {"NaN default",
         R"(calvetro-stream 1 ActuatorsList { AnalogActuator { default_val d nan:7ff8000000000001 } })",
         std::nullopt},
        {"negative time shift",
         R"(calvetro-stream 1 ActuatorsList { AnalogActuator { measurement_time d -1 } })", std::nullopt},
        {"name of the wrong type", R"(calvetro-stream 1 ActuatorsList { AnalogActuator { name i 4 } })",
         std::nullopt},
        {"truncated", R"(calvetro-stream 1 ActuatorsList { AnalogActuator { name s "A")", std::nullopt},
        {"another list key", R"(calvetro-stream 1 OtherList { })", std::nullopt},
        {"not a stream", "ActuatorsList", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnalogActuatorSet set;
        // An entry from before the load must disappear in both outcomes, whether the text is read
        // or refused.
        set.Append(Output("stale"));
        if (c.expected) {
            set.LoadFromText(c.text, "DAQAnalogActuators\\ActuatorsList");
            EXPECT_EQ(Describe(set), *c.expected);
        } else {
            EXPECT_THROW(set.LoadFromText(c.text, "DAQAnalogActuators\\ActuatorsList"), CException);
            // Nothing half-read stays behind.
            EXPECT_TRUE(set.IsEmpty());
            EXPECT_EQ(set.GetAlterOutputsCondition(), ActionCondition::ConstTrueConditionName);
        }
    }
}

// The inputs the reader's fuzz target keeps, with the alarm kind known as in the program.
TEST(ActuatorSetStorage, KeptFuzzInputsKeepTheReadersRules)
{
    // Without the registration, alarm records in the kept inputs would be skipped as unknown and
    // their reading would go untested.
    const AlarmKindScope alarms;
    test::ReplayKeptInputs("tests/devices/actuator_set_corpus", test::ReadActuatorSet);
}

TEST(ActuatorSet, EditsOutsideTheListChangeNothing)
{
    AnalogActuatorSet set;
    set.Append(Output("a"));
    set.Append(Output("b"));
    // Joins the names in list order. It refers to the set, so each call shows the state at that
    // moment.
    const auto names = [&] {
        std::string text;
        for (const ActuatorPtr& actuator : set.GetActuators())
            text += actuator->GetDisplayName().str();
        return text;
    };
    // With two entries, 2 is the first index past the end and -1 lies just before the start, the
    // nearest wrong values on either side.
    set.Remove(2);
    set.Remove(-1);
    set.Replace(2, Output("x"));
    set.Replace(-1, Output("x"));
    // One valid index is not enough for a swap: the entry at 0 has to stay where it is.
    set.Swap(0, 2);
    set.Swap(-1, 1);
    EXPECT_EQ(names(), "ab");
    set.Swap(1, 0);
    EXPECT_EQ(names(), "ba");
    set.Replace(1, Output("c"));
    EXPECT_EQ(names(), "bc");
    set.Remove(0);
    EXPECT_EQ(names(), "c");
    // Reading past the end answers null and does not throw, so callers have to check the result.
    EXPECT_EQ(set.Get(1), nullptr);
}

TEST(ActuatorSet, HasOutputsOnlyWhenARuleDrivesAPort)
{
    AnalogActuatorSet set;
    EXPECT_FALSE(set.HasOutputs());
    set.Append(Output("display only"));
    EXPECT_FALSE(set.HasOutputs());
    // One rule with a port is enough, even next to a rule that only displays its value.
    set.Append(Output("driving", "Valve"));
    EXPECT_TRUE(set.HasOutputs());
}

TEST(AnalogActuatorSet, AddsOneTimeShiftedMeasurementPerSplittableSource)
{
    AnalogActuatorSet set;
    set.Append(Output("a", "", "point 1 val"));
    // A text that cannot be split into a source and its parts is left out without an error.
    set.Append(Output("b", "", "not a source"));
    set.Append(Output("c", "", "area 1 max"));
    CRefcountPtr<ActionMeasurementSet> measurements(new ActionMeasurementSet);
    set.AddMeasurements(*measurements);
    // Two measurements come from three rules, so positions differ between the two lists: "c" is
    // rule 2 but measurement 1. The assertion also protects the reads by index below.
    ASSERT_EQ(measurements->Count(), 2);
    EXPECT_EQ(measurements->Get(0)->GetName(), "a");
    EXPECT_EQ(measurements->Get(1)->GetName(), "c");
    // The helper gives each output a time shift of 1.5, and the set reports the largest one it
    // holds.
    EXPECT_DOUBLE_EQ(measurements->GetMaxPastMeasurementTime(), 1.5);
}

// ---- Per-frame checks and texts -------------------------------------------------------------------

TEST(ActuatorChecks, ConditionMetOnlyForStateOne)
{
    NorvalyAutomationState states;
    // The second value is the state: 1 for met, 0 for not met, -1 for not known. Only 1 lets an
    // output be updated.
    states.conditionStates = {{"Hot", 1, {}}, {"Cold", 0, {}}, {"Unknown", -1, {}}};
    struct Case
    {
        const char* condition;
        bool withStates;
        bool expected;
    };
    // An empty name and the constant true condition are met even without any states. A named
    // condition needs a state, so a missing name or missing states count as not met, and "hot"
    // does not match "Hot".
    const Case cases[] = {
        {"", true, true},
        {"", false, true},
        {"Hot", true, true},
        {"Cold", true, false},
        {"Unknown", true, false},
        {"Missing", true, false},
        {"Hot", false, false},
        {"hot", true, false},
        {ActionCondition::ConstTrueConditionName, false, true},
        {ActionCondition::ConstFalseConditionName, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.condition) + (c.withStates ? " with states" : " without states"));
        EXPECT_EQ(IsActuatorConditionMet(c.condition, c.withStates ? &states : nullptr), c.expected);
    }
    // A new set carries the constant true condition, which is why it is met with no states at all.
    AnalogActuatorSet set;
    EXPECT_TRUE(set.IsAlterOutputsConditionMet(nullptr)); // a new set updates always
    set.SetAlterOutputsCondition("Cold");
    EXPECT_FALSE(set.IsAlterOutputsConditionMet(&states));
}

TEST(ActuatorTexts, InUseSuffixAndUpdateStatus)
{
    // Maps a port to its number of users. A port that is absent from the map counts as free.
    const UsedOutputs used{{"Valve", 1}};
    EXPECT_EQ(FormatOutputPortItem("Valve", used), "Valve (in use)");
    EXPECT_EQ(FormatOutputPortItem("Pump", used), "Pump");
    // Stripping undoes the formatting, which recovers the port name from a list text. Only a
    // suffix at the very end is removed, so a name that begins with the same words stays whole.
    EXPECT_EQ(StripInUseSuffix("Valve (in use)"), "Valve");
    EXPECT_EQ(StripInUseSuffix("Pump"), "Pump");
    EXPECT_EQ(StripInUseSuffix(" (in use)"), "");
    EXPECT_EQ(StripInUseSuffix("(in use) Valve"), "(in use) Valve");

    // The three known states have texts of their own, and any other number, negative ones
    // included, is shown as "---".
    EXPECT_EQ(FormatUpdateStatus(0), "No");
    EXPECT_EQ(FormatUpdateStatus(1), "Yes");
    EXPECT_EQ(FormatUpdateStatus(2), "Partial");
    EXPECT_EQ(FormatUpdateStatus(3), "---");
    EXPECT_EQ(FormatUpdateStatus(-1), "---");
}

TEST(AnalogActuator, ListColumns)
{
    const CRefcountPtr<AnalogActuator> output = Output("Oven", "Valve");
    EXPECT_EQ(output->GetColumnText(0, {}), "Oven");
    // The time shift of 1.5 is shown with a minus sign because it reaches into the past. Find
    // returns -1 when the text is absent.
    EXPECT_NE(output->GetColumnText(1, {}).Find("-1.5"), -1);
    // Two users give the same suffix as one, since the count itself is not displayed.
    EXPECT_EQ(output->GetColumnText(2, {{"Valve", 2}}), "Valve (in use)");
    // A column past the last one gives an empty text and is not an error.
    EXPECT_EQ(output->GetColumnText(3, {}), "");
    AnalogActuatorSet set;
    EXPECT_EQ(set.GetColumnTitle(0), "Name");
    EXPECT_EQ(set.GetColumnTitle(2), "Output");
    EXPECT_EQ(set.GetColumnWidth(1), 140);
    // A column without a width of its own falls back to 50.
    EXPECT_EQ(set.GetColumnWidth(7), 50);
    EXPECT_EQ(set.GetProfileSection(), "DAQAnalogActuators");
}

} // namespace
} // namespace tessaro::measurement_outputs_model_test
