// The routine dialog: a new routine gets the chosen type, the chosen trigger condition and the
// entries of its options page on OK; OK is refused without a trigger or with entries the page
// refuses; an existing routine is edited as a copy, so Cancel leaves it as it was.
#include "platform/zentaro/ActionRoutineDialog.h"
#include "platform/zentaro/ActionConditionImageHeader.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionConditionTimePulse.h"
#include "tests/platform/zentaro/NoteRoutine.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::NoteRoutine;

// "Marked" (lasting), "Every minute" (trigger-only) and "Door".
CRefcountPtr<ActionConditionSet> Conditions()
{
    // The order of the names is part of the contract: the tests choose triggers by combo index, 0
    // for "Marked", 1 for "Every minute" and 2 for "Door".
    CRefcountPtr<ActionConditionSet> set(new ActionConditionSet());
    for (const char* name : {"Marked", "Every minute", "Door"}) {
        CRefcountPtr<ActionCondition> condition;
        if (CString(name) == "Every minute")
            condition = CRefcountPtr<ActionCondition>(new ActionConditionTimePulse());
        else
            condition = CRefcountPtr<ActionCondition>(new ActionConditionImageHeader());
        condition->SetName(name);
        set->Add(condition);
    }
    return set;
}

// Reads the texts in box order, so a comparison checks the order of the entries as well as their
// names.
QStringList Items(const QComboBox& box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

// Changes only the page's widgets; the routine takes the entries when the dialog is accepted or
// ValidateOptions is called. The function returns void because ASSERT_NE needs that, and a failed
// assertion leaves this helper only, not the calling test.
void Enter(const ActionRoutineDialog& dialog, const QString& message, int priority)
{
    ASSERT_NE(dialog.OptionsPage(), nullptr);
    // The widgets are looked up by type and object name, so renaming them on the page breaks every
    // test that calls this helper.
    dialog.OptionsPage()->findChild<QLineEdit*>(QStringLiteral("message"))->setText(message);
    // QSpinBox clamps setValue to its range, so callers must pass priorities inside it for the
    // expected number to come back.
    dialog.OptionsPage()->findChild<QSpinBox*>(QStringLiteral("priority"))->setValue(priority);
}

TEST(ActionRoutineDialog, ANewRoutineGetsTheChosenTypeTriggerAndOptionsOnOk)
{
    const test::NoteRoutineFactory factory;
    const CRefcountPtr<ActionConditionSet> conditions = Conditions();
    ActionRoutineDialog dialog(nullptr, factory, *conditions, ActionConstIO());
    EXPECT_EQ(Items(*dialog.TypeBox()), (QStringList{"Write a note", "Do nothing"}));
    EXPECT_EQ(Items(*dialog.TriggerBox()), (QStringList{"Marked", "Every minute", "Door"}));
    // The first condition is chosen from the start, so a new routine can be accepted without
    // touching the trigger box.
    EXPECT_EQ(dialog.TriggerBox()->currentIndex(), 0);
    EXPECT_TRUE(dialog.TypeBox()->isEnabled());

    dialog.TriggerBox()->setCurrentIndex(2);
    Enter(dialog, QStringLiteral("close the door"), 4);
    // Calling accept() directly takes the place of the OK button. The dialog is not run with
    // exec(), so no event loop is needed, and result() can be read right after.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The raw pointer owns nothing; the dialog must stay alive while the routine is examined.
    const auto* routine = dynamic_cast<NoteRoutine*>(dialog.GetRoutine().Get());
    ASSERT_NE(routine, nullptr);
    EXPECT_EQ(routine->GetTypeId(), "note");
    EXPECT_EQ(routine->TriggerCondition(), "Door");
    EXPECT_EQ(routine->message, "close the door");
    EXPECT_EQ(routine->priority, 4);
}

TEST(ActionRoutineDialog, ChoosingAnotherTypeMakesItsRoutineAndKeepsTheTrigger)
{
    const test::NoteRoutineFactory factory;
    const CRefcountPtr<ActionConditionSet> conditions = Conditions();
    ActionRoutineDialog dialog(nullptr, factory, *conditions, ActionConstIO());
    // The trigger is chosen before the type. In the other order the test could not show that
    // making a new routine leaves the trigger box alone.
    dialog.TriggerBox()->setCurrentIndex(1);
    dialog.TypeBox()->setCurrentIndex(1);
    EXPECT_EQ(dialog.OptionsPage(), nullptr) << "the plain routine has no page";
    EXPECT_EQ(dialog.TriggerBox()->currentText(), "Every minute");
    // With no options page there is nothing to validate, and OK must still store the trigger.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.GetRoutine());
    EXPECT_EQ(dialog.GetRoutine()->GetTypeId(), "plain");
    EXPECT_EQ(dialog.GetRoutine()->TriggerCondition(), "Every minute");
}

TEST(ActionRoutineDialog, OkIsRefusedWithoutATriggerOrWithEntriesThePageRefuses)
{
    const test::NoteRoutineFactory factory;
    const CRefcountPtr<ActionConditionSet> conditions = Conditions();
    {
        // Each block has its own dialog, so neither the result nor the error text of one case can
        // leak into the next.
        ActionRoutineDialog dialog(nullptr, factory, *conditions, ActionConstIO());
        // The trigger box already stands on "Marked", so the empty message is the only reason left
        // to refuse.
        Enter(dialog, QString(), 1);
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted) << "an empty message";
        // The dialog is not shown, so isVisible() would be false whatever the label's state;
        // isHidden() tells whether the label itself was hidden.
        EXPECT_FALSE(dialog.ErrorLabel()->isHidden());
        // "Marked" is chosen in the box at this point, so the trigger may be stored only after the
        // page's entries have passed.
        EXPECT_EQ(dialog.GetRoutine()->TriggerCondition(), "") << "nothing is taken from a refused OK";
        // The same dialog is corrected and accepted: a refusal must leave it usable.
        Enter(dialog, QStringLiteral("now"), 1);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    {
        const CRefcountPtr<ActionConditionSet> none(new ActionConditionSet());
        ActionRoutineDialog dialog(nullptr, factory, *none, ActionConstIO());
        // The message is valid here, so only the missing trigger can cause the refusal.
        Enter(dialog, QStringLiteral("now"), 1);
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted) << "no trigger condition";
    }
}

