// The "daq" condition: a digital input tested on or off, an analog input against a threshold,
// undefined without a pool or while the pool's inputs are not ready; read through the devices a
// condition set was activated with; options saved and loaded in a project's condition stream,
// malformed options refused.
#include "platform/zentaro/ActionConditionDAQ.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionSelfSet.h"
#include "platform/zentaro/RealtimeFactory.h"
#include "platform/zentaro/ThermoProbeValueSource.h"
#include "tests/platform/zentaro/SimulatedDAQSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace tessaro;

namespace {

// Checks the condition in two ways: by calling Evaluate directly with a hand-built context, and
// through a condition set that is activated with devices and then updated. Both read a simulated
// pool whose inputs the tests set themselves, and both expect 1 for met, 0 for not met and -1 for
// undefined. The stream tests save a set to text and load text into a set through two small
// helpers, so whole sets can be compared as strings.
CRefcountPtr<SimulatedDAQDevice> MakeInputPool()
{
    return test::MakeSimulatedDAQ(test::InputsDAQSection);
}

// SetSettings does not look at a pool, so a condition for a port that does not exist can be built
// here and fails only when it is evaluated.
CRefcountPtr<ActionConditionDAQ> MakeDAQCondition(const char* name,
                                                  const ActionConditionDAQ::Settings& settings)
{
    CRefcountPtr<ActionConditionDAQ> condition(new ActionConditionDAQ());
    condition->SetName(name);
    condition->SetSettings(settings);
    return condition;
}

// Wrong settings and missing readings end differently: an unknown port, or a digital port given an
// analog test, throws, while an absent pool, inputs that are not ready or a reading that is no
// number gives -1.
TEST(ActionConditionDAQ, TestsDigitalAndAnalogInputsAndIsUndefinedWithoutAReadyPool)
{
    const CRefcountPtr<SimulatedDAQDevice> pool = MakeInputPool();
    // Lies outside the possible states -1, 0 and 1, so the expected column can also ask for an
    // exception.
    constexpr int Throws = 99;
    using T = ActionConditionDAQ;
    struct Case
    {
        const char* what;
        T::Settings settings;
        bool door;
        // Both analog tests are compared with a threshold of 5: 5.5 is above and gives 1, exactly
        // 5 is not above and gives 0, 4.9 is below and gives 1.
        double level;
        bool withPool;
        // Only 0 lets a state of 0 or 1 through; the rows with 1, 4 and 5 all expect -1.
        int inputState;
        int expected;
    } cases[] = {
        {"on, on", {"Door", T::TestOn, 0}, true, 0, true, 0, 1},
        {"on, off", {"Door", T::TestOn, 0}, false, 0, true, 0, 0},
        {"off, off", {"door", T::TestOff, 0}, false, 0, true, 0, 1},
        {"off, on", {"Door", T::TestOff, 0}, true, 0, true, 0, 0},
        {"above", {"Level", T::TestAbove, 5}, false, 5.5, true, 0, 1},
        {"not above at the threshold", {"Level", T::TestAbove, 5}, false, 5, true, 0, 0},
        {"below", {"Level", T::TestBelow, 5}, false, 4.9, true, 0, 1},
        {"not below", {"Level", T::TestBelow, 5}, false, 7, true, 0, 0},
        {"analog reads no number", {"Level", T::TestBelow, 5}, false, std::nan(""), true, 0, -1},
        {"no pool", {"Door", T::TestOn, 0}, true, 0, false, 0, -1},
        {"inputs not ready", {"Door", T::TestOn, 0}, true, 0, true, 1, -1},
        {"inputs recovering", {"Level", T::TestAbove, 0}, true, 3, true, 4, -1},
        {"inputs failed", {"Door", T::TestOff, 0}, true, 0, true, 5, -1},
        {"missing port", {"Window", T::TestOn, 0}, true, 0, true, 0, Throws},
        {"digital port tested as analog", {"Door", T::TestAbove, 0}, true, 0, true, 0, Throws},
    };
    const EmptyThermoProbeValueSource values;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pool is shared by all the rows, so both inputs and the state are set again each
        // time; otherwise a row would see what the row before it left.
        pool->SetDigitalInput("Door", c.door);
        pool->SetAnalogInput("Level", c.level);
        // The first argument picks the side, true for inputs and false for outputs. With the
        // outputs failed in every row, a condition that looked at them too could not reach the
        // expected 1 and 0.
        pool->SetState(true, c.inputState);
        pool->SetState(false, DAQDevicePool::StateFailed); // outputs play no part
        ActionIO io;
        // A plain pointer is lent here; the pool is held by the test and outlives each io.
        io.daqPool = c.withPool ? pool.Get() : nullptr;
        ActionConditionContext context;
        context.values = &values;
        context.io = &io;
        const CRefcountPtr<ActionConditionDAQ> condition = MakeDAQCondition("c", c.settings);
        if (c.expected == Throws)
            EXPECT_THROW(condition->Evaluate(context), CException);
        else
            EXPECT_EQ(condition->Evaluate(context), c.expected);
    }
}

