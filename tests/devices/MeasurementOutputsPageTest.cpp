// The "Measurement Outputs" page in a setup dialog over a simulated DAQ device: the stored set comes
// in, edits go back on Save, the buttons follow the selection, a cancelled property dialog changes
// nothing, a row the user clicks enables the buttons, the page follows renamed and deleted conditions, ports
// used by another page are marked, and a failed save keeps the page modified.
#include "devices/AnalogActuatorSetupDialog.h"

#include "automation/CalvetroActionSurrounding.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "common/ItemViewClicks.h"
#include "devices/AnalogActuator.h"
#include "devices/AnalogActuatorController.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/dravune/SettingsProfileNull.h"
#include "platform/dravune/SettingsProfileSection.h"
#include "platform/ostrel/CEntryGrid.h"
#include "platform/zentaro/ActionConditionImageHeader.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionMeasurementSet.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tessaro::measurement_outputs_page_test {
namespace {

// A project profile built from this text supplies a simulated DAQ device with the outputs Valve
// and Fan, and the fixture layers a section, a mode, a controller, a session and a setup dialog on
// top of it. A test puts a set into the section with Store, makes a page with Page, drives it
// through its handlers or by clicks, and compares grid rows, button states and stored text.
// Callbacks stand in for the property dialog, the question and the error box: they record each
// call and answer from fixture fields, so those fields are set before the handler runs.
constexpr const char* DAQKeys = R"(calvetro-stream 1
DAQ {
  Driver s "simulated"
  Watchdog b 0
  AnalogOutputs i 2
  AnalogOutput1 s "Valve"
  AnalogOutput1Min d 4
  AnalogOutput1Max d 20
  AnalogOutput1Unit s "mA"
  AnalogOutput2 s "Fan"
}
)";

// Every output reads the same measurement, so a set of several still needs one measurement only.
// An empty port or condition means the output has none.
CRefcountPtr<AnalogActuator> Output(const char* name, const char* port, const char* condition = "")
{
    CRefcountPtr<AnalogActuator> output(new AnalogActuator);
    output->SetName(name);
    output->SetMeasurement("point 1 val");
    output->SetOutputPort(port);
    output->SetUpdateCondition(condition);
    return output;
}

class MeasurementOutputsPageTest : public ::testing::Test
{
protected:
    // The members exist before this body runs, so "Hot" is in the session before a test makes its
    // first page.
    MeasurementOutputsPageTest()
    {
        CRefcountPtr<ActionCondition> hot(new ActionConditionImageHeader());
        hot->SetName("Hot");
        session->GetConditionSet()->Add(hot);
    }

    // Call it before Page, which reads the section while the page is being made. A failed
    // assertion in here leaves this helper only; the test itself goes on.
    void Store(const std::vector<CRefcountPtr<AnalogActuator>>& outputs, const char* condition = "#true")
    {
        AnalogActuatorSet set;
        for (const auto& output : outputs)
            set.Append(output);
        set.SetAlterOutputsCondition(condition);
        ASSERT_TRUE(section->SetString(ActuatorSet::ListKey, set.SaveToText()));
    }

    // The callbacks capture the fixture, not copies of its fields, so a test can change answer or
    // yes between two steps on the same page.
    ActuatorSetupDialog::Environment Env()
    {
        ActuatorSetupDialog::Environment env;
        env.section = section;
        env.editActuator = [this](QWidget*, const ActuatorPtr& actuator, std::shared_ptr<ActuatorProps> props,
                                  ActionFunctionSurrounding*) -> ActuatorPtr {
            // The name is taken before the answer is given: an Add hands over a new, unnamed
            // output and records an empty string.
            edited.push_back(actuator->GetDisplayName().str());
            EXPECT_NE(props, nullptr);
            return answer;
        };
        env.confirm = [this](QWidget*, const CString& question) {
            questions.push_back(question.str());
            return yes;
        };
        env.showError = [this](const CString& text) { errors.push_back(text.str()); };
        env.document = [] { return nullptr; };
        return env;
    }

