// The conditions editor: the add buttons and the "Others >" menu for five, six and seven condition
// types, the types' display names, the cells of a row, adding (accepted, cancelled, a taken name),
// renaming (the descriptions of the other rows follow, the surrounding hears of it), the delete
// questions without and with dependents, Up and Down at the ends of the list, a filter wrapped only
// when the user accepts it, and a read-only editor. The engine's dialogs and the questions are
// answered through the editor's environment.
#include "automation/ActionConditionsEditor.h"

#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "common/ItemViewClicks.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/ostrel/CEntryGrid.h"
#include "platform/zentaro/ActionConditionCombination.h"
#include "platform/zentaro/ActionConditionMeasurement.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/DecoratedActionCondition.h"
#include "platform/zentaro/RealtimeFactory.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tessaro::conditions_editor_test {
namespace {

// Offers the given type ids; makes the engine's condition of a known type, a timer otherwise.
class ListedTypes final : public ActionConditionFactory
{
public:
    explicit ListedTypes(std::vector<CString> ids) : m_ids(std::move(ids)) {}
    std::vector<CString> GetTypeIds() const override { return m_ids; }
    CRefcountPtr<ActionCondition> Create(const CString& typeId) const override
    {
        created.push_back(typeId.str());
        const ActionConditionFactory& engine = RealtimeFactory::Instance().GetActionConditionFactory();
        CRefcountPtr<ActionCondition> condition = engine.Create(typeId);
        // An empty answer from the engine is replaced by a timer, so the editor gets a condition
        // to work with even for an id the test made up. The id was noted before, so `created`
        // lists it under its own name and not as "time_pulse".
        return condition ? condition : engine.Create("time_pulse");
    }

    mutable std::vector<std::string> created;

private:
    std::vector<CString> m_ids;
};

// Hears what the editor tells the session's surrounding.
class SurroundingLog final : public ActionFunctionSurroundingEventSink
{
public:
    void OnQueryFunctionUsers(ActionFunctionSurrounding*, ActionFunctionUsersRequest&) override {}
    void OnFunctionChanged(ActionFunctionSurrounding*, ActionFunction* function) override
    {
        events.push_back("changed " + function->GetName().str());
    }
    void OnFunctionDeleted(ActionFunctionSurrounding*, const CString& name) override
    {
        events.push_back("deleted " + name.str());
    }
    void OnFunctionRenamed(ActionFunctionSurrounding*, const std::pair<CString, CString>& names) override
    {
        events.push_back("renamed " + names.first.str() + " to " + names.second.str());
    }
    void OnFunctionListChanged(ActionFunctionSurrounding*) override { events.push_back("reordered"); }

    std::vector<std::string> events;
};

// The size the editor has on the "Conditions" page of the setup dialog at its default size.
const QSize kPageSize(440, 500);

// Six types are one more than there are add buttons, so an editor opened with this default has the
// first four on buttons, and "combo" and "image_header" in the "Others >" menu.
const std::vector<CString> kEngineTypes = {"temperature", "daq",   "ptz",
                                           "time_pulse",  "combo", "image_header"};

// Each test fills the session's set, opens an editor on it and then mostly calls the editor's
// handlers directly. Results are read from three places: the set through Names, the grid through
// Cell and the notices through m_log. A change that reaches one of them but not the others
// therefore shows up.
class ConditionsEditorTest : public ::testing::Test
{
protected:
    ConditionsEditorTest() { m_session->GetSurrounding().AddSink(m_log); }
    // This runs before the members are destroyed, so the surrounding is still alive and lets go of
    // m_log before the log itself goes.
    ~ConditionsEditorTest() override { m_session->GetSurrounding().RemoveSink(m_log); }

