// The descriptions the condition lists show: a condition's own description wins; without one, a
// measurement says what it compares (probe names in the converter's display form), a combination
// names its operands, a delayed condition shows its inner condition's, and other types show none.
#include "platform/zentaro/ActionConditionCombination.h"
#include "platform/zentaro/ActionConditionMeasurement.h"
#include "platform/zentaro/ActionConditionTimePulse.h"
#include "platform/zentaro/DecoratedActionCondition.h"
#include "platform/zentaro/ThermoProbeNameConverter.h"

#include <gtest/gtest.h>

#include <string>

namespace tessaro::condition_description_test {
namespace {

// Shows "area 1" as "<area 1>" and every code as "m<code>".
class BracketConverter final : public ThermoProbeNameConverter
{
public:
    bool ParseKind(const CString&, int&) const override { return false; }
    // The brackets show in the expected texts which part of a name went through the converter.
    CString ToDisplayName(const CString& name) const override { return "<" + name + ">"; }
    CString ToInternalName(const CString& name) const override { return name; }
    // Shows the bare code, so the expected texts reveal that "max" arrives as 2 and "val" as 0.
    CString MeasurementDisplayName(int code) const override { return FormatString("m%d", code); }
};

// Returns the base type by building a second pointer from the raw one. This works because the
// count is kept in the object, so the local pointer can let go without destroying it.
CRefcountPtr<ActionCondition> Measurement(ActionConditionMeasurement::Settings settings)
{
    CRefcountPtr<ActionConditionMeasurement> condition(new ActionConditionMeasurement());
    condition->SetSettings(settings);
    return CRefcountPtr<ActionCondition>(condition.Get());
}

// The operands are only names here; no condition called "Hot" or "Door open" has to exist for the
// description.
CRefcountPtr<ActionCondition> Combination(ActionConditionCombination::Operator op,
                                          std::vector<CString> operands)
{
    CRefcountPtr<ActionConditionCombination> condition(new ActionConditionCombination());
    condition->SetCombination(op, operands);
    return CRefcountPtr<ActionCondition>(condition.Get());
}

// Each row is checked twice, first for the text made from the settings and then for a description
// of its own, which must replace that text for every type, even the timer that otherwise shows
// nothing.
TEST(ActionConditionDisplayDescription, SaysWhatTheConditionDoesUnlessItHasItsOwn)
{
    using Compare = ActionConditionMeasurement::Compare;
    using Mode = ActionConditionMeasurement::Mode;
    using Operator = ActionConditionCombination::Operator;
    const BracketConverter converter;
    const CRefcountPtr<ActionCondition> above =
        Measurement({"area 1 max", "", Compare::Above, Mode::Value, 80.0});
    struct Case
    {
        const char* what;
        CRefcountPtr<ActionCondition> condition;
        std::string expected;
    };
    // A name such as "area 1 max" is split, the probe part going through the brackets and the last
    // word becoming a code: "<area 1> m2". In the shifted row the last setting, 10.0, becomes "10
    // s ago" and the value -1.5 is added to the reference as "+ -1.5". An empty second name leaves
    // only the number to compare with, and a combination of one operand shows no operator unless
    // it is NOT.
    const Case cases[] = {
        {"value above", above, "<area 1> m2 > 80"},
        {"shifted below a reference",
         Measurement({"area 1 max", "point 2 val", Compare::Below, Mode::Shifted, -1.5, 0.0, 10.0}),
         "<area 1> m2 10 s ago < <point 2> m0 + -1.5"},
        {"change", Measurement({"area 1 max", "", Compare::Above, Mode::Change, 2.0, 0.0, 0.5}),
         "change of <area 1> m2 in 0.5 s > 2"},
        {"AND", Combination(Operator::And, {"Hot", "Door open"}), "Hot AND Door open"},
        {"OR", Combination(Operator::Or, {"Hot"}), "Hot"},
        {"NOT", Combination(Operator::Not, {"Hot"}), "NOT Hot"},
        {"delayed",
         CRefcountPtr<ActionCondition>(new DecoratedActionCondition(
             Measurement({"area 1 max", "", Compare::Above, Mode::Value, 80.0}), 1.0, 0.0)),
         "<area 1> m2 > 80"},
        {"timer", CRefcountPtr<ActionCondition>(new ActionConditionTimePulse()), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.condition->GetDisplayDescription(converter).str(), c.expected) << c.what;
        // This must come after the first check, since it hides the generated text from then on.
        // The row is const, but the condition it points to can still be changed.
        c.condition->SetDescription("own words");
        EXPECT_EQ(c.condition->GetDisplayDescription(converter).str(), "own words") << c.what;
    }
}

} // namespace
} // namespace tessaro::condition_description_test
