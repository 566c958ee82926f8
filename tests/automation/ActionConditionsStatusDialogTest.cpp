// The conditions status pane: the state texts of BuildConditionStatesText, the list's data source
// following frames (single rows for changed values, a rebuilt list for new or renamed conditions,
// the project-loading conditions in their namespace while enabled), and the pane in the automation
// panel: shown only while it lists a condition, reloaded from the session when automation starts,
// fitted to its rows, and faded outside live images.
#include "automation/ActionConditionsStatusDialog.h"

#include "automation/ActionFunctionMonitor.h"
#include "automation/ConditionsListControlDataSource.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlModules.h"
#include "automation/ProcessControlPanel.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProjectLoadingMonitor.h"
#include "platform/zentaro/ActionCondition.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/RealtimeFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tessaro::conditions_pane_test {

using States = std::vector<NorvalyConditionState>;

// What a data source announced, in order: "list" or "row <index>".
class Announcements final : public AlarmListControlDataSourceEventSink
{
public:
    // The source is told of this object by reference, so an instance has to be declared after its
    // source: it is then destroyed first and can still take itself off the list of sinks.
    explicit Announcements(const AlarmListControlDataSource& source) : m_source(source)
    {
        m_source.GetEventSource().AddSink(*this);
    }
    ~Announcements() { m_source.GetEventSource().RemoveSink(*this); }

    void OnAlarmListChange() override { seen.push_back("list"); }
    void OnAlarmListItemChange(int index) override { seen.push_back("row " + std::to_string(index)); }

    std::vector<std::string> seen;

private:
    const AlarmListControlDataSource& m_source;
};

// The rows as "<name>=<text>/<item state>".
std::vector<std::string> Rows(const AlarmListControlDataSource& source)
{
    // Besides collecting the rows, this checks that each index below the count gives an item and
    // that the count itself, one past the end, doesn't. Each comparison of rows therefore tests
    // the bounds as well.
    std::vector<std::string> rows;
    for (int i = 0; i < source.GetItemCount(); ++i) {
        CString name, text;
        int state = -1;
        EXPECT_TRUE(source.GetItem(i, name, text, state));
        rows.push_back(name.str() + "=" + text.str() + "/" + std::to_string(state));
    }
    CString name, text;
    int state = 0;
    EXPECT_FALSE(source.GetItem(source.GetItemCount(), name, text, state));
    return rows;
}

TEST(BuildConditionStatesText, WritesVisibleStatesAsLinesAndTellsWhetherAnyWasWritten)
{
    struct Case
    {
        States states;
        bool written;
        const char* text;
    };
    // A name that starts with "#" is left out. 1 is written as True, 0 as False and other values,
    // here -1 and 7, as "--". With hidden conditions alone the result is false and the text is
    // empty.
    const Case cases[] = {
        {{}, false, ""},
        {{{"#hidden", 1, {}}, {"#other", 0, {}}}, false, ""},
        {{{"Hot", 1, {}}, {"#hidden", 1, {}}, {"Cold", 0, {}}, {"New", -1, {}}, {"Odd", 7, {}}},
         true,
         "Hot: True\r\nCold: False\r\nNew: --\r\nOdd: --\r\n"},
    };
    for (const Case& c : cases) {
        // The text is filled beforehand to show that the function replaces it and doesn't append
        // to it, even when it writes no line.
        CString text = "stale";
        EXPECT_EQ(BuildConditionStatesText(c.states, ": ", "\r\n", text), c.written);
        EXPECT_EQ(text.str(), c.text);
    }
}