    // An editor over the session's set whose dialogs answer as the test says: the condition dialog
    // runs `edit` (accepting when it answers true), the filter dialog sets delays of 2 and 0.5 s
    // when `acceptFilter`, questions answer `answer` and are kept.
    ActionConditionsEditor& Open(std::vector<CString> types = kEngineTypes, bool editable = true)
    {
        m_factory = std::make_unique<ListedTypes>(std::move(types));
        ActionConditionsEditor::Environment environment;
        // The callbacks hold only `this` and look up `answer`, `edit` and `acceptFilter` when they
        // are called. A test can therefore change a reply after Open, as the delete test does when
        // it goes from No to Yes.
        environment.messageBox = [this](const CString& text, unsigned type) {
            questions.push_back(text.str());
            boxTypes.push_back(type);
            return answer;
        };
        environment.editCondition = [this](ActionCondition& condition, QWidget*, ProbedThermoImage*,
                                           const ActionIO& io, bool editable) {
            lentPools.push_back(io.daqPool);
            EXPECT_TRUE(editable);
            return edit(condition);
        };
        environment.editDecoration = [this](DecoratedActionCondition& condition, QWidget*) {
            if (acceptFilter)
                condition.SetDelays(2.0, 0.5);
            return acceptFilter;
        };
        // The editor works on the session's own set, so Names sees its changes at once. Opening
        // again replaces the editor but keeps the conditions in the set, which is why the test
        // that calls Open in a loop adds its timer only once.
        m_editor = std::make_unique<ActionConditionsEditor>(m_mode, *m_factory, m_session->GetSurrounding(),
                                                            CRefcountPtr<ActionConditionSet>(Set()), editable,
                                                            std::move(environment));
        return *m_editor;
    }

    ActionConditionSet* Set() const { return m_session->GetConditionSet(); }

    // The condition goes into the set past the editor, so no notice is logged for it and no row is
    // made. The tests call this before Open, which builds the rows from what the set holds by
    // then.
    void AddTimer(const char* name)
    {
        CRefcountPtr<ActionCondition> condition =
            RealtimeFactory::Instance().GetActionConditionFactory().Create("time_pulse");
        condition->SetName(name);
        Set()->Add(condition);
    }
    // The source, the comparison and the limit 80 make up the text of the description cell: "area
    // 1 max" becomes "Area 1 Maximum > 80". Unlike a timer, this condition has a lasting state, so
    // a filter can be set on it.
    void AddMeasurement(const char* name, const char* source)
    {
        CRefcountPtr<ActionConditionMeasurement> condition(new ActionConditionMeasurement());
        condition->SetName(name);
        condition->SetSettings({source, "", ActionConditionMeasurement::Compare::Above,
                                ActionConditionMeasurement::Mode::Value, 80.0, 0.0, 0.0});
        Set()->Add(CRefcountPtr<ActionCondition>(condition.Get()));
    }
    // The operands are names, not pointers. Renaming an operand therefore has to show in this
    // condition too, and the question before a delete has to mention it; "Either" over "Hot" and
    // "Cold" serves both tests.
    void AddCombination(const char* name, std::vector<CString> operands)
    {
        CRefcountPtr<ActionConditionCombination> condition(new ActionConditionCombination());
        condition->SetName(name);
        condition->SetCombination(ActionConditionCombination::Operator::Or, operands);
        Set()->Add(CRefcountPtr<ActionCondition>(condition.Get()));
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < Set()->Count(); ++i)
            names.push_back(Set()->Get(i)->GetName().str());
        return names;
    }
    std::string Cell(int row, int column) const { return m_editor->GetList().GetCellText(row, column).str(); }
    // The buttons carry their command number as object name, so "686" finds the button of command
    // 686. A button that can't be found is reported with the name that was asked for.
    QPushButton* Button(const char* name) const
    {
        auto* button = m_editor->findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_NE(button, nullptr) << name;
        return button;
    }
    void Select(int row) const { m_editor->GetList().SelectRow(row); }

    std::function<bool(ActionCondition&)> edit = [](ActionCondition&) { return false; };
    bool acceptFilter = false;
    int answer = PE_IDYES;
    std::vector<std::string> questions;
    std::vector<unsigned> boxTypes;

