// Condition sets in their project stream: a set of every type and a delayed condition comes back
// with names, order and options; broken and hostile streams are refused with an error naming the
// stream and the condition, leaving the set as it was; and the kept inputs of the reader's fuzz
// target are replayed.
#include "platform/zentaro/ActionConditionSelfSet.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionCombination.h"
#include "platform/zentaro/ActionConditionImageHeader.h"
#include "platform/zentaro/ActionConditionMeasurement.h"
#include "platform/zentaro/ActionConditionTimePulse.h"
#include "platform/zentaro/DecoratedActionCondition.h"
#include "platform/zentaro/RealtimeFactory.h"
#include "tests/platform/zentaro/ConditionSetReader.h"
#include "tests/platform/zentaro/KeptInputs.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Drives the reading and writing of whole condition sets as text. One test builds a set in code,
// saves it, loads it into a second set and compares them; the others feed hand-written streams and
// check how they are refused. Each set is built with the shared factory returned here, and the
// texts go through one loading helper that supplies the header line. A refused load must leave the
// set as it was, so the tests also look at the set after the exception.
const ActionConditionFactory& Factory()
{
    return RealtimeFactory::Instance().GetActionConditionFactory();
}

// Reads the text into the set; a text without the stream's header line gets one.
void LoadText(ActionConditionSelfSet& set, const CString& text)
{
    CIStreamText in;
    // Only a header at the very start counts. An empty text becomes a stream with just the header,
    // which is why that case is refused for its missing version and not for a missing header.
    in.OpenFromString(text.Find("calvetro-stream") == 0 ? text : CString("calvetro-stream 1\n") + text);
    set.Load(in);
}

// Compares names, types, descriptions and options one by one, then the text saved again, which
// also catches a difference the single checks do not cover.
TEST(ActionConditionSelfSet, ASetOfEveryTypeAndADelayComesBackWithNamesOrderAndOptions)
{
    ActionConditionSelfSet set(Factory());
    CRefcountPtr<ActionConditionMeasurement> hot(new ActionConditionMeasurement());
    hot->SetName("Oven hot");
    // The quotes and the semicolon check the escaping. A semicolon is fine in a description,
    // though a name with one is refused in the test of broken streams.
    hot->SetDescription("max of the oven \"door\"; over 120");
    // These numbers have exact binary forms, so the settings can be compared for equality after
    // the trip through text.
    hot->SetSettings({"area 1 max", "point 2 val", ActionConditionMeasurement::Compare::Below,
                      ActionConditionMeasurement::Mode::Change, 120.5, 2.25, 7.5});
    CRefcountPtr<ActionConditionTimePulse> tick(new ActionConditionTimePulse());
    tick->SetName("tick");
    tick->SetPeriod(0.125);
    CRefcountPtr<ActionConditionImageHeader> marked(new ActionConditionImageHeader());
    marked->SetName("Marked");
    CRefcountPtr<ActionConditionCombination> both(new ActionConditionCombination());
    both->SetName("Both");
    // "Marked" and "Late" are names of conditions in this set, while "#true" matches none of them
    // and is still accepted as an operand.
    both->SetCombination(ActionConditionCombination::Operator::Or, {"Marked", "Late", "#true"});
    CRefcountPtr<ActionConditionImageHeader> inner(new ActionConditionImageHeader());
    inner->SetName("Late");
    // The decorator adds an on delay of 1.5 and no off delay. The name is set only on the inner
    // condition, yet the delayed one has to come back as "Late".
    CRefcountPtr<DecoratedActionCondition> late(new DecoratedActionCondition(inner, 1.5, 0.0));
    set.Add(both); // reads conditions that come after it
    set.Add(hot);
    set.Add(tick);
    set.Add(marked);
    set.Add(late);

    const CString text = test::SaveConditionSet(set);
    ActionConditionSelfSet loaded(Factory());
    LoadText(loaded, text);
    // Stops the test here if the count is wrong, since the checks below fetch conditions by index.
    ASSERT_EQ(loaded.Count(), 5);
    const char* names[] = {"Both", "Oven hot", "tick", "Marked", "Late"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(loaded.Get(i)->GetName(), CString(names[i]));
        EXPECT_EQ(loaded.Get(i)->GetTypeId(), set.Get(i)->GetTypeId());
        EXPECT_EQ(loaded.Get(i)->GetDescription(), set.Get(i)->GetDescription());
    }
    // A cast to a reference throws if the type is wrong, so a condition of another type fails the
    // test instead of being misread.
    EXPECT_EQ(dynamic_cast<ActionConditionMeasurement&>(*loaded.Get(1)).GetSettings(), hot->GetSettings());
    EXPECT_EQ(dynamic_cast<ActionConditionTimePulse&>(*loaded.Get(2)).GetPeriod(), 0.125);
    const auto& combination = dynamic_cast<ActionConditionCombination&>(*loaded.Get(0));
    EXPECT_EQ(combination.GetOperator(), ActionConditionCombination::Operator::Or);
    EXPECT_EQ(combination.GetOperands(), both->GetOperands());
    const auto* delayed = dynamic_cast<DecoratedActionCondition*>(loaded.Get(4));
    ASSERT_NE(delayed, nullptr);
    EXPECT_EQ(delayed->GetOnDelay(), 1.5);
    EXPECT_EQ(delayed->GetOffDelay(), 0.0);
    // The wrapped condition must keep its own type inside the decorator.
    EXPECT_EQ(delayed->GetInner().GetTypeId(), CString(ActionConditionImageHeader::TypeId));
    EXPECT_EQ(test::SaveConditionSet(loaded), text);
}