TEST(ActionRoutineDialog, AnExistingRoutineIsEditedAsACopySoCancelLeavesItAsItWas)
{
    const test::NoteRoutineFactory factory;
    const CRefcountPtr<ActionConditionSet> conditions = Conditions();
    CRefcountPtr<NoteRoutine> original(new NoteRoutine("note"));
    // The spelling differs on purpose from the set's "Door": the box must find the condition,
    // while the original must keep its own "door".
    original->SetTriggerCondition("door"); // matched without case
    original->message = "old";
    original->priority = 2;
    {
        ActionRoutineDialog dialog(nullptr, *original, factory, *conditions, ActionConstIO());
        EXPECT_FALSE(dialog.TypeBox()->isEnabled());
        EXPECT_EQ(dialog.TypeBox()->currentText(), "Write a note");
        EXPECT_EQ(dialog.TriggerBox()->currentText(), "Door");
        EXPECT_EQ(dialog.OptionsPage()->findChild<QLineEdit*>(QStringLiteral("message"))->text(), "old");
        // Both the page and the trigger are changed before Cancel, so a write through to the
        // original in either place would show.
        Enter(dialog, QStringLiteral("new"), 9);
        dialog.TriggerBox()->setCurrentIndex(0);
        dialog.reject();
        // This pushes "new" and 9 from the page into the dialog's routine. If the dialog held the
        // original instead of a copy, the checks below would see them.
        dialog.GetRoutine()->ValidateOptions(dialog.OptionsPage()); // even the copy's entries taken
    }
    EXPECT_EQ(original->message, "old");
    EXPECT_EQ(original->priority, 2);
    EXPECT_EQ(original->TriggerCondition(), "door");

    ActionRoutineDialog dialog(nullptr, *original, factory, *conditions, ActionConstIO());
    Enter(dialog, QStringLiteral("new"), 9);
    dialog.TriggerBox()->setCurrentIndex(0);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const auto* edited = dynamic_cast<NoteRoutine*>(dialog.GetRoutine().Get());
    ASSERT_NE(edited, nullptr);
    // OK yields another object than the one passed in, so a caller has to fetch the edited routine
    // from the dialog and put it in place itself.
    EXPECT_NE(edited, original.Get());
    EXPECT_EQ(edited->message, "new");
    EXPECT_EQ(edited->priority, 9);
    EXPECT_EQ(edited->TriggerCondition(), "Marked");
    EXPECT_EQ(original->message, "old");
}

// A stored name that matches no condition leaves the box without a choice instead of silently
// falling back to the first entry.
TEST(ActionRoutineDialog, ATriggerTheSetNoLongerHoldsMustBeChosenAgain)
{
    const test::NoteRoutineFactory factory;
    const CRefcountPtr<ActionConditionSet> conditions = Conditions();
    CRefcountPtr<NoteRoutine> original(new NoteRoutine("note"));
    original->SetTriggerCondition("Removed");
    original->message = "kept";
    ActionRoutineDialog dialog(nullptr, *original, factory, *conditions, ActionConstIO());
    EXPECT_EQ(dialog.TriggerBox()->currentIndex(), -1);
    // The message "kept" is valid, so the refusal can come only from the missing choice.
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.TriggerBox()->setCurrentIndex(1);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetRoutine()->TriggerCondition(), "Every minute");
}

} // namespace
} // namespace tessaro