    // A mode whose DAQ pool is the simulated device with one digital input.
    static ProcessControlMode::Environment ModeEnvironment()
    {
        // The function is static because the initializer of m_mode calls it, at a time when the
        // members declared after m_mode, such as the session and the log, don't exist yet.
        ProcessControlMode::Environment environment;
        const CRefcountPtr<SettingsProfile> daq(new SettingsProfileFile(
            QStringLiteral("daq.pproj"),
            QByteArray(
                "calvetro-stream 1\nDriver s \"simulated\"\nDigitalInputs i 1\nDigitalInput1 s \"Door\"\n")));
        environment.sharedSection = [daq](const CString&) { return daq; };
        environment.createDAQPool = CreateDAQDevicePool;
        return environment;
    }

    std::vector<DAQDevicePool*> lentPools;
    // Members are destroyed from the bottom up, so the editor goes first, followed by the factory,
    // the log, the session and the mode. Moving m_editor above one of them would let it outlive
    // something it was given.
    ProcessControlMode m_mode{ModeEnvironment()};
    CRefcountPtr<ProcessControlSession> m_session{new ProcessControlSession()};
    SurroundingLog m_log;
    std::unique_ptr<ListedTypes> m_factory;
    std::unique_ptr<ActionConditionsEditor> m_editor;
};

TEST_F(ConditionsEditorTest, AddButtonsCarryUpToFiveTypesAndTheOthersMenuTheRest)
{
    struct Case
    {
        int types;
        std::vector<std::string> buttons;   // the visible add buttons' captions, 718 on
        std::vector<CommandId> menuIds;     // the "Others >" menu's commands
        std::vector<std::string> menuTexts; // and its entries
    };
    const std::vector<CString> ids = {"temperature", "daq",   "ptz",         "python",
                                      "time_pulse",  "combo", "image_header"};
    // Up to five types each get a button. From the sixth on, the fifth button becomes "Others >"
    // and the first four keep theirs: with seven types the menu holds the 7 - 4 = 3 left over,
    // numbered 829 to 831. The doubled ampersand makes a button show a single one instead of
    // underlining the next letter.
    const Case cases[] = {
        {3, {"Measurement", "DAQ", "P&&T"}, {}, {}},
        {5, {"Measurement", "DAQ", "P&&T", "Python", "Timer"}, {}, {}},
        {6, {"Measurement", "DAQ", "P&&T", "Python", "Others >"}, {829, 830}, {"Timer", "Combination"}},
        {7,
         {"Measurement", "DAQ", "P&&T", "Python", "Others >"},
         {829, 830, 831},
         {"Timer", "Combination", "Img Marker"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.types);
        Open(std::vector<CString>(ids.begin(), ids.begin() + c.types));
        std::vector<std::string> buttons;
        for (const char* name : {"718", "719", "720", "721", "722"})
            if (!Button(name)->isHidden()) {
                buttons.push_back(Button(name)->text().toStdString());
                EXPECT_TRUE(Button(name)->isEnabled()) << name;
            }
        EXPECT_EQ(buttons, c.buttons);
        QMenu* menu = m_editor->GetOthersMenu();
        ASSERT_EQ(menu != nullptr, !c.menuIds.empty());
        std::vector<CommandId> menuIds;
        std::vector<std::string> menuTexts;
        for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
            menuIds.push_back(CommandId(action->data().toInt()));
            menuTexts.push_back(action->text().toStdString());
        }
        EXPECT_EQ(menuIds, c.menuIds);
        EXPECT_EQ(menuTexts, c.menuTexts);
    }
}

TEST_F(ConditionsEditorTest, TheOthersMenuAndTheButtonsAddTheirTypes)
{
    // With seven types the menu starts at index 4, so command c stands for type 4 + c - 829.
    // Command 829 makes "time_pulse", the third entry is 831 and makes "no_such", and 832 would be
    // index 7, one past the end. Button 720 is the third button and makes "ptz".
    Open({"temperature", "daq", "ptz", "python", "time_pulse", "combo", "no_such"});
    Button("720")->click();
    m_editor->OnAddCommand(829);
    m_editor->GetOthersMenu()->actions().at(2)->trigger();
    m_editor->OnAddCommand(828); // outside the menu's commands
    m_editor->OnAddCommand(832); // no such type
    EXPECT_EQ(m_factory->created, (std::vector<std::string>{"ptz", "time_pulse", "no_such"}));
}