TEST(ConditionsListControlDataSource, ValueChangesUpdateRowsAndOtherChangesRebuildTheList)
{
    ConditionsListControlDataSource source(nullptr, {});
    Announcements announced(source);
    struct Step
    {
        States frame;
        std::vector<std::string> announced;
        std::vector<std::string> rows;
    };
    // The item state after the slash goes with the text: 3 for True, 4 for False and 1 for "--".
    // Row numbers skip hidden conditions, so in the frame A, #h, B a change of B is announced as
    // row 1, and the change of #h in the second step isn't announced.
    const Step steps[] = {
        // The first frame: a new list; the hidden condition is kept but never listed.
        {{{"A", -1, {}}, {"#h", 0, {}}, {"B", 0, {}}}, {"list"}, {"A=--/1", "B=False/4"}},
        // Values only: the rows counted among the visible ones.
        {{{"A", 1, {}}, {"#h", 1, {}}, {"B", 1, {}}}, {"row 0", "row 1"}, {"A=True/3", "B=True/3"}},
        // Nothing changed: nothing announced.
        {{{"A", 1, {}}, {"#h", 1, {}}, {"B", 1, {}}}, {}, {"A=True/3", "B=True/3"}},
        // A renamed condition after a changed value: the value's row, then the whole list.
        {{{"A", 0, {}}, {"#h", 1, {}}, {"C", 1, {}}}, {"row 0", "list"}, {"A=False/4", "C=True/3"}},
        // A new condition.
        {{{"A", 0, {}}, {"#h", 1, {}}, {"C", 1, {}}, {"D", 5, {}}},
         {"list"},
         {"A=False/4", "C=True/3", "D=--/1"}},
    };
    for (const Step& step : steps) {
        announced.seen.clear();
        source.RefreshFromStates(&step.frame);
        EXPECT_EQ(announced.seen, step.announced);
        EXPECT_EQ(Rows(source), step.rows);
    }
    // A frame without states empties the list.
    announced.seen.clear();
    source.RefreshFromStates(nullptr);
    EXPECT_EQ(announced.seen, std::vector<std::string>{"list"});
    EXPECT_TRUE(Rows(source).empty());
}

TEST(ConditionsListControlDataSource, ProjectLoadingConditionsFollowInTheirNamespaceOnlyWhileEnabled)
{
    ProcessControlMode mode{ProcessControlMode::Environment()};
    ProjectLoadingMonitor loading(mode);
    const States frame{{"Hot", 1, {}}};
    // The callback answers null, so a refresh that the monitor sets off finds no frame and has
    // just the monitor's conditions to list.
    ConditionsListControlDataSource source(&loading, [] { return nullptr; });
    source.RefreshFromStates(&frame);
    EXPECT_EQ(Rows(source), std::vector<std::string>{"Hot=True/3"});

    // Each evaluation of the monitor refreshes the list (here without a document).
    loading.PublishConditionStates(true, {{"Night", 1, {}}, {"#own", 0, {}}, {"Day", 0, {}}});
    // "Hot" is gone because this refresh had no frame to read. The next RefreshFromStates brings
    // it back, in front of the "P::" rows. The hidden "#own" stays out here as well.
    EXPECT_EQ(Rows(source), (std::vector<std::string>{"P::Night=True/3", "P::Day=False/4"}));
    source.RefreshFromStates(&frame);
    EXPECT_EQ(Rows(source), (std::vector<std::string>{"Hot=True/3", "P::Night=True/3", "P::Day=False/4"}));

    // Once switched off, the published states are ignored although "Night" is still among them.
    loading.PublishConditionStates(false, {{"Night", 1, {}}});
    source.RefreshFromStates(&frame);
    EXPECT_EQ(Rows(source), std::vector<std::string>{"Hot=True/3"});
}

class ConditionsStatusPaneTest : public ::testing::Test
{
protected:
    ConditionsStatusPaneTest()
    {
        mode = std::make_unique<ProcessControlMode>(ProcessControlMode::Environment());
        ProcessControlPanel::Services services;
        services.mode = mode.get();
        services.isRealtimeModeLive = [this] { return live; };
        // The timer functions do nothing, so the panel changes when a test acts on it and not at
        // some moment in between.
        services.setTimer = [](QObject&, int, int, std::function<void()>) {};
        services.killTimer = [](QObject&, int) {};
        panel = std::make_unique<ProcessControlPanel>(services);
        EXPECT_TRUE(panel->CreateEx(nullptr, 7));
        // The pane belongs to the panel and is only borrowed here; the pointer must not be used
        // after the panel is reset.
        pane = panel->findChild<ActionConditionsStatusDialog*>();
    }
    ~ConditionsStatusPaneTest() override
    {
        // The panel was given a plain pointer to the mode, so it has to go first. Stopping
        // automation then no longer reaches a panel or a pane.
        panel.reset();
        mode->StopAutomationMode();
    }

