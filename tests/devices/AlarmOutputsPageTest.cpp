// The "Alarms and Signals" page in a setup dialog: the stored alarm outputs come in with their
// columns and the page's texts, a deleted or renamed condition reaches the outputs that use it,
// and the page starts the alarm-output controller only when it holds outputs.
#include "devices/AlarmActuatorSetupDialog.h"

#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "devices/AlarmActuator.h"
#include "devices/AlarmActuatorController.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/dravune/SettingsProfileSection.h"
#include "platform/ostrel/CEntryGrid.h"
#include "tests/devices/AlarmControllerSupport.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaro::alarm_outputs_page_test {
namespace {

// Each test gets its own mode, alarm controller, session and setup dialog; the settings live in a
// profile built in memory, so what one test saves never reaches the next.
class AlarmOutputsPageTest : public ::testing::Test
{
protected:
    AlarmOutputsPageTest()
    {
        mode = test::MakeDAQMode();
        controller = test::MakeAlarmController(*mode);
        session = CRefcountPtr<ProcessControlSession>(new ProcessControlSession());
        dialog = std::make_unique<ProcessControlSetupDialog>(*mode, session);
    }
    ~AlarmOutputsPageTest() override
    {
        // The dialog holds pages built on the controller, so it must go first; both go before the
        // mode, which is destroyed with the members.
        dialog.reset();
        controller.reset();
    }

    // Stores two alarms without ports ("Hot", a signal on "Cold") and makes the page over them.
    AlarmActuatorSetupDialog* StoredPage(bool withOutputs = true)
    {
        AlarmActuatorSet set;
        if (withOutputs) {
            for (const char* condition : {"Hot", "Cold"}) {
                AlarmActuatorPtr alarm(new AlarmActuator);
                alarm->SetCondition(condition);
                // Count() is read before Append, so "Hot" gets type 0 and "Cold" type 1, which the
                // grid shows as "Alarm" and "Signal".
                alarm->SetActuatorType(set.Count());
                set.Append(alarm);
            }
            // Only the first output is named, so the rows cover both forms: "Oven / Hot" with a
            // name, plain "Cold" without.
            set.GetAlarm(0)->SetName("Oven");
        }
        // This is written even for an empty set, so a second call in the same test replaces the
        // list the first one stored.
        section->SetString(ActuatorSet::ListKey, set.SaveToText());
        ActuatorSetupDialog::Environment env;
        env.section = section;
        env.document = [] { return nullptr; };
        auto* page = new AlarmActuatorSetupDialog(*dialog, *controller, env);
        dialog->AddPage(page, ProcessControlSetupDialog::StartAlarms);
        return page;
    }

    // Joins the first two cells of each row, so one string comparison checks the row count, the
    // order and both columns.
    static std::vector<std::string> Rows(const CEntryGrid& grid)
    {
        std::vector<std::string> rows;
        for (int row = 0; row < grid.GetRowCount(); ++row)
            rows.push_back(grid.GetCellText(row, 0).str() + " | " + grid.GetCellText(row, 1).str());
        return rows;
    }

    CRefcountPtr<SettingsProfile> project =
        new SettingsProfileFile(QStringLiteral("project.pproj"), QByteArray("calvetro-stream 1\n"));
    // The initializer uses project, so project has to stay declared above it.
    CRefcountPtr<SettingsProfile> section =
        new SettingsProfileSection(project, AlarmActuatorSet::SectionName);
    std::unique_ptr<ProcessControlMode> mode;
    std::unique_ptr<AlarmActuatorController> controller;
    CRefcountPtr<ProcessControlSession> session;
    std::unique_ptr<ProcessControlSetupDialog> dialog;
};

TEST_F(AlarmOutputsPageTest, StoredOutputsTextsAndConditionChanges)
{
    AlarmActuatorSetupDialog* page = StoredPage();
    EXPECT_EQ(page->GetTitle(true), "Alarms and Signals");
    // findChild looks the controls up by object name, and these numbers are the names.
    EXPECT_EQ(page->findChild<QPushButton*>(QStringLiteral("589"))->text(), "Alarm / Signal");
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("726"))->text(), "Add an alarm or signal:");
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("725"))->text(),
              "Update alarms when this condition is met:");
    EXPECT_EQ(Rows(*page->GetGrid()), (std::vector<std::string>{"Alarm | Oven / Hot", "Signal | Cold"}));

    // The pair is old name, then new name. "HOT" must find the stored "Hot", so the match ignores
    // case, and the output keeps its own name "Oven".
    page->OnFunctionRenamed(nullptr, {"HOT", "Warm"});
    EXPECT_EQ(Rows(*page->GetGrid()), (std::vector<std::string>{"Alarm | Oven / Warm", "Signal | Cold"}));
    page->OnFunctionDeleted(nullptr, "Cold");
    EXPECT_EQ(Rows(*page->GetGrid()), std::vector<std::string>{"Alarm | Oven / Warm"});
    // Loading the section into a fresh set proves that both changes were stored and not just shown
    // in the grid.
    ASSERT_TRUE(page->Save());
    AlarmActuatorSet stored;
    stored.LoadFromText(*section);
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(stored.GetAlarm(0)->GetCondition(), "Warm");
}

TEST_F(AlarmOutputsPageTest, StartsTheControllerOnlyWithOutputs)
{
    // An empty list must leave the controller stopped. The second page, made over two outputs,
    // then starts the same controller.
    StoredPage(false)->Start(*session);
    EXPECT_FALSE(controller->IsRunning());
    AlarmActuatorSetupDialog* page = StoredPage();
    page->Start(*session);
    ASSERT_TRUE(controller->IsRunning());
    // Compares addresses: the controller runs on the page's own set, not on a copy.
    EXPECT_EQ(controller->GetSet().Get(), page->GetSet().Get());
    // No output has a port: no DAQ device was taken.
    EXPECT_FALSE(mode->IsDAQInUse(false, true));
    controller->Stop();
}

} // namespace
} // namespace tessaro::alarm_outputs_page_test