TEST(ConditionTypeDisplayName, NamesEachEngineTypeAndShowsAnyOtherAsItself)
{
    // "P&T" has one ampersand here, while the add button needs it doubled for its caption. "gauge"
    // has no display name and comes back unchanged, so a type without one still has something to
    // show.
    const std::pair<const char*, const char*> cases[] = {
        {"temperature", "Measurement"}, {"daq", "DAQ"},          {"ptz", "P&T"},
        {"python", "Python"},           {"time_pulse", "Timer"}, {"combo", "Combination"},
        {"image_header", "Img Marker"}, {"gauge", "gauge"},      {"", ""},
    };
    for (const auto& [id, name] : cases)
        EXPECT_EQ(GetConditionTypeDisplayName(id), CString(name)) << id;
}

TEST_F(ConditionsEditorTest, RowsShowNameTriggerMarkDescriptionAndFilter)
{
    AddTimer("Tick");
    AddMeasurement("Hot", "area 1 max");
    // Replace finds the condition by name and puts the wrapper in the same place, so "Hot" stays
    // in row 1 and still answers to its name. The wrapper shares the measurement that was in the
    // set.
    Set()->Replace("Hot", CRefcountPtr<ActionCondition>(new DecoratedActionCondition(
                              CRefcountPtr<ActionCondition>(Set()->Get(1)), 2.0, 0.5)));
    AddCombination("Any", {"Tick", "Hot"});
    Open();
    ASSERT_EQ(m_editor->GetList().GetRowCount(), 3);
    EXPECT_EQ(Cell(0, 0), "Tick\n(trigger only)");
    EXPECT_EQ(Cell(1, 0), "Hot");
    EXPECT_EQ(Cell(1, 1), "Area 1 Maximum > 80");
    // The expected text comes from another wrapper with the same delays of 2 and 0.5 s, so the
    // test follows the wording of the class instead of repeating it.
    EXPECT_EQ(Cell(1, 2), DecoratedActionCondition(Set()->Get(1), 2.0, 0.5).DecorationDescription().str());
    EXPECT_EQ(Cell(2, 1), "Tick OR Hot");
    EXPECT_EQ(Cell(2, 2), "");
    EXPECT_EQ(m_editor->GetList().GetSelectedRow(), 0);
    EXPECT_FALSE(m_editor->IsModified());
}

// A trigger-only condition's name and mark fit their cell whole at the page's size: the cell is as
// high and as wide as a plain item of the style needs for both lines.
TEST_F(ConditionsEditorTest, ATriggerOnlyNameShowsWholeOnTwoLines)
{
    AddTimer("tick");
    AddMeasurement("Hot", "area 1 max");
    Open();
    m_editor->resize(kPageSize);
    m_editor->show();
    // The sizes settle once the editor is shown and its pending layout events have run. Measured
    // earlier, visualRect could still give values from before the resize.
    QApplication::processEvents();
    CEntryGrid& list = m_editor->GetList();
    const QStyledItemDelegate plain;
    for (int row = 0; row < 2; ++row) {
        const QModelIndex index = list.model()->index(row, 0);
        QStyleOptionViewItem option;
        option.initFrom(list.viewport());
        option.font = list.font();
        option.fontMetrics = list.fontMetrics();
        const QSize needed = plain.sizeHint(option, index);
        const QRect cell = list.visualRect(index);
        EXPECT_GE(cell.height(), needed.height()) << Cell(row, 0);
        EXPECT_GE(cell.width(), needed.width()) << Cell(row, 0);
    }
}

TEST_F(ConditionsEditorTest, AnAcceptedAddAppendsTheConditionAndTellsTheSurrounding)
{
    AddTimer("Tick");
    Open();
    edit = [](ActionCondition& condition) {
        condition.SetName("Oven hot");
        return true;
    };
    m_editor->AddCondition("temperature");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Tick", "Oven hot"}));
    EXPECT_EQ(Cell(1, 0), "Oven hot");
    EXPECT_EQ(m_editor->GetList().GetSelectedRow(), 1);
    EXPECT_EQ(m_log.events, (std::vector<std::string>{"changed Oven hot"}));
    EXPECT_TRUE(m_editor->IsModified());
}

