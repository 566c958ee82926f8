// Routine sets in a project value: the routines come back in their order with their triggers and
// options; an unknown type is refused naming it; broken and hostile records are refused, leaving
// the set as it was; and the kept inputs of the reader's fuzz target are replayed.
#include "platform/zentaro/ActionRoutineSetPlainPersist.h"
#include "platform/zentaro/ActionFunction.h"
#include "tests/platform/zentaro/KeptInputs.h"
#include "tests/platform/zentaro/NoteRoutine.h"
#include "tests/platform/zentaro/RoutineSetReader.h"

#include <gtest/gtest.h>

#include <string>

namespace tessaro {
namespace {

using test::NoteRoutine;

// Writes the fields directly, without the checks of an options page or of the reader, so a test
// can set up a routine in one call.
CRefcountPtr<NoteRoutine> Note(const CString& trigger, const CString& message, int priority)
{
    CRefcountPtr<NoteRoutine> routine(new NoteRoutine("note"));
    routine->SetTriggerCondition(trigger);
    routine->message = message;
    routine->priority = priority;
    return routine;
}

// A set of three routines, the one without options in the middle.
CRefcountPtr<ActionRoutineSet> ThreeRoutines()
{
    CRefcountPtr<ActionRoutineSet> set(new ActionRoutineSet());
    // The message holds quotes and braces, which are also syntax in the stored text, so it comes
    // back whole only if the writer and the reader treat them as part of the string.
    set->Add(Note("Hot spot", "too hot; \"call\" {now}", 7));
    CRefcountPtr<ActionRoutine> plain(new NoteRoutine("plain"));
    plain->SetTriggerCondition("Every minute");
    set->Add(plain);
    set->Add(Note("Door open", "", 0));
    return set;
}

TEST(ActionRoutineSet, ReplaceAndRemoveKeepEachRoutineInOnePlace)
{
    const CRefcountPtr<ActionRoutineSet> set = ThreeRoutines();
    // This reference keeps the first routine alive after Replace drops it from the set.
    const CRefcountPtr<ActionRoutine> first(set->GetRoutine(0));
    // The raw pointer is wrapped a second time while the temporary from Note still holds it; this
    // rests on the reference count being kept in the object itself.
    const CRefcountPtr<ActionRoutine> edited(Note("Hot spot", "edited", 1).Get());
    // Accepting this would put one routine at both 0 and 2, so two places would share its trigger
    // and options.
    EXPECT_FALSE(set->Replace(2, first)) << "held in another place";
    // With three routines the valid places are 0 to 2; Replace does not append at 3.
    EXPECT_FALSE(set->Replace(3, edited));
    EXPECT_FALSE(set->Replace(0, nullptr));
    EXPECT_TRUE(set->Replace(0, first)) << "its own place";
    EXPECT_TRUE(set->Replace(0, edited));
    EXPECT_EQ(set->GetRoutine(0), edited.Get());
    EXPECT_FALSE(set->Remove(3));
    EXPECT_FALSE(set->Remove(-1));
    // Removing place 1 closes the gap: "Door open" moves from 2 to 1, as checked below.
    EXPECT_TRUE(set->Remove(1));
    ASSERT_EQ(set->Count(), 2);
    EXPECT_EQ(set->GetRoutine(0), edited.Get());
    EXPECT_EQ(set->GetRoutine(1)->TriggerCondition(), "Door open");
}

TEST(ActionRoutineSetPlainPersist, RoutinesComeBackInTheirOrderWithTriggersAndOptions)
{
    const test::NoteRoutineFactory factory;
    const CRefcountPtr<ActionRoutineSet> set = ThreeRoutines();
    const CString stored = test::StoredRoutineSet(*set, factory);

    CRefcountPtr<ActionRoutineSet> read(new ActionRoutineSet());
    // The set is not empty before reading. If the reader appended instead of replacing, the count
    // would be 4 and "Old" would come first.
    read->Add(Note("Old", "replaced", 1));
    test::ReadStoredRoutineSet(*read, factory, stored);

    ASSERT_EQ(read->Count(), 3);
    const char* const types[] = {"note", "plain", "note"};
    const char* const triggers[] = {"Hot spot", "Every minute", "Door open"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read->GetRoutine(i)->GetTypeId(), types[i]) << i;
        EXPECT_EQ(read->GetRoutine(i)->TriggerCondition(), triggers[i]) << i;
    }
    const auto* first = dynamic_cast<NoteRoutine*>(read->GetRoutine(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->message, "too hot; \"call\" {now}");
    EXPECT_EQ(first->priority, 7);
    // Writing the read set again must give the same text, which also covers the options not
    // compared one by one above.
    EXPECT_EQ(test::StoredRoutineSet(*read, factory), stored);
}

TEST(ActionRoutineSetPlainPersist, AnUnknownTypeIsRefusedNamingItAndTheSetStaysAsItWas)
{
    const test::NoteRoutineFactory factory;
    const CRefcountPtr<ActionRoutineSet> set = ThreeRoutines();
    const CString before = test::StoredRoutineSet(*set, factory);
    CString stored = before;
    // "plain" occurs in no trigger or message of the three routines, so only the type id changes
    // and the record stays well formed.
    stored.Replace("plain", "send_fax");
    try {
        // Reads into the very set the text came from, so a partly applied read would show in the
        // final comparison.
        test::ReadStoredRoutineSet(*set, factory, stored);
        FAIL() << "an unknown type was read";
    } catch (const CFormatException& e) {
        EXPECT_NE(e.GetErrorMessage().Find("'send_fax'"), -1) << e.GetErrorMessage().GetString();
        // The message counts routines from one: the unknown type stands at index 1 and is reported
        // as "routine 2".
        EXPECT_NE(e.GetErrorMessage().Find("routine 2"), -1) << e.GetErrorMessage().GetString();
    }
    EXPECT_EQ(test::StoredRoutineSet(*set, factory), before);
}

TEST(ActionRoutineSetPlainPersist, BrokenAndHostileRecordsAreRefusedAndLeaveTheSetAsItWas)
{
    // Both long strings exceed their limit by exactly one character, so a limit check that is off
    // by one fails here.
    const std::string longName(MaxFunctionNameLength + 1, 'n');
    const std::string longMessage(NoteRoutine::MaxMessage + 1, 'm');
    std::string tooMany = "version i 1";
    // The <= makes MaxRoutines + 1 blocks, one more than the reader may take.
    for (int i = 0; i <= ActionRoutineSetPlainPersist::MaxRoutines; ++i)
        tooMany += " plain { }";
    struct Case
    {
        const char* what;
        std::string block;
    };
    // Each block is the inside of the record. The version has to come first and be 1, "s" marks a
    // text value and "i" an integer, and apart from the cases about the version itself each block
    // starts correctly, so the fault named is the one met.
    const Case cases[] = {
        {"no version", "note { trigger s \"A\" }"},
        {"version after a routine", "note { } version i 1"},
        {"a newer version", "version i 2"},
        {"version 0", "version i 0"},
        {"a routine that is not a block", "version i 1 note s \"A\""},
        {"a trigger that is not text", "version i 1 note { trigger i 3 }"},
        {"a trigger name too long", "version i 1 note { trigger s \"" + longName + "\" }"},
        {"a message too long", "version i 1 note { message s \"" + longMessage + "\" }"},
        {"a priority out of range", "version i 1 note { priority i 10 }"},
        {"more routines than a set holds", tooMany},
    };
    const test::NoteRoutineFactory factory;
    for (const Case& c : cases) {
        // A fresh set for each case keeps a set damaged by one record from hiding or causing a
        // failure in the next.
        const CRefcountPtr<ActionRoutineSet> set = ThreeRoutines();
        const CString before = test::StoredRoutineSet(*set, factory);
        // The header and the closing brace are added here and are the same for all cases, so a
        // refusal comes from the block.
        const CString stored = CString("calvetro-stream 1 ActionRoutineSet { ") + CString(c.block) + " }";
        EXPECT_THROW(test::ReadStoredRoutineSet(*set, factory, stored), CFormatException) << c.what;
        // Comparing the stored text covers the order, types, triggers and options at once.
        EXPECT_EQ(test::StoredRoutineSet(*set, factory), before) << c.what;
    }
}

TEST(ActionRoutineSetPlainPersist, EveryKeptInputOfTheReaderKeepsItsRules)
{
    test::ReplayKeptInputs("tests/platform/zentaro/routine_set_corpus", test::ReadRoutineSet);
}

} // namespace
} // namespace tessaro
