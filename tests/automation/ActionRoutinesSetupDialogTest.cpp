// The "Actions" page: the routines of the project section come in stored order and go back in the
// order Up and Down made; an empty section gives no routines; a cancelled routine dialog changes
// nothing; Delete asks first; the buttons follow the selection.
#include "automation/ActionRoutinesSetupDialog.h"
#include "automation/CalvetroActionRoutineFactory.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "automation/RoutineSetStorage.h"
#include "common/ItemViewClicks.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/dravune/SettingsProfileSection.h"
#include "platform/ostrel/CEntryGrid.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionRoutineSet.h"
#include "tests/platform/zentaro/NoteRoutine.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaro::actions_page_test {
namespace {

// Fills the routine through its own type, as message is a member of NoteRoutine, and returns it as
// the base type that sets and the routine dialog work with.
CRefcountPtr<ActionRoutine> Note(const char* message, const char* trigger)
{
    CRefcountPtr<test::NoteRoutine> routine(new test::NoteRoutine("note"));
    routine->message = message;
    routine->SetTriggerCondition(trigger);
    return CRefcountPtr<ActionRoutine>(routine.Get());
}

// The cast is unchecked and holds because the sets in these tests contain note routines only.
std::vector<std::string> Messages(const ActionRoutineSet& set)
{
    std::vector<std::string> messages;
    for (int i = 0; i < set.Count(); ++i)
        messages.push_back(static_cast<const test::NoteRoutine*>(set.GetRoutine(i))->message.str());
    return messages;
}

class ActionRoutinesSetupDialogTest : public ::testing::Test
{
protected:
    // Stores routines with those messages (triggered by "<message> on") in the section.
    void Store(const std::vector<const char*>& messages)
    {
        // Goes through a set of its own, so the session's set stays untouched until a page reads
        // the section. Writing replaces the earlier list, which lets a test call Store repeatedly.
        const CRefcountPtr<ActionRoutineSet> set(new ActionRoutineSet());
        for (const char* message : messages)
            set->Add(Note(message, (std::string(message) + " on").c_str()));
        ASSERT_TRUE(WriteRoutineSet(*set, *section));
    }

    // A new page over the section, answering the routine dialog and the delete question as the
    // test says.
    std::unique_ptr<ActionRoutinesSetupDialog> Page()
    {
        ActionRoutinesSetupDialog::Environment env;
        env.section = section;
        env.factory = factory;
        // Stands in for the modal dialog: it notes which routine it was given, null for a new one,
        // and returns answer at once. The lambdas read the fixture's members when they are called,
        // so a test can change answer and yes while the page exists.
        env.editRoutine = [this](QWidget*, const ActionRoutine* existing, const ActionRoutineFactory&,
                                 const ActionConditionSet&, const ActionConstIO&) {
            edited.push_back(existing);
            return answer;
        };
        env.confirmDelete = [this](QWidget*) {
            ++asked;
            return yes;
        };
        return std::make_unique<ActionRoutinesSetupDialog>(dialog, mode, env);
    }

    // The stored routines, read back.
    std::vector<std::string> Stored() const
    {
        // Reads into a new set and not the session's, so it shows what was saved and not what the
        // page currently holds.
        const CRefcountPtr<ActionRoutineSet> set(new ActionRoutineSet());
        ReadRoutineSet(*factory, *section, *set);
        return Messages(*set);
    }

    static std::vector<std::string> Rows(const CEntryGrid& list)
    {
        std::vector<std::string> rows;
        for (int row = 0; row < list.GetRowCount(); ++row)
            rows.push_back(list.GetCellText(row, 0).str() + " | " + list.GetCellText(row, 1).str());
        return rows;
    }

    // The page works on the session's set, so the tests see its changes here before anything is
    // saved.
    const ActionRoutineSet& Set() const { return *session->GetRoutineSet(); }