TEST_F(ConditionsEditorTest, AConditionReadingDAQInputsIsEditedWithTheModesPool)
{
    Open();
    m_editor->AddCondition("temperature");
    m_editor->AddCondition("daq");
    m_editor->AddCondition("daq");
    ASSERT_EQ(lentPools.size(), 3u);
    EXPECT_EQ(lentPools[0], nullptr);
    ASSERT_NE(lentPools[1], nullptr);
    EXPECT_EQ(lentPools[2], lentPools[1]) << "the editor keeps its share";
    // The name comes from the profile in ModeEnvironment, which shows that the lent pool was built
    // from the mode's settings.
    EXPECT_EQ(lentPools[1]->GetInputPortNames(0), std::vector<CString>{"Door"});
}

TEST_F(ConditionsEditorTest, ACancelledAddAddsNothingAndLeavesTheModifiedFlag)
{
    AddTimer("Tick");
    // Both starting values are tried, because a cancel must neither set the flag nor clear one
    // that an earlier change has set.
    for (const bool modified : {false, true}) {
        Open();
        m_editor->SetModified(modified);
        edit = [](ActionCondition& condition) {
            condition.SetName("Never");
            return false;
        };
        m_editor->AddCondition("temperature");
        EXPECT_EQ(Names(), (std::vector<std::string>{"Tick"}));
        EXPECT_EQ(m_editor->GetList().GetRowCount(), 1);
        EXPECT_EQ(m_editor->IsModified(), modified);
        EXPECT_TRUE(m_log.events.empty());
    }
}

TEST_F(ConditionsEditorTest, AnAddUnderATakenNameIsRefusedWithTheReason)
{
    AddTimer("Tick");
    Open();
    edit = [](ActionCondition& condition) {
        // Names are compared without regard to case, so "TICK" clashes with "Tick". The message
        // quotes the name already in the set, not the one entered.
        condition.SetName("TICK");
        return true;
    };
    m_editor->AddCondition("temperature");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Tick"}));
    EXPECT_EQ(questions, (std::vector<std::string>{"Name is already used 'Tick'."}));
    EXPECT_FALSE(m_editor->IsModified());
    EXPECT_TRUE(m_log.events.empty());
}

TEST_F(ConditionsEditorTest, ARenameRefreshesTheOtherDescriptionsAndTellsTheSurrounding)
{
    AddTimer("Hot");
    AddTimer("Cold");
    AddCombination("Either", {"Hot", "Cold"});
    Open();
    Select(0);
    edit = [](ActionCondition& condition) {
        condition.SetName("Heat");
        return true;
    };
    m_editor->OnEdit();
    EXPECT_EQ(m_log.events, (std::vector<std::string>{"renamed Hot to Heat"}));
    EXPECT_EQ(Cell(0, 0), "Heat\n(trigger only)");
    // The combination was not edited itself, yet its text has to show the new name of its operand,
    // so refreshing the edited row alone would not be enough.
    EXPECT_EQ(Cell(2, 1), "Heat OR Cold");
    EXPECT_TRUE(m_editor->IsModified());

    // A name another condition holds is refused; the condition keeps its name.
    m_log.events.clear();
    edit = [](ActionCondition& condition) {
        condition.SetName("cold");
        return true;
    };
    m_editor->OnEdit();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Heat", "Cold", "Either"}));
    EXPECT_EQ(questions, (std::vector<std::string>{"Name is already used 'Cold'."}));
    EXPECT_TRUE(m_log.events.empty());
}