    // A page of the dialog (owned by it).
    AnalogActuatorSetupDialog* Page(ActuatorSetupDialog::Environment env)
    {
        // Each call adds one more page of the same kind to the same dialog; two pages over one
        // section give the port conflict test its conflict.
        auto* page = new AnalogActuatorSetupDialog(dialog, controller, std::move(env));
        dialog.AddPage(page, ProcessControlSetupDialog::StartMeasurementOutputs);
        return page;
    }
    AnalogActuatorSetupDialog* Page() { return Page(Env()); }

    // Joins the columns 0 and 2, the name and the port. An output without a port gives "Belt | ",
    // with the trailing space.
    static std::vector<std::string> Rows(const CEntryGrid& grid)
    {
        std::vector<std::string> rows;
        for (int row = 0; row < grid.GetRowCount(); ++row)
            rows.push_back(grid.GetCellText(row, 0).str() + " | " + grid.GetCellText(row, 2).str());
        return rows;
    }
    // One digit per button, in the order of the names below. The first two follow whether a row is
    // selected, the third is off on the first row and the fourth on the last: of three rows, the
    // middle one gives "1111". Enabled does not depend on visible, so the dialog need not be
    // shown.
    static std::string Buttons(const QWidget& page)
    {
        std::string text;
        for (const char* name : {"609", "415", "686", "687"})
            text += page.findChild<QPushButton*>(QLatin1String(name))->isEnabled() ? "1" : "0";
        return text;
    }

    // The order of the members from here on matters: the section, the mode and the dialog are each
    // built from members above them. Destruction runs the other way, so the dialog and its pages
    // go while the session, the controller and the mode still exist.
    CRefcountPtr<SettingsProfile> project =
        new SettingsProfileFile(QStringLiteral("project.pproj"), QByteArray(DAQKeys));
    CRefcountPtr<SettingsProfile> section =
        new SettingsProfileSection(project, AnalogActuatorSet::SectionName);
    // Every shared section is a view of the same project, which is how the mode finds the DAQ
    // keys. The clock stands at 0 and pumping messages does nothing, so no test depends on time.
    std::unique_ptr<ProcessControlMode> mode = [this] {
        ProcessControlMode::Environment env;
        env.sharedSection = [this](const CString& name) {
            return CRefcountPtr<SettingsProfile>(new SettingsProfileSection(project, name));
        };
        env.createDAQPool = CreateDAQDevicePool;
        env.tickMs = [] { return std::int64_t(0); };
        env.pumpMessages = [](int) {};
        return std::make_unique<ProcessControlMode>(env);
    }();
    // The mode is looked up at each call through the reference, and there is no live document.
    AnalogActuatorController controller{[this] {
        AnalogActuatorController::Services services;
        services.mode = [this]() -> ProcessControlMode& { return *mode; };
        services.liveDocument = [] { return nullptr; };
        return services;
    }()};
    CRefcountPtr<ProcessControlSession> session = new ProcessControlSession();
    ProcessControlSetupDialog dialog{*mode, session};
    ActuatorPtr answer; // what the property dialog answers (null: Cancel)
    std::vector<std::string> edited;
    std::vector<std::string> questions;
    std::vector<std::string> errors;
    // Questions are answered with yes unless a test says otherwise, so a delete goes through by
    // default.
    bool yes = true;
};

TEST_F(MeasurementOutputsPageTest, AnEmptySectionGivesAnEmptyPageWithTheConstantTrueCondition)
{
    AnalogActuatorSetupDialog* page = Page();
    EXPECT_EQ(page->GetTitle(true), "Measurement Outputs");
    EXPECT_EQ(page->GetGrid()->GetRowCount(), 0);
    EXPECT_EQ(page->GetConditionBox()->currentText(), "#true");
    EXPECT_EQ(page->GetConditionBox()->count(), 2); // the constant and "Hot"
    EXPECT_EQ(Buttons(*page), "0000");
    EXPECT_FALSE(page->IsModified());
}

