// The automation conditions on frame sequences: the state sequence of every condition type
// (undefined inputs, hysteresis, time shifts against the history, trigger-only timers, marked
// frames, delays), the three-valued combination table, the events per transition, one failing
// condition with the others still evaluated, combinations that would reach themselves, the
// condition types of the factory and the name rules.
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/NorvalyAutomationCache.h"
#include "platform/zentaro/ActionConditionCombination.h"
#include "platform/zentaro/ActionConditionEventSink.h"
#include "platform/zentaro/ActionConditionImageHeader.h"
#include "platform/zentaro/ActionConditionMeasurement.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionConditionTimePulse.h"
#include "platform/zentaro/ActionMeasurementSet.h"
#include "platform/zentaro/DecoratedActionCondition.h"
#include "platform/zentaro/NorvalyMeasurementWithCacheThermoProbeValueSource.h"
#include "platform/zentaro/RealtimeFactory.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <functional>

#include <optional>

namespace tessaro {
namespace {

constexpr const char* Source = "point 1 max";
constexpr double Undefined = ActionMeasurement::Undef;
// Frames that hold this number or Undefined do have an entry, so they test that a stored number
// can still mean undefined, apart from a frame without any entry.
constexpr double PixelNoValue = NoValue;

// One frame of a sequence: its time, its measured value (nullopt: not measured) and its marker
// (nullopt: no value source at all).
struct Frame
{
    double time;
    std::optional<double> value;
    // The default lets a value sequence write just two fields: such a frame has a value source and
    // is unmarked. nullopt differs from false, as it makes StatesOf pass the empty source.
    std::optional<bool> marked = false;
};

// Feeds the frames through a set holding the condition, with a history of `pastTime` seconds, as
// the condition monitor does: values, update, then the frame's state into the history.
std::vector<int> StatesOf(const CRefcountPtr<ActionCondition>& condition, const std::vector<Frame>& frames)
{
    CRefcountPtr<NorvalyAutomationCache> cache(new NorvalyAutomationCache(1000));
    CRefcountPtr<ActionConditionSet> set(new ActionConditionSet());
    condition->SetName("C");
    set->Add(condition);
    // Must follow Add, because the set takes this time from the conditions it holds. The extra
    // tenth keeps the edge inside the history: a shift of 2.0 s asks for 2.2 s, so a frame exactly
    // 2 s old can still be found.
    cache->IncreasePastTime(set->GetMaxPastMeasurementTime() * 1.1);
    NorvalyMeasurementWithCacheThermoProbeValueSource values(cache);
    const EmptyThermoProbeValueSource empty;
    std::vector<int> result;
    // Starting at the first frame's own time makes the first interval 0, whatever time the
    // sequence begins at. The check keeps front() off an empty vector.
    double last = frames.empty() ? 0.0 : frames.front().time;
    for (const Frame& frame : frames) {
        NorvalyAutomationState state;
        if (frame.value)
            state.measurementValues.push_back({Source, *frame.value});
        values.SetActualValues(frame.time, state.measurementValues, frame.marked.value_or(false));
        std::vector<NorvalyConditionState> states;
        // The cast gives both branches of the conditional a common base type; without it the two
        // source classes do not convert to each other. The interval is the time since the frame
        // before, such as 5.5 from t=4 to t=9.5.
        set->Update(nullptr, frame.marked ? static_cast<const ThermoProbeValueSource&>(values) : empty,
                    frame.time - last, states);
        last = frame.time;
        result.push_back(states.at(0).state);
        state.conditionStates = states;
        // Adding only after Update keeps the frame out of its own past: a time shift must find
        // earlier frames, not the one being evaluated.
        cache->Add(frame.time, state);
    }
    return result;
}

CRefcountPtr<ActionCondition> Measurement(const ActionConditionMeasurement::Settings& settings)
{
    CRefcountPtr<ActionConditionMeasurement> condition(new ActionConditionMeasurement());
    condition->SetSettings(settings);
    return condition;
}

using Compare = ActionConditionMeasurement::Compare;
using Mode = ActionConditionMeasurement::Mode;

TEST(ActionCondition, MeasurementStatesFollowTheThresholdWithHysteresisAndAreUndefinedWithoutInput)
{
    struct Case
    {
        const char* what;
        // The fields in order are source, reference source (empty for none), comparison, mode,
        // threshold, hysteresis and time shift in seconds.
        ActionConditionMeasurement::Settings settings;
        // Hysteresis widens the way back, not the way in. Above 50 with 5, the value 51 turns
        // true, 47 stays true because it is over 45, and 44 turns false. Below 10 with 2, 9 turns
        // true, 11 stays true and 12.5 turns false.
        std::vector<Frame> frames;
        // 1 is true, 0 false and -1 undefined. With a shift of 2 s and threshold 25, t=4 reads the
        // 30 of t=2 and gives 1 although its own value is 0. For the change over 2 s above 15, t=3
        // has 36 - 20 = 16 and is true, while t=4 has 40 - 30 = 10 and is false.
        std::vector<int> states;
    } cases[] = {
        {"above 50, hysteresis 5",
         {Source, "", Compare::Above, Mode::Value, 50.0, 5.0, 0.0},
         {{0, 40.0}, {1, 51.0}, {2, 47.0}, {3, 44.0}, {4, 60.0}, {5, 50.0}},
         {0, 1, 1, 0, 1, 1}},
        {"below 10, hysteresis 2",
         {Source, "", Compare::Below, Mode::Value, 10.0, 2.0, 0.0},
         {{0, 12.0}, {1, 9.0}, {2, 11.0}, {3, 12.5}},
         {0, 1, 1, 0}},
        {"missing value, no-value pixel and no probed image are undefined, never false",
         {Source, "", Compare::Above, Mode::Value, 50.0, 0.0, 0.0},
         {{0, 60.0},
          {1, std::nullopt},
          {2, Undefined},
          {3, 60.0, std::nullopt},
          {4, 10.0},
          {5, PixelNoValue}},
         {1, -1, -1, -1, 0, -1}},
        {"a missing reference is undefined",
         {Source, "point 2 max", Compare::Above, Mode::Value, 0.0, 0.0, 0.0},
         {{0, 60.0}},
         {-1}},
        {"value 2 s ago: undefined until the history covers it",
         {Source, "", Compare::Above, Mode::Shifted, 25.0, 0.0, 2.0},
         {{0, 10.0}, {1, 20.0}, {2, 30.0}, {3, 40.0}, {4, 0.0}, {5, 0.0}},
         {-1, -1, 0, 0, 1, 1}},
        {"change over 2 s",
         {Source, "", Compare::Above, Mode::Change, 15.0, 0.0, 2.0},
         {{0, 10.0}, {1, 20.0}, {2, 30.0}, {3, 36.0}, {4, 40.0}, {5, 40.0}},
         {-1, -1, 1, 1, 0, 0}},
        {"an unmeasured past frame is undefined",
         {Source, "", Compare::Above, Mode::Change, 0.0, 0.0, 1.0},
         {{0, std::nullopt}, {1, 5.0}, {2, 6.0}},
         {-1, -1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatesOf(Measurement(c.settings), c.frames), c.states) << c.what;
}

TEST(ActionCondition, ATimerPulsesOncePerPeriodOfFrameTime)
{
    CRefcountPtr<ActionConditionTimePulse> timer(new ActionConditionTimePulse());
    timer->SetPeriod(2.0);
    // A trigger-only condition raises Triggered at its pulses without StateChanged, and
    // PopulateConditions leaves it out of its list.
    EXPECT_TRUE(timer->IsTriggerOnly());
    // A gap of several periods gives one pulse and the pulses stay on the 2 s grid.
    const std::vector<Frame> frames = {{0, {}}, {1, {}}, {2, {}}, {3, {}}, {4, {}}, {9.5, {}}, {10, {}}};
    // Between 4 and 9.5 the grid points 6 and 8 pass and give one pulse, at 9.5. The frame at 10
    // pulses again after only 0.5 s because the grid is kept; counting from 9.5 would put the next
    // pulse at 11.5.
    EXPECT_EQ(StatesOf(timer, frames), (std::vector<int>{0, 0, 1, 0, 1, 1, 1}));
    EXPECT_THROW(timer->SetPeriod(0.0), CCustomException);
}

TEST(ActionCondition, AnImageMarkerConditionHoldsWhileFramesAreMarked)
{
    const std::vector<Frame> frames = {
        {0, {}, false}, {1, {}, true}, {2, {}, true}, {3, {}, std::nullopt}, {4, {}, false}};
    EXPECT_EQ(StatesOf(CRefcountPtr<ActionCondition>(new ActionConditionImageHeader()), frames),
              (std::vector<int>{0, 1, 1, -1, 0}));
}

TEST(ActionCondition, ADecorationDelaysChangesToTrueAndToFalse)
{
    const auto above = Measurement({Source, "", Compare::Above, Mode::Value, 50.0, 0.0, 0.0});
    // The delays are the seconds before a change to true and before a change to false shows. They
    // do not hold back undefined: at t=8 the missing value gives -1 at once.
    CRefcountPtr<ActionCondition> delayed(new DecoratedActionCondition(above, 2.0, 1.0));
    // true from t=1 shows at t=3; a dip at t=4 shorter than 1 s never shows; false from t=6 at t=7.
    const std::vector<Frame> frames = {{0, 40.0},   {1, 60.0}, {2, 60.0}, {3, 60.0},        {4, 40.0},
                                       {4.5, 60.0}, {6, 40.0}, {7, 40.0}, {8, std::nullopt}};
    EXPECT_EQ(StatesOf(delayed, frames), (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 0, -1}));
    EXPECT_THROW(DecoratedActionCondition(above, -1.0, 0.0), CCustomException);
}

// A condition whose state a test sets; it throws when asked to.
class StubCondition final : public ActionCondition
{
public:
    explicit StubCondition(const char* name) { SetName(name); }
    CString GetTypeId() const override { return "stub"; }
    // Failing comes first, so a failing stub gives no state even when one is set. The set puts the
    // condition's name before this text in the error it throws.
    int Evaluate(const ActionConditionContext&) override
    {
        if (fails)
            throw CCustomException("probe lost");
        return state;
    }
    int state = -1;
    bool fails = false;
};

// Operands are names, not pointers, so a combination can be made and added before the conditions
// it reads.
CRefcountPtr<ActionConditionCombination>
Combination(const char* name, ActionConditionCombination::Operator op, const std::vector<CString>& operands)
{
    CRefcountPtr<ActionConditionCombination> combination(new ActionConditionCombination());
    combination->SetName(name);
    combination->SetCombination(op, operands);
    return combination;
}

TEST(ActionCondition, CombinationsUseThreeValuedLogic)
{
    using Op = ActionConditionCombination::Operator;
    struct Case
    {
        int a;
        int b;
        // False decides an And and true decides an Or whatever the other operand is: 0 and -1 give
        // 0, 1 or -1 gives 1. Where the undefined operand could still turn the result, the result
        // is undefined too, so 1 and -1 give -1.
        int andState;
        int orState;
        int notA;
    } cases[] = {
        {1, 1, 1, 1, 0},   {1, 0, 0, 1, 0},      {0, 0, 0, 0, 1},    {1, -1, -1, 1, 0},
        {0, -1, 0, -1, 1}, {-1, -1, -1, -1, -1}, {-1, 0, 0, -1, -1},
    };
    for (const Case& c : cases) {
        CRefcountPtr<StubCondition> a(new StubCondition("A"));
        CRefcountPtr<StubCondition> b(new StubCondition("B"));
        a->state = c.a;
        b->state = c.b;
        CRefcountPtr<ActionConditionSet> set(new ActionConditionSet());
        // The combinations come first: they evaluate their operands when they need them.
        set->Add(Combination("And", Op::And, {"A", "b"}));
        set->Add(Combination("Or", Op::Or, {"a", "B"}));
        set->Add(Combination("Not", Op::Not, {"A"}));
        // Anything combined with true by And keeps its state, so the expected column is orState.
        // The constant is usable as an operand without being added to the set.
        set->Add(Combination("Nested", Op::And, {"Or", ActionCondition::ConstTrueConditionName}));
        // An operand that is not in the set counts as undefined, and false does not settle an Or,
        // so this is -1 in each row.
        set->Add(Combination("Unknown", Op::Or, {"Missing", ActionCondition::ConstFalseConditionName}));
        set->Add(a);
        set->Add(b);
        std::vector<NorvalyConditionState> states;
        set->Update(nullptr, EmptyThermoProbeValueSource(), 0.0, states);
        EXPECT_EQ(GetConditionState(states, "And"), c.andState) << c.a << " " << c.b;
        EXPECT_EQ(GetConditionState(states, "Or"), c.orState) << c.a << " " << c.b;
        EXPECT_EQ(GetConditionState(states, "Not"), c.notA) << c.a;
        EXPECT_EQ(GetConditionState(states, "Nested"), c.orState) << c.a << " " << c.b;
        EXPECT_EQ(GetConditionState(states, "Unknown"), -1);
    }
}

struct EventLog final : ActionConditionEventSink
{
    void OnConditionTriggered(ActionFunction* function) override
    {
        events.push_back(CString("T ") + function->GetName());
    }
    void OnConditionStateChanged(ActionFunction* function) override
    {
        events.push_back(CString("S ") + function->GetName());
    }
    std::vector<CString> events;
};

TEST(ActionConditionSet, RaisesTriggeredWhenALastingConditionTurnsTrueAndStateChangedOnEveryChange)
{
    CRefcountPtr<StubCondition> lasting(new StubCondition("L"));
    CRefcountPtr<ActionConditionTimePulse> pulse(new ActionConditionTimePulse());
    pulse->SetName("P");
    pulse->SetPeriod(1.0);
    CRefcountPtr<ActionConditionSet> set(new ActionConditionSet());
    set->Add(lasting);
    set->Add(pulse);
    EventLog log;
    // The set gets the address of a local object. RemoveEventSink at the end takes it back while
    // it still exists, since log, declared later, is destroyed before set.
    set->AddEventSink(&log);
    struct Step
    {
        int state;
        // From -1 to 0 is a change but no trigger; 0 to 1 gives T before S; staying at 1 gives
        // neither. Coming back from undefined to true triggers again. P gives T P at each pulse,
        // even at steps 1 and 2 in a row, and no S P.
        std::vector<CString> events;
    } steps[] = {
        {-1, {}}, {0, {"S L", "T P"}},  {1, {"T L", "S L", "T P"}},
        {1, {}},  {-1, {"S L", "T P"}}, {1, {"T L", "S L"}},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        lasting->state = steps[i].state;
        log.events.clear();
        std::vector<NorvalyConditionState> states;
        // Frame times 0, 1, 2, 2.5, 3, 3.5: the timer pulses at 1, 2 and 3.
        const double interval = i == 0 ? 0.0 : (i <= 2 ? 1.0 : 0.5);
        set->Update(nullptr, EmptyThermoProbeValueSource(), interval, states);
        (void)states;
        EXPECT_EQ(log.events, steps[i].events) << "step " << i;
    }
    set->RemoveEventSink(&log);
}

TEST(ActionConditionSet, AFailingConditionIsUndefinedTheOthersAreEvaluatedAndTheErrorNamesIt)
{
    CRefcountPtr<StubCondition> good(new StubCondition("Good"));
    CRefcountPtr<StubCondition> bad(new StubCondition("Bad"));
    good->state = 1;
    bad->state = 1;
    CRefcountPtr<ActionConditionSet> set(new ActionConditionSet());
    // The failing condition comes first, so a set that stopped at its error would leave Good
    // unevaluated.
    set->Add(bad);
    set->Add(good);
    std::vector<NorvalyConditionState> states;
    // This frame brings both conditions to true before the sink is attached. In the next one only
    // Bad changes, from 1 to -1, so the log can be compared with a single event.
    set->Update(nullptr, EmptyThermoProbeValueSource(), 0.0, states);
    bad->fails = true;
    EventLog log;
    set->AddEventSink(&log);
    try {
        set->Update(nullptr, EmptyThermoProbeValueSource(), 0.0, states);
        FAIL() << "no error";
    } catch (const CCustomException& e) {
        EXPECT_NE(e.GetErrorMessage().Find("Bad: probe lost"), -1) << e.GetErrorMessage().GetString();
        EXPECT_EQ(e.GetErrorMessage().Find("Good"), -1);
    }
    // The output is filled although Update threw. Bad does not keep the 1 of the frame before, and
    // Good has its state.
    EXPECT_EQ(states, (std::vector<NorvalyConditionState>{{"Bad", -1, {}}, {"Good", 1, {}}}));
    EXPECT_EQ(set->GetStates(), states);
    EXPECT_EQ(log.events, std::vector<CString>{"S Bad"});
}

// A combination reads the condition its operand names at every frame, whatever changed in the set
// since the last one: operands renamed in place, removed, added, replaced, swapped or cleared.
TEST(ActionConditionSet, ACombinationFollowsItsOperandsThroughChangesOfTheSet)
{
    using Op = ActionConditionCombination::Operator;
    CRefcountPtr<ActionConditionSet> set(new ActionConditionSet());
    CRefcountPtr<StubCondition> a(new StubCondition("A"));
    CRefcountPtr<StubCondition> b(new StubCondition("B"));
    a->state = 1;
    b->state = 0;
    // And with the constant true copies the state of A, be it 1, 0 or -1, so the result tells
    // which condition the name led to. The order of the set is Copy, A, B.
    set->Add(Combination("Copy", Op::And, {"a", ActionCondition::ConstTrueConditionName}));
    set->Add(a);
    set->Add(b);
    const auto copied = [&] {
        std::vector<NorvalyConditionState> states;
        set->Update(nullptr, EmptyThermoProbeValueSource(), 0.0, states);
        return GetConditionState(states, "Copy");
    };
    ASSERT_EQ(copied(), 1);
    ASSERT_EQ(copied(), 1); // read again through what the first frame found

    // Renamed in place (as the editor does), then another condition takes the name.
    a->SetName("Old A");
    EXPECT_EQ(copied(), -1);
    b->SetName("A");
    EXPECT_EQ(copied(), 0);
    // b gives the name up first, so the two conditions do not both carry A in between.
    b->SetName("B");
    a->SetName("A");
    EXPECT_EQ(copied(), 1);

    struct Step
    {
        const char* what;
        std::function<void()> change;
        int copied;
    };
    // It has the same name as a but state 0, so the result tells which of the two objects Copy
    // read.
    CRefcountPtr<StubCondition> other(new StubCondition("A"));
    other->state = 0;
    // The steps build on each other. The first swap gives Copy, B, A; Remove and Add put other at
    // the end; Replace puts a in its place; Swap(0, 2) gives A, B, Copy; removing B moves Copy
    // from index 2 to 1; Clear takes Copy away as well.
    const Step steps[] = {
        {"swapped", [&] { set->Swap(1, 2); }, 1},
        {"removed", [&] { set->Remove("A"); }, -1},
        {"added again", [&] { set->Add(other); }, 0},
        {"replaced", [&] { set->Replace("A", a); }, 1},
        {"moved before it", [&] { set->Swap(0, 2); }, 1},
        {"removed the one before", [&] { set->Remove("B"); }, 1},
        {"cleared", [&] { set->Clear(); }, -1},
    };
    for (const Step& step : steps) {
        step.change();
        if (set->Count() > 0) {
            EXPECT_EQ(copied(), step.copied) << step.what;
        } else {
            EXPECT_EQ(set->Find("Copy"), -1) << step.what;
            // With Copy alone in the set its operand is missing, so the state is -1. b then joins
            // under the name B and is renamed afterwards, so the operand must be found under a
            // name given later than Add.
            set->Add(Combination("Copy", Op::And, {"a", ActionCondition::ConstTrueConditionName}));
            EXPECT_EQ(copied(), -1) << step.what;
            set->Add(b);
            b->SetName("A");
            b->state = 1;
            EXPECT_EQ(copied(), 1) << step.what;
        }
    }
}

TEST(ActionConditionSet, RefusesBadNamesDuplicatesAndCombinationsThatReachThemselves)
{
    using Op = ActionConditionCombination::Operator;
    CRefcountPtr<ActionConditionSet> set(new ActionConditionSet());
    // B and C do not exist yet: a missing operand is no reason to refuse a combination. A cycle is
    // refused at the call that would close it.
    set->Add(Combination("A", Op::And, {"B", "C"}));
    set->Add(Combination("B", Op::Or, {"C"}));
    EXPECT_THROW(set->Add(Combination("C", Op::Not, {"A"})), CCustomException); // C -> A -> B -> C
    EXPECT_THROW(set->Add(Combination("D", Op::Not, {"d"})), CCustomException); // itself
    // Names are compared without regard to case, so a collides with A. The next three are a
    // built-in constant's name, an empty name and a null pointer.
    EXPECT_THROW(set->Add(CRefcountPtr<StubCondition>(new StubCondition("a"))), CCustomException);
    EXPECT_THROW(set->Add(CRefcountPtr<StubCondition>(new StubCondition("#true"))), CCustomException);
    EXPECT_THROW(set->Add(CRefcountPtr<StubCondition>(new StubCondition(""))), CCustomException);
    EXPECT_THROW(set->Add(CRefcountPtr<ActionCondition>()), CCustomException);
    // A reads B, so a B that reads A would close the circle. The next two fail for their names: A
    // belongs to another condition of the set, and there is no Z to replace.
    EXPECT_THROW(set->Replace("B", Combination("B", Op::Or, {"A"})), CCustomException);
    EXPECT_THROW(set->Replace("B", Combination("A", Op::Or, {"C"})), CCustomException);
    EXPECT_THROW(set->Replace("Z", Combination("Z", Op::Or, {"C"})), CCustomException);
    EXPECT_EQ(set->Count(), 2);
    EXPECT_EQ(set->Get(1)->GetReferencedConditions(), std::vector<CString>{"C"});

    set->Add(CRefcountPtr<StubCondition>(new StubCondition("C")));
    // Replace finds the old condition without regard to case, and the new one may bring another
    // name; it takes over index 1. A still names B, which is now missing, and that is accepted.
    set->Replace("b", Combination("E", Op::Or, {"C", "#false"}));
    EXPECT_EQ(set->Find("e"), 1);
    EXPECT_TRUE(set->Remove("A"));
    EXPECT_FALSE(set->Remove("A"));
    set->Swap(0, 1);
    EXPECT_EQ(set->Get(0)->GetName(), CString("C"));
}

TEST(ActionConditionSet, TraitsTimeShiftsMeasurementsAndActivation)
{
    CRefcountPtr<ActionConditionSet> set(new ActionConditionSet());
    set->Add(CRefcountPtr<StubCondition>(new StubCondition("S")));
    EXPECT_FALSE(set->CheckTraitPresent(ActionFunction::TraitAnalysis));
    // The reference is a second measurement beside the source, so this one condition must give two
    // entries in the measurement set, in that order.
    auto shifted = Measurement({Source, "area 1 avg", Compare::Above, Mode::Shifted, 1.0, 0.0, 7.5});
    shifted->SetName("M");
    set->Add(shifted);
    EXPECT_TRUE(set->CheckTraitPresent(ActionFunction::TraitAnalysis | ActionFunction::TraitDAQ));
    EXPECT_EQ(set->GetMaxPastMeasurementTime(), 7.5);
    CRefcountPtr<ActionMeasurementSet> measurements(new ActionMeasurementSet());
    set->CreateMeasurements(*measurements);
    std::vector<CString> sources;
    for (const NorvalyMeasurementValue& value : measurements->GetFormat())
        sources.push_back(value.source);
    EXPECT_EQ(sources, (std::vector<CString>{Source, "area 1 avg"}));
    EXPECT_EQ(measurements->Find("area 1 avg"), 1);
    EXPECT_EQ(measurements->Find("area 1 max"), -1);
    EXPECT_EQ(measurements->GetMaxPastMeasurementTime(), 0.0); // probe values are of the frame itself
    measurements->Clear();
    EXPECT_EQ(measurements->Count(), 0);
    set->Activate(ActionIO());
    // The three refusals in turn are a source that names no value of its probe, a change over 0 s
    // and a negative hysteresis.
    EXPECT_THROW(Measurement({"point 1", "", Compare::Above, Mode::Value, 0, 0, 0}), CCustomException);
    EXPECT_THROW(Measurement({Source, "", Compare::Above, Mode::Change, 0, 0, 0}), CCustomException);
    EXPECT_THROW(Measurement({Source, "", Compare::Above, Mode::Value, 0, -1, 0}), CCustomException);
}

TEST(ActionConditionSet, PopulateConditionsListsLastingVisibleConditionsOfATypeAndSelectsTheGivenOne)
{
    CRefcountPtr<ActionConditionSet> set(new ActionConditionSet());
    CRefcountPtr<ActionConditionTimePulse> pulse(new ActionConditionTimePulse());
    pulse->SetName("Pulse");
    set->Add(CRefcountPtr<StubCondition>(new StubCondition("First")));
    set->Add(pulse);
    auto marker = CRefcountPtr<ActionConditionImageHeader>(new ActionConditionImageHeader());
    marker->SetName("Marked");
    set->Add(marker);
    QComboBox combo;
    combo.addItem("stale");
    // The wanted name matches without regard to case and the list shows the condition's own
    // spelling. The stale entry goes, and Pulse is left out as trigger-only.
    PopulateConditions(combo, *set, "marked");
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), QString("First"));
    EXPECT_EQ(combo.currentText(), QString("Marked"));
    // The type filter leaves only Marked, so the wanted Pulse is not in the list. Qt selects the
    // first item added to an empty combo box by itself, so an index of -1 needs the selection to
    // be cleared explicitly.
    PopulateConditions(combo, *set, "Pulse", ActionConditionImageHeader::TypeId);
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST(ActionConditionFactory, ListsTheTypesInOrderAndTheFilteredFactoryLeavesOutTheGivenOnes)
{
    const ActionConditionFactory& factory = RealtimeFactory::Instance().GetActionConditionFactory();
    EXPECT_EQ(factory.GetTypeIds(),
              (std::vector<CString>{"temperature", "daq", "ptz", "time_pulse", "combo", "image_header"}));
    for (const CString& id : factory.GetTypeIds()) {
        const CRefcountPtr<ActionCondition> condition = factory.Create(id);
        ASSERT_TRUE(condition) << id.GetString();
        EXPECT_EQ(condition->GetTypeId(), id);
    }
    EXPECT_FALSE(factory.Create("python"));
    // An id that is taken cannot be registered again, so the shared factory goes on making
    // combinations for it.
    EXPECT_FALSE(RealtimeFactory::Instance().RegisterActionConditionType(
        "combo", [] { return CRefcountPtr<ActionCondition>(new ActionConditionImageHeader()); }));

    // Leaving out an id the full factory does not know is no error. The other types keep their
    // order, and Create answers a left-out id with null although the full factory makes it.
    const ActionFunctionFilteredFactory filtered(factory, "", {"temperature", "python"});
    EXPECT_EQ(filtered.GetTypeIds(),
              (std::vector<CString>{"daq", "ptz", "time_pulse", "combo", "image_header"}));
    EXPECT_FALSE(filtered.Create("temperature"));
    EXPECT_TRUE(filtered.Create("combo"));
}

TEST(ActionFunctionNames, SyntaxHiddenConstantsTriggersAndNamespaces)
{
    struct Case
    {
        // Spaces are accepted inside a name and refused at either end. Punctuation alone is not
        // enough: "---" and "_-." are refused, while "-1-" has a digit and passes.
        const char* name;
        bool valid;
    } cases[] = {
        {"Oven hot", true}, {"zone_1-b.2", true}, {"", false},     {" lead", false}, {"trail ", false},
        {"#true", false},   {"a;b", false},       {"a::b", false}, {"\xe4", false},  {"---", false},
        {"_-.", false},     {"-1-", true}, // the lists' "no condition" entry
    };
    for (const Case& c : cases) {
        CString message;
        EXPECT_EQ(CheckFunctionNameSyntax(c.name, message), c.valid) << c.name;
        EXPECT_EQ(message.IsEmpty(), c.valid) << c.name;
    }
    CString message;
    EXPECT_TRUE(CheckFunctionNameSyntax(CString(std::string(64, 'x').c_str()), message));
    EXPECT_FALSE(CheckFunctionNameSyntax(CString(std::string(65, 'x').c_str()), message));

    EXPECT_TRUE(IsSameActionFunction("Oven", "oVEN"));
    // Only case is ignored; a trailing space is not trimmed, so these names differ.
    EXPECT_FALSE(IsSameActionFunction("Oven", "Oven "));
    EXPECT_TRUE(IsConstCondition("#TRUE"));
    EXPECT_TRUE(IsConstCondition(ActionCondition::ConstFalseConditionName));
    EXPECT_FALSE(IsConstCondition("true"));
    EXPECT_TRUE(IsHiddenActionFunction("#false"));
    EXPECT_FALSE(IsHiddenActionFunction("Oven"));
    EXPECT_EQ(ConditionTriggerName("Oven"), CString("Condition Oven"));
    EXPECT_EQ(AddActionFunctionNamespace("P", "Oven"), CString("P::Oven"));
}

} // namespace
} // namespace tessaro