    bool PaneShown() const { return panel->IsPaneVisible(ProcessControlPanel::paneConditions); }

    bool live = true;
    std::unique_ptr<ProcessControlMode> mode;
    std::unique_ptr<ProcessControlPanel> panel;
    ActionConditionsStatusDialog* pane = nullptr;
};

TEST_F(ConditionsStatusPaneTest, ThePaneIsShownOnlyWhileItListsAVisibleCondition)
{
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(panel->GetPaneTitle(ProcessControlPanel::paneConditions), QStringLiteral("Conditions"));
    EXPECT_EQ(panel->GetPaneIds().back(), ProcessControlPanel::paneConditions);
    // Six units at 96 dpi are scaled to the screen with integer division: the margin is 6 at 96
    // dpi and 9 at 144. The pane's smallest height of 8 margins is then 48 or 72.
    const int margin = pane->logicalDpiY() * 6 / 96;
    EXPECT_FALSE(PaneShown());
    EXPECT_EQ(pane->height(), 8 * margin);

    struct Step
    {
        States frame;
        bool shown;
    };
    const States many{{"A", 1, {}}, {"B", 0, {}}, {"C", 1, {}}, {"D", 0, {}},
                      {"E", 1, {}}, {"F", 0, {}}, {"G", 1, {}}, {"H", 0, {}}};
    // A hidden condition alone doesn't bring up the pane, one visible condition does, and an empty
    // frame takes it away again. The eight visible conditions give the list more rows to be fitted
    // to.
    const Step steps[] = {
        {{{"#hidden", 1, {}}}, false},
        {{{"#hidden", 1, {}}, {"Hot", 0, {}}}, true},
        {{{"#hidden", 1, {}}, {"Hot", 1, {}}}, true},
        {many, true},
        {{}, false},
    };
    for (const Step& step : steps) {
        pane->GetConditionsSource().RefreshFromStates(&step.frame);
        EXPECT_EQ(PaneShown(), step.shown);
        // Hiding the pane doesn't collapse it, so it comes back open when a condition is listed
        // again.
        EXPECT_TRUE(panel->IsPaneExpanded(ProcessControlPanel::paneConditions));
        EXPECT_EQ(pane->IsShown(), step.shown);
        // With a margin of 6, a drawing 100 high gives a pane of 106, while one 30 high would give
        // 36 and falls back to the smallest height of 48.
        EXPECT_EQ(pane->height(), std::max(8 * margin, pane->GetDrawingHeight() + margin));
    }
}

TEST_F(ConditionsStatusPaneTest, AutomationStartListsTheSessionsConditionsAndTheStopKeepsThem)
{
    CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
    for (const char* name : {"Kiln hot", "Door open"}) {
        CRefcountPtr<ActionCondition> condition =
            RealtimeFactory::Instance().GetActionConditionFactory().Create("time_pulse");
        condition->SetName(name);
        session->GetConditionSet()->Add(condition);
    }
    mode->GetConditionMonitor().Start(false, *session);
    mode->OnAutomationModeStarted(session);
    // The rows come from the session's set and keep its order. Neither condition has a known value
    // at this point, so both show "--" with item state 1.
    EXPECT_EQ(Rows(pane->GetConditionsSource()),
              (std::vector<std::string>{"Kiln hot=--/1", "Door open=--/1"}));
    EXPECT_TRUE(PaneShown());

    mode->StopAutomationMode();
    EXPECT_EQ(pane->GetConditionsSource().GetItemCount(), 2);
    EXPECT_TRUE(PaneShown());
}

TEST_F(ConditionsStatusPaneTest, TheListFadesOutsideLiveImages)
{
    EXPECT_FALSE(pane->IsFaded());
    live = false;
    // Changing `live` alone tells the pane nothing. UpdateStyler makes it ask the
    // isRealtimeModeLive service again, which reads the member at that moment.
    pane->UpdateStyler();
    EXPECT_TRUE(pane->IsFaded());
    live = true;
    pane->UpdateStyler();
    EXPECT_FALSE(pane->IsFaded());
}

} // namespace tessaro::conditions_pane_test