// The condition gets its pool from the set: Activate supplies the devices, and each later Update
// reads them.
TEST(ActionConditionDAQ, ReadsThePoolTheSetWasActivatedWith)
{
    const CRefcountPtr<SimulatedDAQDevice> pool = MakeInputPool();
    pool->SetDigitalInput("Door", true);
    ActionConditionSet set;
    set.Add(MakeDAQCondition("Door open", {"Door", ActionConditionDAQ::TestOn, 0}));
    EXPECT_TRUE(set.CheckTraitPresent(ActionFunction::TraitDAQ));
    // The io has no pool in it, and a set with a DAQ condition refuses that. The -1 after the next
    // Update shows that the refused call left no devices behind.
    EXPECT_THROW(set.Activate(ActionIO()), CException); // the DAQ pool is needed

    const EmptyThermoProbeValueSource values;
    std::vector<NorvalyConditionState> states;
    set.Update(nullptr, values, 0.1, states);
    EXPECT_EQ(GetConditionState(states, "Door open"), -1); // not activated: no pool
    ActionIO io;
    io.daqPool = pool.Get();
    set.Activate(io);
    set.Update(nullptr, values, 0.1, states);
    EXPECT_EQ(GetConditionState(states, "Door open"), 1);
    // The set is not activated again, so the change from 1 to 0 shows that Update reads the input
    // anew and keeps no value from activation.
    pool->SetDigitalInput("Door", false);
    set.Update(nullptr, values, 0.1, states);
    EXPECT_EQ(GetConditionState(states, "Door open"), 0);
}

// Saves into memory, so that two sets can be compared by their text.
CString SaveDAQConditions(const ActionConditionSelfSet& set)
{
    COStreamText out;
    set.Save(out);
    return out.GetString();
}

// Loads into the set it is given and lets exceptions through, which the test of malformed options
// relies on.
void LoadDAQConditions(ActionConditionSelfSet& set, const QByteArray& data)
{
    CIStreamText in;
    in.OpenFromData(data, QStringLiteral("conditions"));
    set.Load(in);
}

// Goes from set to text to a second set, checks single settings there, then saves again and
// compares the texts to catch a difference the single checks miss.
TEST(ActionConditionDAQ, OptionsRoundTripThroughAConditionStream)
{
    const ActionConditionFactory& factory = RealtimeFactory::Instance().GetActionConditionFactory();
    // This is the same type name that the streams below carry after "type s".
    const CRefcountPtr<ActionCondition> created = factory.Create("daq");
    ASSERT_TRUE(created);
    EXPECT_EQ(created->GetTraits(), ActionFunction::TraitDAQ);

    ActionConditionSelfSet set(factory);
    set.Add(MakeDAQCondition("Level high", {"Level", ActionConditionDAQ::TestAbove, 7.25}));
    set.Add(MakeDAQCondition("Door shut", {"Door", ActionConditionDAQ::TestOff, 0}));
    const CString text = SaveDAQConditions(set);

    ActionConditionSelfSet again(factory);
    LoadDAQConditions(again, QByteArray(text.GetString()));
    ASSERT_EQ(again.Count(), 2);
    const auto* level = dynamic_cast<const ActionConditionDAQ*>(again.GetFunction(0));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetSettings().port, CString("Level"));
    EXPECT_EQ(level->GetSettings().test, ActionConditionDAQ::TestAbove);
    // Exact comparison is fine because 7.25 has an exact binary form.
    EXPECT_EQ(level->GetSettings().threshold, 7.25);
    const auto* door = dynamic_cast<const ActionConditionDAQ*>(again.GetFunction(1));
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetSettings().test, ActionConditionDAQ::TestOff);
    EXPECT_EQ(SaveDAQConditions(again), text);
}

// Covers test numbers outside the range, a port that is absent, empty, too long or broken by a
// line break, a threshold that is no number, and values stored under the wrong type.
TEST(ActionConditionDAQ, MalformedOptionsAreRefusedAndTheSetStaysAsItWas)
{
    const std::string longName(DAQDevicePool::MaxPortNameLength + 1, 'p');
    // In the raw strings a backslash and an n stay two characters, so the line break arises only
    // when the reader resolves the escape.
    const std::string cases[] = {
        R"(port s "Door" test i 4)",
        R"(port s "Door" test i -1)",
        R"(test i 0)",
        R"(port s "" test i 0)",
        "port s \"" + longName + "\" test i 0",
        R"(port s "Do\nor" test i 0)",
        R"(port s "Level" test i 2 threshold d nan:7ff8000000000000)",
        R"(port s "Door" test s "on")",
        R"(port i 5 test i 0)",
    };
    const ActionConditionFactory& factory = RealtimeFactory::Instance().GetActionConditionFactory();
    for (const std::string& options : cases) {
        SCOPED_TRACE(options);
        ActionConditionSelfSet set(factory);
        // The set starts with one condition, so a load that emptied it or added to it before
        // failing would change the saved text.
        set.Add(MakeDAQCondition("Kept", {"Door", ActionConditionDAQ::TestOn, 0}));
        const CString before = SaveDAQConditions(set);
        // Everything around the options is the same in each case, so the options alone decide the
        // outcome.
        const std::string data =
            "calvetro-stream 1\nversion i 1\ncondition {\n type s \"daq\"\n name s \"Bad\"\n"
            " options { " +
            options + " }\n}\n";
        EXPECT_THROW(LoadDAQConditions(set, QByteArray::fromStdString(data)), CException);
        EXPECT_EQ(SaveDAQConditions(set), before);
    }
    // The longest port name is still taken.
    ActionConditionDAQ condition;
    EXPECT_NO_THROW(condition.SetSettings(
        {CString(std::string(DAQDevicePool::MaxPortNameLength, 'p')), ActionConditionDAQ::TestOn, 0}));
}

} // namespace