TEST_F(ConditionsEditorTest, DeleteAsksWithTheDependentsOneALineAndRemovesOnYes)
{
    AddTimer("Hot");
    AddTimer("Cold");
    AddCombination("Either", {"Hot", "Cold"});
    AddCombination("Both", {"Hot", "Cold"});
    Open();
    answer = PE_IDNO;
    Select(1);
    m_editor->OnDelete();
    // "Both" uses other conditions but isn't used by one, so it gets the short question. "Cold" is
    // an operand of two combinations and gets the long one, which lists them in the order of the
    // set.
    Select(3);
    m_editor->OnDelete();
    EXPECT_EQ(questions,
              (std::vector<std::string>{
                  "Condition 'Cold' is used by/as: \n\n   - Condition 'Either'\n   - Condition 'Both'\n\n"
                  "Do you really want to delete this condition and all items that depend on it?",
                  "Delete condition 'Both'?",
              }));
    // The round brackets matter: they make two equal entries, one for each question, while braces
    // would make a list of the number 2 and the flags.
    EXPECT_EQ(boxTypes, (std::vector<unsigned>(2, PE_MB_YESNO | PE_MB_ICONQUESTION)));
    EXPECT_EQ(Names().size(), 4u);
    EXPECT_FALSE(m_editor->IsModified());

    answer = PE_IDYES;
    m_editor->OnDelete();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Hot", "Cold", "Either"}));
    EXPECT_EQ(m_editor->GetList().GetRowCount(), 3);
    EXPECT_EQ(m_log.events, (std::vector<std::string>{"deleted Both"}));
    EXPECT_TRUE(m_editor->IsModified());
}

TEST_F(ConditionsEditorTest, UpAndDownStopAtTheEndsAndSwapWithANotice)
{
    for (const char* name : {"A", "B", "C"})
        AddTimer(name);
    Open();
    struct State
    {
        int row;
        bool up;
        bool down;
    };
    for (const State state : {State{0, false, true}, State{1, true, true}, State{2, true, false}}) {
        Select(state.row);
        EXPECT_EQ(Button("686")->isEnabled(), state.up) << state.row;
        EXPECT_EQ(Button("687")->isEnabled(), state.down) << state.row;
    }
    Select(0);
    // The handler is called directly, past the disabled button, so it has to check the end of the
    // list itself. A move beyond it changes nothing, sends no notice and leaves the modified flag
    // alone.
    m_editor->OnUp();
    Select(2);
    m_editor->OnDown();
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_FALSE(m_editor->IsModified());
    EXPECT_TRUE(m_log.events.empty());

    Select(0);
    m_editor->OnDown();
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "A", "C"}));
    // The selection goes along with the moved condition, so the OnUp that follows takes "A" back
    // to row 0. With the selection left on row 0 it would do nothing.
    EXPECT_EQ(m_editor->GetList().GetSelectedRow(), 1);
    m_editor->OnUp();
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Cell(0, 0), "A\n(trigger only)");
    EXPECT_EQ(Cell(1, 0), "B\n(trigger only)");
    EXPECT_EQ(m_editor->GetList().GetSelectedRow(), 0);
    EXPECT_EQ(m_log.events, (std::vector<std::string>{"reordered", "reordered"}));
    // The order is the first one again, but the flag stays set: it records that something was
    // changed and doesn't compare with the start.
    EXPECT_TRUE(m_editor->IsModified());
}

// A click makes a row current before it selects it: the buttons follow the row the user clicked.
TEST_F(ConditionsEditorTest, ButtonsFollowARowTheUserClicks)
{
    for (const char* name : {"A", "B", "C"})
        AddTimer(name);
    ActionConditionsEditor& editor = Open();
    editor.resize(kPageSize);
    editor.show();
    Select(0);
    CEntryGrid& list = editor.GetList();
    // The clicks go to the middle row, on to the last and back to the first. Each of them has to
    // change the state of at least one of the two move buttons, so a button that lags behind is
    // noticed.
    for (const int row : {1, 2, 0}) {
        SCOPED_TRACE("row " + std::to_string(row));
        ASSERT_TRUE(test::ClickRow(list, row));
        ASSERT_EQ(list.GetSelectedRow(), row);
        EXPECT_TRUE(Button("609")->isEnabled());
        EXPECT_TRUE(Button("415")->isEnabled());
        EXPECT_EQ(Button("686")->isEnabled(), row > 0);
        EXPECT_EQ(Button("687")->isEnabled(), row < 2);
    }
}