TEST_F(MeasurementOutputsPageTest, EditsRoundTripThroughTheSection)
{
    // With two rows, the first can only move down ("1101") and the second only up ("1110").
    Store({Output("Oven", "Valve"), Output("Belt", "")}, "Hot");
    AnalogActuatorSetupDialog* page = Page();
    EXPECT_EQ(Rows(*page->GetGrid()), (std::vector<std::string>{"Oven | Valve", "Belt | "}));
    EXPECT_EQ(page->GetConditionBox()->currentText(), "Hot");
    page->GetGrid()->SelectRow(0);
    EXPECT_EQ(Buttons(*page), "1101");
    page->GetGrid()->SelectRow(1);
    EXPECT_EQ(Buttons(*page), "1110");

    // Cancel after Add changes nothing.
    answer = nullptr;
    page->OnAdd();
    EXPECT_EQ(edited, std::vector<std::string>{""});
    EXPECT_EQ(page->GetSet()->Count(), 2);
    EXPECT_FALSE(page->IsModified());

    // The rows from here: Add gives Oven, Belt, Drum; moving up gives Oven, Drum, Belt; the
    // refused delete keeps all three; the accepted one leaves Drum, Belt; the edit of row 1 gives
    // Drum, Belt 2.
    answer = ActuatorPtr(Output("Drum", "Fan"));
    page->OnAdd();
    page->OnMoveUp(); // the added row is selected
    page->GetGrid()->SelectRow(0);
    yes = false;
    page->OnDelete();
    EXPECT_EQ(questions, std::vector<std::string>{"Delete Measurement Output 'Oven'?"});
    EXPECT_EQ(page->GetSet()->Count(), 3);
    yes = true;
    // The refused delete left row 0 selected, so this call removes Oven without selecting it
    // again.
    page->OnDelete();
    answer = ActuatorPtr(Output("Belt 2", ""));
    page->GetGrid()->SelectRow(1);
    page->OnEdit();
    EXPECT_EQ(Rows(*page->GetGrid()), (std::vector<std::string>{"Drum | Fan", "Belt 2 | "}));
    EXPECT_TRUE(page->IsModified());
    ASSERT_TRUE(page->Save());
    EXPECT_FALSE(page->IsModified());

    // A fresh set is loaded from the section, so the checks see what Save stored and not what the
    // page holds in memory. The order of the rows is part of it.
    AnalogActuatorSet stored;
    stored.LoadFromText(*section);
    ASSERT_EQ(stored.Count(), 2);
    EXPECT_EQ(stored.Get(0)->GetDisplayName(), "Drum");
    EXPECT_EQ(stored.Get(1)->GetDisplayName(), "Belt 2");
    EXPECT_EQ(stored.GetAlterOutputsCondition(), "Hot");
}

// A click makes a row current before it selects it: the buttons follow the row the user clicked.
TEST_F(MeasurementOutputsPageTest, ButtonsFollowARowTheUserClicks)
{
    Store({Output("Oven", "Valve"), Output("Belt", ""), Output("Drum", "Fan")});
    AnalogActuatorSetupDialog* page = Page();
    // The click needs a visible grid, unlike the tests that call the handlers directly.
    dialog.show();
    dialog.ShowPage(page);
    CEntryGrid& grid = *page->GetGrid();
    grid.SelectRow(0);
    // Row 0 is selected at the start and each click goes to a different row than the one before.
    // Buttons updated from the previous row would show: the click on row 1 would give "1101"
    // instead of "1111".
    for (const auto& [row, buttons] : {std::pair{1, "1111"}, std::pair{2, "1110"}, std::pair{0, "1101"}}) {
        SCOPED_TRACE("row " + std::to_string(row));
        ASSERT_TRUE(test::ClickRow(grid, row));
        ASSERT_EQ(grid.GetSelectedRow(), row);
        EXPECT_EQ(Buttons(*page), buttons);
    }
}