// Loads a good set first and then a broken text into the same set. The second load has to throw,
// name a reason and change nothing.
TEST(ActionConditionSelfSet, BrokenStreamsAreRefusedNamingTheStreamAndLeaveTheSetAsItWas)
{
    const CString good = "version i 1\n"
                         "condition { type s \"time_pulse\" name s \"T\" options { period d 2 } }\n";
    // The rows break the order and presence of fields, value ranges, and rules between conditions.
    // The names "A" and "a" collide because case is ignored, and the second one is blamed. Two
    // combinations where A reads B and B reads A are refused as a loop, though reading a later
    // condition is fine in itself, as the test above shows.
    struct Case
    {
        const char* text;
        // An empty reason accepts any message; it stands in the rows where only the refusal
        // counts.
        const char* reason; // a part of the message
    } cases[] = {
        {"condition { type s \"time_pulse\" name s \"T\" options { period d 2 } }", "version is missing"},
        {"version i 2", "version 2"},
        {"", "version is missing"},
        {"version i 1 condition { type s \"sonar\" name s \"T\" }",
         "condition 1: the condition type 'sonar'"},
        {"version i 1 condition { name s \"T\" }", "no type"},
        {"version i 1 condition { type s \"temperature\" name s \"T\" }", "no options"},
        {"version i 1 condition { type s \"image_header\" name s \"T\" options { } options { } }", "twice"},
        {"version i 1 condition { options { period d 2 } type s \"time_pulse\" name s \"T\" }",
         "before the type"},
        {"version i 1 condition { type s \"time_pulse\" name s \"T\" options { period d -2 } }", "period"},
        {"version i 1 condition { type s \"time_pulse\" name s \"a;b\" options { period d 2 } }",
         "condition 1"},
        {"version i 1 condition { type s \"image_header\" name s \"A\" options { } } condition { type s "
         "\"image_header\" name s \"a\" options { } }",
         "condition 2"},
        {"version i 1 condition { type s \"combo\" name s \"A\" options { operator i 0 operand s \"B\" } } "
         "condition { type s \"combo\" name s \"B\" options { operator i 2 operand s \"A\" } }",
         "depend on itself"},
        {"version i 1 condition { type s \"combo\" name s \"A\" options { operator i 7 operand s \"B\" } }",
         "condition 1"},
        {"version i 1 condition { type s \"temperature\" name s \"A\" options { source s \"point 1\" } }",
         "condition 1"},
        {"version i 1 condition { type s \"image_header\" name s \"A\" onDelay d -1 options { } }", "delays"},
        {"version i 1 condition { type i 3 }", ""},
        {"version i 1 condition { type s \"image_header\" name s \"A\"", ""},
    };
    for (const Case& c : cases) {
        ActionConditionSelfSet set(Factory());
        // The set needs content before the broken load, or a load that cleared it would go
        // unnoticed.
        LoadText(set, good);
        // The exception is caught by hand because its message is checked; one of another type
        // would leave the test and fail it.
        try {
            LoadText(set, c.text);
            ADD_FAILURE() << "read: " << c.text;
        } catch (const CFormatException& e) {
            const CString message = e.GetErrorMessage();
            EXPECT_NE(message.Find(c.reason), -1) << message.GetString();
        }
        ASSERT_EQ(set.Count(), 1) << c.text;
        // The count alone is not enough, since a broken load could have replaced the one condition
        // with another.
        EXPECT_EQ(set.Get(0)->GetName(), CString("T"));
    }
    // The semantic errors name the stream.
    ActionConditionSelfSet set(Factory());
    try {
        LoadText(set, "version i 1 condition { type s \"ptz\" }");
    } catch (const CFormatException& e) {
        EXPECT_EQ(e.GetErrorMessage().Find("Conditions\\ConditionsList"), 0)
            << e.GetErrorMessage().GetString();
    }
}