TEST_F(ConditionsEditorTest, SetFilterWrapsTheConditionOnlyWhenAccepted)
{
    AddTimer("Tick");
    AddMeasurement("Hot", "area 1 max");
    Open();
    Select(0);
    EXPECT_FALSE(Button("689")->isEnabled()); // a trigger has no lasting state to delay
    Select(1);
    EXPECT_TRUE(Button("689")->isEnabled());
    // The pointer is kept to compare identities: a cancelled filter must leave this very object in
    // the set, and an accepted one must wrap it and not a copy.
    ActionCondition* plain = Set()->Get(1);

    m_editor->OnSetFilter();
    EXPECT_EQ(Set()->Get(1), plain);
    EXPECT_EQ(Cell(1, 2), "");
    EXPECT_FALSE(m_editor->IsModified());

    acceptFilter = true;
    m_editor->OnSetFilter();
    auto* decorated = dynamic_cast<DecoratedActionCondition*>(Set()->Get(1));
    ASSERT_NE(decorated, nullptr);
    EXPECT_EQ(&decorated->GetInner(), plain);
    EXPECT_EQ(decorated->GetName(), CString("Hot"));
    EXPECT_EQ(Cell(1, 2), decorated->DecorationDescription().str());
    EXPECT_TRUE(m_editor->IsModified());

    // A filtered condition is edited in place, not wrapped again.
    m_editor->OnSetFilter();
    EXPECT_EQ(Set()->Get(1), decorated);
}

TEST_F(ConditionsEditorTest, ActivatingTheFilterCellOpensTheFilterAndAnyOtherCellTheCondition)
{
    AddMeasurement("Hot", "area 1 max");
    AddMeasurement("Cold", "area 2 min");
    Open();
    std::vector<std::string> edited;
    edit = [&edited](ActionCondition& condition) {
        edited.push_back(condition.GetName().str());
        return false;
    };
    acceptFilter = true;
    CEntryGrid& list = m_editor->GetList();
    // The signal names row 1 while row 0 is selected, so the editor has to take the row from the
    // index and not from the selection it finds.
    Q_EMIT list.activated(list.model()->index(1, ActionConditionsEditor::ColumnDescription));
    Q_EMIT list.activated(list.model()->index(0, ActionConditionsEditor::ColumnName));
    EXPECT_EQ(edited, (std::vector<std::string>{"Cold", "Hot"}));
    Q_EMIT list.activated(list.model()->index(1, ActionConditionsEditor::ColumnFilter));
    EXPECT_EQ(list.GetSelectedRow(), 1);
    EXPECT_NE(dynamic_cast<DecoratedActionCondition*>(Set()->Get(1)), nullptr);
    EXPECT_EQ(dynamic_cast<DecoratedActionCondition*>(Set()->Get(0)), nullptr);
    EXPECT_EQ(edited.size(), 2u);
}

TEST_F(ConditionsEditorTest, AReadOnlyEditorRefusesEveryChange)
{
    // With a measurement in row 0 and a second row below it, edit, delete, filter and Down would
    // each have something to do if the editor let them.
    AddMeasurement("Hot", "area 1 max");
    AddTimer("Tick");
    Open(kEngineTypes, false);
    Select(0);
    EXPECT_FALSE(m_editor->GetList().isEnabled());
    for (const char* name : {"609", "415", "689", "686", "687", "718", "719", "720", "721", "722"})
        EXPECT_FALSE(Button(name)->isEnabled()) << name;
    // The dialogs and the question would accept, so it is the editor's own refusal that has to
    // keep the set as it is.
    edit = [](ActionCondition& condition) {
        condition.SetName("Changed");
        return true;
    };
    acceptFilter = true;
    m_editor->AddCondition("temperature");
    m_editor->OnEdit();
    m_editor->OnDelete();
    m_editor->OnSetFilter();
    m_editor->OnDown();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Hot", "Tick"}));
    // The refusal has to come before the user is asked, not after the answer.
    EXPECT_TRUE(questions.empty());
    EXPECT_FALSE(m_editor->IsModified());
}

} // namespace
} // namespace tessaro::conditions_editor_test