    CRefcountPtr<SettingsProfile> section = new SettingsProfileSection(
        new SettingsProfileFile(QStringLiteral("project.pproj"), QByteArray("calvetro-stream 1\n")),
        ActionsSectionName);
    CRefcountPtr<CalvetroActionRoutineFactory> factory =
        new CalvetroActionRoutineFactory({new test::NoteRoutineFactory()});
    ProcessControlMode mode{ProcessControlMode::Environment()};
    CRefcountPtr<ProcessControlSession> session = new ProcessControlSession();
    // Built from mode and session and therefore declared after them; members are initialised in
    // the order of their declaration.
    ProcessControlSetupDialog dialog{mode, session};
    CRefcountPtr<ActionRoutine> answer; // what the routine dialog answers (null: Cancel)
    std::vector<const ActionRoutine*> edited;
    bool yes = true;
    int asked = 0;
};

TEST_F(ActionRoutinesSetupDialogTest, RoutinesRoundTripInTheOrderUpAndDownGiveThem)
{
    Store({"a", "b", "c"});
    const auto page = Page();
    EXPECT_EQ(page->GetTitle(true).str(), "Actions");
    EXPECT_EQ(Rows(*page->GetList()), (std::vector<std::string>{"Write a note: a | Condition a on",
                                                                "Write a note: b | Condition b on",
                                                                "Write a note: c | Condition c on"}));
    // A page over stored routines selects its first row by itself, and filling the list does not
    // count as a change.
    EXPECT_EQ(page->GetList()->GetSelectedRow(), 0);
    EXPECT_FALSE(page->IsModified());

    page->GetList()->SelectRow(2);
    page->OnMoveUp(); // a c b
    // The selection moves along with the routine, from row 2 to row 1. That is what lets
    // OnMoveDown be called several times in a row below for the same routine.
    EXPECT_EQ(page->GetList()->GetSelectedRow(), 1);
    EXPECT_TRUE(page->IsModified());
    page->GetList()->SelectRow(0);
    page->OnMoveDown(); // c a b
    page->OnMoveDown(); // c b a
    EXPECT_EQ(page->GetList()->GetSelectedRow(), 2);
    page->OnMoveDown(); // the last stays last
    EXPECT_EQ(Messages(Set()), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(Rows(*page->GetList()).front(), "Write a note: c | Condition c on");
    EXPECT_EQ(Stored(), (std::vector<std::string>{"a", "b", "c"})) << "nothing written before Save";

    ASSERT_TRUE(page->Save());
    EXPECT_FALSE(page->IsModified());
    EXPECT_EQ(Stored(), (std::vector<std::string>{"c", "b", "a"}));
    // A page made again shows the stored order.
    const auto again = Page();
    // Making a page reads the section into the session's set again, so this order comes from the
    // store and not from the earlier moves.
    EXPECT_EQ(Messages(Set()), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(again->GetList()->GetRowCount(), 3);
}

TEST_F(ActionRoutinesSetupDialogTest, ASectionWithoutAListGivesNoRoutines)
{
    // The routine is in the session but not in the section. The new page must empty the set, or an
    // action from an earlier state would stay active.
    session->GetRoutineSet()->Add(Note("left over", "x"));
    const auto page = Page();
    EXPECT_EQ(Set().Count(), 0);
    EXPECT_EQ(page->GetList()->GetRowCount(), 0);
    EXPECT_FALSE(page->IsModified());
    page->Start(*session); // no routines: no controller is started
    EXPECT_TRUE(page->Save());
    EXPECT_TRUE(Stored().empty());
}

TEST_F(ActionRoutinesSetupDialogTest, TheRoutineDialogChangesTheSetOnOkOnly)
{
    Store({"a"});
    const auto page = Page();

    answer = nullptr; // Cancel
    page->OnAdd();
    page->OnEdit();
    // Adding passes null to the routine dialog, editing passes the routine of the selected row.
    // After two cancelled calls the set, the list and the modified flag are as before.
    EXPECT_EQ(edited, (std::vector<const ActionRoutine*>{nullptr, Set().GetRoutine(0)}));
    EXPECT_EQ(Messages(Set()), std::vector<std::string>{"a"});
    EXPECT_EQ(page->GetList()->GetRowCount(), 1);
    EXPECT_FALSE(page->IsModified());

    answer = Note("b", "hot");
    page->OnAdd();
    EXPECT_EQ(Messages(Set()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Rows(*page->GetList()).back(), "Write a note: b | Condition hot");
    EXPECT_TRUE(page->IsModified());

    // A routine the set holds already is not added twice; OK still counts as a change.
    ASSERT_TRUE(page->Save());
    // The answer is still the same object that was added before. Saving has just reset the
    // modified flag, so the flag seen below comes from this call alone.
    page->OnAdd();
    EXPECT_EQ(Set().Count(), 2);
    EXPECT_EQ(page->GetList()->GetRowCount(), 2);
    EXPECT_TRUE(page->IsModified());

    // Edit (the button, or activating a cell of the row) puts the answer in the routine's place.
    ASSERT_TRUE(page->Save());
    page->GetList()->SelectRow(0);
    answer = Note("a2", "cold");
    // Sends the grid's signal directly, for the second column, to show that the whole row opens
    // the editor and not just its first cell.
    Q_EMIT page->GetList()->activated(page->GetList()->model()->index(0, 1));
    EXPECT_EQ(Messages(Set()), (std::vector<std::string>{"a2", "b"}));
    EXPECT_EQ(Rows(*page->GetList()).front(), "Write a note: a2 | Condition cold");
    EXPECT_TRUE(page->IsModified());
}

TEST_F(ActionRoutinesSetupDialogTest, DeleteAsksAndRemovesTheSelectedRoutineOnYes)
{
    Store({"a", "b", "c"});
    const auto page = Page();
    page->GetList()->SelectRow(1);
    yes = false;
    page->OnDelete();
    // The question was asked, but the answer No leaves the set and the modified flag alone.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Set().Count(), 3);
    EXPECT_FALSE(page->IsModified());

    yes = true;
    page->OnDelete();
    EXPECT_EQ(asked, 2);
    // Row 1 was still selected after the refusal, so "b" is removed and its neighbours keep their
    // order.
    EXPECT_EQ(Messages(Set()), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(Rows(*page->GetList()), (std::vector<std::string>{"Write a note: a | Condition a on",
                                                                "Write a note: c | Condition c on"}));
    EXPECT_TRUE(page->IsModified());
    ASSERT_TRUE(page->Save());
    EXPECT_EQ(Stored(), (std::vector<std::string>{"a", "c"}));
}

TEST_F(ActionRoutinesSetupDialogTest, TheProgramsDeleteQuestionIsAYesNoQuestion)
{
    for (const bool answerYes : {false, true}) {
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // The question blocks in its own event loop, so the answer must be scheduled before it
        // opens; the timer fires inside that loop. Without it the call would wait for a user.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A failed ASSERT leaves just this lambda, as it returns nothing to the test around
            // it.
            ASSERT_NE(box, nullptr);
            text = box->text();
            icon = box->icon();
            box->button(answerYes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        EXPECT_EQ(ActionRoutinesSetupDialog::ProgramEnvironment().confirmDelete(nullptr), answerYes);
        EXPECT_EQ(text, QStringLiteral("Delete the selected action?"));
        EXPECT_EQ(icon, QMessageBox::Question);
    }
}

TEST_F(ActionRoutinesSetupDialogTest, ButtonsFollowTheSelection)
{
    struct Case
    {
        int routines;
        int selected; // -1: none
        bool edit, remove, up, down;
    };
    // Edit and Delete need a selected row, Up a row above it and Down a row below it. A single
    // routine can therefore be edited but not moved, and with three routines only row 1 can go
    // both ways.
    const Case cases[] = {
        {0, -1, false, false, false, false}, {1, 0, true, true, false, false},
        {3, 0, true, true, false, true},     {3, 1, true, true, true, true},
        {3, 2, true, true, true, false},     {3, -1, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.routines) + " routines, row " + std::to_string(c.selected));
        std::vector<const char*> messages(std::size_t(c.routines), "m");
        Store(messages);
        const auto page = Page();
        // The page selects the first row itself, so -1 is needed to clear the selection for the
        // last case.
        page->GetList()->SelectRow(c.selected);
        // The buttons are found by object name, which is the control number as text: 609 edits,
        // 415 deletes, 686 moves up and 687 moves down. 589 is expected to be enabled in each
        // case, with or without a selection.
        const auto enabled = [&](const char* name) {
            return page->findChild<QPushButton*>(QLatin1String(name))->isEnabled();
        };
        EXPECT_EQ(enabled("609"), c.edit);
        EXPECT_EQ(enabled("415"), c.remove);
        EXPECT_EQ(enabled("686"), c.up);
        EXPECT_EQ(enabled("687"), c.down);
        EXPECT_TRUE(enabled("589"));
    }
}

// The page opened over stored routines (as on every opening after the first) has its first row
// selected; a click on another row makes it current before it selects it, and the buttons follow.
TEST_F(ActionRoutinesSetupDialogTest, ButtonsFollowARowTheUserClicks)
{
    Store({"a", "b", "c"});
    const auto page = Page();
    // A real click needs rows with a place on the screen, so the page gets a size and is shown
    // first.
    page->resize(500, 300);
    page->show();
    CEntryGrid& list = *page->GetList();
    const auto enabled = [&](const char* name) {
        return page->findChild<QPushButton*>(QLatin1String(name))->isEnabled();
    };
    // Row 0 is selected at the start, so this order makes each click change the selection,
    // including the one back to the first row.
    for (const int row : {1, 2, 0}) {
        SCOPED_TRACE("row " + std::to_string(row));
        ASSERT_TRUE(test::ClickRow(list, row));
        // The button states mean something only if the click has selected the row, so the test
        // stops here if it has not.
        ASSERT_EQ(list.GetSelectedRow(), row);
        EXPECT_TRUE(enabled("609"));
        EXPECT_TRUE(enabled("415"));
        EXPECT_EQ(enabled("686"), row > 0);
        EXPECT_EQ(enabled("687"), row < 2);
    }
}

} // namespace
} // namespace tessaro::actions_page_test