// Each text goes one past a limit. All three loads use the same set, so the final count of 0
// covers every refusal.
TEST(ActionConditionSelfSet, CountsAndLengthsAreBounded)
{
    ActionConditionSelfSet set(Factory());
    std::string many = "version i 1\n";
    // Running up to and including the limit writes one condition too many. Each gets its own name,
    // so a duplicate name cannot be the cause of the refusal.
    for (int i = 0; i <= ActionConditionSet::MaxConditions; ++i)
        many += "condition { type s \"image_header\" name s \"c" + std::to_string(i) + "\" options { } }\n";
    try {
        LoadText(set, CString(many.c_str()));
        ADD_FAILURE() << "read more than the most conditions";
    } catch (const CFormatException& e) {
        // The number is written out here, so it has to change together with MaxConditions.
        EXPECT_NE(e.GetErrorMessage().Find("more than 1000"), -1) << e.GetErrorMessage().GetString();
    }
    std::string operands = "version i 1 condition { type s \"combo\" name s \"A\" options { operator i 0 ";
    // Also one too many. "#true" needs no condition behind it, so the number of operands is what
    // the reader objects to.
    for (int i = 0; i <= ActionConditionCombination::MaxOperands; ++i)
        operands += "operand s \"#true\" ";
    EXPECT_THROW(LoadText(set, CString((operands + "} }").c_str())), CFormatException);
    const std::string longText(ActionConditionSelfSet::MaxDescriptionLength + 1, 'x');
    EXPECT_THROW(LoadText(set, CString(("version i 1 condition { type s \"image_header\" name s \"A\" "
                                        "description s \"" +
                                        longText + "\" }")
                                           .c_str())),
                 CFormatException);
    EXPECT_EQ(set.Count(), 0);
}

// The function handed over does the reading and holds the rules; this test only runs it on the
// files kept in the directory, so the path must follow if that directory moves.
TEST(ActionConditionSelfSet, EveryKeptInputOfTheReaderKeepsItsRules)
{
    test::ReplayKeptInputs("tests/platform/zentaro/condition_set_corpus", test::ReadConditionSet);
}

} // namespace
} // namespace tessaro
