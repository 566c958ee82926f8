// Condition sets in a project value: a combination and a delayed condition come back with the
// conditions they read; a type the factory does not make (unknown, or left out by a filtered
// factory) is refused naming it, leaving the set as it was; and the kept inputs of the reader's
// fuzz target are replayed.
#include "platform/zentaro/ActionFunctionSetPlainPersist.h"
#include "platform/zentaro/ActionConditionCombination.h"
#include "platform/zentaro/ActionConditionImageHeader.h"
#include "platform/zentaro/ActionConditionMeasurement.h"
#include "platform/zentaro/DecoratedActionCondition.h"
#include "tests/platform/zentaro/FunctionSetReader.h"
#include "tests/platform/zentaro/KeptInputs.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// "Either" = OR of "Marked" and "Late"; "Late" is a marker condition delayed by 1.5 s on and
// 0.25 s off; "Hot" a temperature condition.
CRefcountPtr<ActionConditionSet> CombinedAndDelayed()
{
    CRefcountPtr<ActionConditionSet> set(new ActionConditionSet());
    CRefcountPtr<ActionConditionCombination> either(new ActionConditionCombination());
    either->SetName("Either");
    // Both operands are added after this combination, so it is stored before what it reads and the
    // reader must accept names that are not there yet.
    either->SetCombination(ActionConditionCombination::Operator::Or, {"Marked", "Late"});
    CRefcountPtr<ActionConditionImageHeader> marked(new ActionConditionImageHeader());
    marked->SetName("Marked");
    marked->SetDescription("the camera marked the frame");
    CRefcountPtr<ActionConditionImageHeader> inner(new ActionConditionImageHeader());
    // The name goes to the inner condition. The decoration built around it below is given none of
    // its own, yet the set lists it as Late.
    inner->SetName("Late");
    CRefcountPtr<ActionConditionMeasurement> hot(new ActionConditionMeasurement());
    hot->SetName("Hot");
    hot->SetSettings({"area 1 max", "", ActionConditionMeasurement::Compare::Above,
                      ActionConditionMeasurement::Mode::Value, 80.0, 1.0, 0.0});
    set->Add(either);
    set->Add(marked);
    set->Add(CRefcountPtr<ActionCondition>(new DecoratedActionCondition(inner, 1.5, 0.25)));
    set->Add(hot);
    return set;
}

TEST(ActionFunctionSetPlainPersist, ACombinationAndADelayedConditionComeBackWithWhatTheyRead)
{
    const CRefcountPtr<ActionConditionSet> set = CombinedAndDelayed();
    const CString stored = test::StoredFunctionSet(*set);
    CRefcountPtr<ActionConditionSet> read(new ActionConditionSet());
    test::ReadStoredFunctionSet(*read, stored);

    ASSERT_EQ(read->Count(), 4);
    const char* const names[] = {"Either", "Marked", "Late", "Hot"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(read->Get(i)->GetName(), names[i]) << i;
    // A wrong type throws std::bad_cast here and so fails the test. For Late the pointer form
    // gives null instead, which ASSERT_NE reports.
    const auto& either = dynamic_cast<ActionConditionCombination&>(*read->Get(0));
    EXPECT_EQ(either.GetOperator(), ActionConditionCombination::Operator::Or);
    EXPECT_EQ(either.GetOperands(), (std::vector<CString>{"Marked", "Late"}));
    EXPECT_EQ(read->Get(1)->GetDescription(), "the camera marked the frame");
    const auto* late = dynamic_cast<DecoratedActionCondition*>(read->Get(2));
    ASSERT_NE(late, nullptr);
    // 1.5 and 0.25 are exact in binary, so a plain comparison is enough after the way through the
    // text.
    EXPECT_EQ(late->GetOnDelay(), 1.5);
    EXPECT_EQ(late->GetOffDelay(), 0.25);
    EXPECT_EQ(late->GetInner().GetTypeId(), CString(ActionConditionImageHeader::TypeId));
    // Storing what was read gives the same text again. This covers what is not checked one by one
    // above, such as the threshold and hysteresis of Hot.
    EXPECT_EQ(test::StoredFunctionSet(*read), stored);
}

TEST(ActionFunctionSetPlainPersist, ATypeTheFactoryDoesNotMakeIsRefusedNamingItAndTheSetStaysAsItWas)
{
    const CString stored = test::StoredFunctionSet(*CombinedAndDelayed());
    const ActionFunctionFilteredFactory withoutProbes(RealtimeFactory::Instance().GetActionConditionFactory(),
                                                      "no probed image", {"temperature"});
    CString unknown = stored;
    // Only the type id is changed, so the text is refused for the unknown type and not for its
    // form.
    unknown.Replace("image_header", "smoke_alarm");
    struct Case
    {
        const char* what;
        CString stored;
        // This is a reference, so the factory must outlive the table; the filtered one is
        // therefore a local declared before it.
        const ActionConditionFactory& factory;
        const char* named;
    };
    const Case cases[] = {
        {"an unknown type", unknown, RealtimeFactory::Instance().GetActionConditionFactory(),
         "'smoke_alarm'"},
        {"a type the filtered factory leaves out", stored, withoutProbes, "'temperature'"},
    };
    for (const Case& c : cases) {
        CRefcountPtr<ActionConditionSet> set(new ActionConditionSet());
        // A condition already in the set shows whether a failed read changed it. In the second
        // case the refused type is that of Hot, the last of four, so three readable conditions
        // come before the refusal and still none of them may appear.
        CRefcountPtr<ActionConditionImageHeader> kept(new ActionConditionImageHeader());
        kept->SetName("Kept");
        set->Add(kept);
        SettingsProfileFile profile(QStringLiteral("functions.pproj"), QByteArray("calvetro-stream 1\n"));
        profile.SetString("Conditions", c.stored);
        ActionFunctionSetPlainPersist persist(*set, c.factory);
        try {
            ReadProfileObject_Throw(profile, "Conditions", persist);
            // ADD_FAILURE does not end the test, so the set is checked below even if the read
            // succeeds.
            ADD_FAILURE() << c.what << " was read";
        } catch (const CFormatException& e) {
            EXPECT_NE(e.GetErrorMessage().Find(c.named), -1)
                << c.what << ": " << e.GetErrorMessage().GetString();
        }
        ASSERT_EQ(set->Count(), 1) << c.what;
        EXPECT_EQ(set->Get(0)->GetName(), "Kept") << c.what;
    }
}

TEST(ActionFunctionSetPlainPersist, EveryKeptInputOfTheReaderKeepsItsRules)
{
    // The test states no expectation of its own: the rules are checked by the helpers, with the
    // reader passed in as a function.
    test::ReplayKeptInputs("tests/platform/zentaro/function_set_corpus", test::ReadFunctionSet);
}

} // namespace
} // namespace tessaro