TEST_F(MeasurementOutputsPageTest, FollowsRenamedAndDeletedConditions)
{
    Store({Output("Oven", "Valve", "Hot"), Output("Belt", "")}, "Hot");
    AnalogActuatorSetupDialog* page = Page();

    // The page adds its users to the empty list: one entry for the general condition and one for
    // Oven. Belt has no condition and adds none.
    ActionFunctionUsersRequest users{"Hot", {}};
    page->OnQueryFunctionUsers(&session->GetSurrounding(), users);
    EXPECT_EQ(users.users, (std::vector<CString>{"Update outputs condition", "Measurement Output"}));

    session->GetConditionSet()->Get(0)->SetName("Warm");
    // The page follows the new name in both places that refer to it, the general condition and
    // that of Oven. It then counts as modified, since the section still holds the old name.
    session->GetSurrounding().NotifyFunctionRenamed("Hot", "Warm");
    EXPECT_EQ(page->GetConditionBox()->currentText(), "Warm");
    EXPECT_EQ(page->GetSet()->GetAlterOutputsCondition(), "Warm");
    EXPECT_EQ(page->GetSet()->Get(0)->GetUpdateCondition(), "Warm");
    EXPECT_TRUE(page->IsModified());

    // Deleting it resets the general condition; the gated output stays (blocked).
    session->GetConditionSet()->Remove("Warm");
    session->GetSurrounding().NotifyFunctionDeleted("Warm");
    EXPECT_EQ(page->GetSet()->GetAlterOutputsCondition(), "#true");
    EXPECT_EQ(page->GetConditionBox()->currentText(), "#true");
    EXPECT_EQ(page->GetSet()->Count(), 2);
}

TEST_F(MeasurementOutputsPageTest, PortsOfOtherPagesAreMarkedWhenThePageIsShown)
{
    Store({Output("Oven", "Valve")});
    // Both pages read the same section, so each has an Oven on the port Valve.
    AnalogActuatorSetupDialog* first = Page();
    AnalogActuatorSetupDialog* second = Page();
    first->OnPageShown();
    EXPECT_EQ(Rows(*first->GetGrid()), std::vector<std::string>{"Oven | Valve (in use)"});
    std::map<CString, int> used;
    dialog.CollectUsedOutputs(nullptr, ProcessControlSetupPage::AnalogOutputs, used);
    // Each page counts once for the port, and a count of 2 is a conflict that the check below
    // answers with an exception.
    EXPECT_EQ(used[CString("Valve")], 2);
    EXPECT_THROW(dialog.CheckOutputConflicts(), CException);

    second->GetGrid()->SelectRow(0);
    second->OnDelete();
    // The delete changed only the second page's set, unsaved. The first page drops its mark when
    // it is shown again.
    first->OnPageShown();
    EXPECT_EQ(Rows(*first->GetGrid()), std::vector<std::string>{"Oven | Valve"});
}

TEST_F(MeasurementOutputsPageTest, AFailedSaveKeepsThePageModified)
{
    ActuatorSetupDialog::Environment env = Env();
    // This section refuses the write, so Save returns false after the Add has made the page
    // modified.
    env.section = new SettingsProfileNull();
    AnalogActuatorSetupDialog* page = Page(env);
    answer = ActuatorPtr(Output("Oven", "Valve"));
    page->OnAdd();
    EXPECT_FALSE(page->Save());
    EXPECT_TRUE(page->IsModified());
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(dialog.GetShownPage(), page);
}

TEST_F(MeasurementOutputsPageTest, AnUnreadableSetIsReportedAndThePageStartsEmpty)
{
    // The braces balance, but the unit is not one the reader accepts. One refused value costs the
    // whole set, and the error arrives while the page is being made.
    section->SetString(ActuatorSet::ListKey,
                       "calvetro-stream 1 ActuatorsList { AnalogActuator { measurement_unit s "
                       "\"furlongs\" } }");
    AnalogActuatorSetupDialog* page = Page();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(page->GetSet()->Count(), 0);
}

TEST_F(MeasurementOutputsPageTest, StartAddsTheMeasurementsAndRunsTheController)
{
    Store({Output("Oven", "")});
    AnalogActuatorSetupDialog* page = Page();
    // CanStart already puts the measurement into the session, before Start is called. An output
    // without a port does not prevent the start.
    EXPECT_TRUE(page->CanStart(*session));
    EXPECT_EQ(session->GetMeasurementSet()->Count(), 1);
    page->Start(*session);
    EXPECT_TRUE(controller.IsRunning());
    // The controller works on the page's own set, not on a copy.
    EXPECT_EQ(controller.GetSet(), page->GetSet());
    // Stopped here because the dialog and the session are destroyed before the controller.
    controller.Stop();
}

} // namespace
} // namespace tessaro::measurement_outputs_page_test
