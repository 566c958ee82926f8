// The "P&T Control" page of the automation setup dialog: what it offers and selects on opening,
// what marks it modified and what it saves, how it follows deleted and renamed conditions and the
// usage query, and its start of the patrol over the simulated head.
#include "devices/PTZAutomationSetupDialog.h"

#include "automation/CalvetroActionSurrounding.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "devices/PTZAutomationController.h"
#include "platform/zentaro/ActionConditionPTZ.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "tests/devices/SimulatedHeadMode.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QSpinBox>

#include <memory>

namespace tessaro::test {
namespace {

// Returns the texts in display order, so comparing the result with a literal list checks the order
// of the entries as well as their presence.
QStringList Items(const QComboBox& list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.itemText(i);
    return items;
}

// The setup dialog over a session with the conditions "Gate" and "Yard" and a head-position
// condition, and the page over a section that stores "Gate" held 30 s.
struct PageRig
{
    // The conditions and the stored section are filled before the page is built, so the page opens
    // on them without any notification. A condition added after construction would have to be
    // announced through the session's surrounding, as the delete and rename test does.
    PageRig()
        : mode(MakeSimulatedHeadMode()), session(new ProcessControlSession()),
          section(new SettingsProfileFile(QStringLiteral("p.pproj"), QByteArray("calvetro-stream 1\n")))
    {
        ActionConditionSet& conditions = *session->GetConditionSet();
        conditions.Add(CRefcountPtr<ActionCondition>(new SwitchCondition("Gate")));
        // It sits between the two switch conditions, so a list that leaves it out has to skip an
        // entry in the middle of the set and not just stop early.
        CRefcountPtr<ActionConditionPTZ> atHome(new ActionConditionPTZ());
        atHome->SetName("At home");
        conditions.Add(CRefcountPtr<ActionCondition>(atHome.Get()));
        conditions.Add(CRefcountPtr<ActionCondition>(new SwitchCondition("Yard")));
        PTZAutomationConfig stored;
        // Spelled in lower case on purpose, while the condition is named "Gate". The opening test
        // expects "Gate" both selected and read back, so the lookup must ignore case and the page
        // must answer with the condition's own spelling.
        stored.patrolModeCondition = "gate";
        stored.presetDwellTime = 30;
        WritePTZAutomationConfig(*section, stored);

        PTZAutomationController::Services services = PTZAutomationController::Services::Program();
        // The lambda captures the rig and dereferences its mode at each call, so the controller
        // must not outlive the rig or be used once the mode is gone.
        services.mode = [this]() -> ProcessControlMode& { return *mode; };
        services.liveDocument = [] { return nullptr; };
        controller = std::make_unique<PTZAutomationController>(services);
        ProcessControlSetupDialog::Environment env;
        // No standard pages are created, which leaves the page added below as the only one the rig
        // puts in. The message callback answers 1 at once, so no message box can block the test.
        env.createPages = [](ProcessControlSetupDialog&) {};
        env.message = [](const CString&, unsigned) { return 1; };
        dialog = std::make_unique<ProcessControlSetupDialog>(*mode, session, nullptr, env);
        page = new PTZAutomationSetupDialog(*dialog, *controller, section);
        dialog->AddPage(page, ProcessControlSetupDialog::StartPTZ);
    }
    ~PageRig()
    {
        // The page was built with references to the dialog and the controller, so the dialog goes
        // first and the controller after it. The mode, session and section are members and outlive
        // both.
        dialog.reset();
        controller.reset();
    }
    QComboBox& List() const { return *page->GetConditionList(); }

    std::unique_ptr<ProcessControlMode> mode;
    CRefcountPtr<ProcessControlSession> session;
    CRefcountPtr<SettingsProfile> section;
    std::unique_ptr<PTZAutomationController> controller;
    std::unique_ptr<ProcessControlSetupDialog> dialog;
    PTZAutomationSetupDialog* page = nullptr;
};

TEST(PTZAutomationSetupPage, OpensOnTheStoredConfigurationWithoutHeadPositionConditions)
{
    PageRig rig;
    EXPECT_EQ(rig.page->GetTitle(true), CString("P&T Control"));
    // "At home" is missing although the set holds it. "(never)" is the entry at index 0 and stands
    // for the constant-false condition, which is stored as "#false".
    EXPECT_EQ(Items(rig.List()), (QStringList{"(never)", "Gate", "Yard"}));
    EXPECT_EQ(rig.List().currentText(), QStringLiteral("Gate"));
    EXPECT_EQ(rig.page->GetHoldTime()->value(), 30);
    EXPECT_EQ(rig.page->GetHoldTime()->minimum(), 1);
    EXPECT_EQ(rig.page->GetHoldTime()->maximum(), 86400);
    EXPECT_FALSE(rig.page->IsModified());
    EXPECT_EQ(rig.page->ReadPage().patrolModeCondition, CString("Gate"));
}

TEST(PTZAutomationSetupPage, EditsMarkThePageModifiedAndSaveWritesThem)
{
    // Each pass builds its own rig and makes a single edit, so either control alone must mark the
    // page. Choosing "(never)" saves "#false" and keeps 30; setting 45 keeps the condition and
    // saves "Gate" for the stored "gate".
    for (const bool condition : {true, false}) {
        SCOPED_TRACE(condition);
        PageRig rig;
        if (condition)
            rig.List().setCurrentIndex(0);
        else
            rig.page->GetHoldTime()->setValue(45);
        EXPECT_TRUE(rig.page->IsModified());
        ASSERT_TRUE(rig.page->Save());
        EXPECT_FALSE(rig.page->IsModified());
        const PTZAutomationConfig saved = ReadPTZAutomationConfig(*rig.section);
        EXPECT_EQ(saved.patrolModeCondition, CString(condition ? "#false" : "Gate"));
        EXPECT_EQ(saved.presetDwellTime, condition ? 30 : 45);
    }
}

TEST(PTZAutomationSetupPage, FollowsDeletedAndRenamedConditions)
{
    PageRig rig;
    CalvetroActionSurrounding& surrounding = rig.session->GetSurrounding();
    // Another condition goes: the selection stays, nothing to save.
    ASSERT_TRUE(rig.session->GetConditionSet()->Remove("Yard"));
    // The set is changed before the notification goes out, so a listener that reads the set in
    // response no longer finds "Yard". The rename and the second deletion keep the same order.
    surrounding.NotifyFunctionDeleted("Yard");
    EXPECT_EQ(Items(rig.List()), (QStringList{"(never)", "Gate"}));
    EXPECT_EQ(rig.List().currentText(), QStringLiteral("Gate"));
    EXPECT_FALSE(rig.page->IsModified());

    // The selected one is renamed: selected under its new name.
    rig.session->GetConditionSet()->Get(0)->SetName("Front gate");
    surrounding.NotifyFunctionRenamed("Gate", "Front gate");
    EXPECT_EQ(rig.List().currentText(), QStringLiteral("Front gate"));
    EXPECT_TRUE(rig.page->IsModified());
    // Saving clears the modified mark left by the rename, so the mark checked at the end can only
    // come from the deletion.
    ASSERT_TRUE(rig.page->Save());

    // The selected one is deleted: the constant-false condition takes its place.
    ASSERT_TRUE(rig.session->GetConditionSet()->Remove("Front gate"));
    // The name differs in case from "Front gate", so the page must recognise its selected
    // condition regardless of case.
    surrounding.NotifyFunctionDeleted("front GATE");
    EXPECT_EQ(Items(rig.List()), (QStringList{"(never)"}));
    EXPECT_EQ(rig.List().currentIndex(), 0);
    EXPECT_EQ(rig.page->ReadPage().patrolModeCondition, CString("#false"));
    EXPECT_TRUE(rig.page->IsModified());
}

TEST(PTZAutomationSetupPage, TheUsageQueryNamesTheSelectedCondition)
{
    PageRig rig;
    const struct
    {
        const char* name;
        // "gate" matches the selected "Gate" despite its case, while "Yard" exists in the set but
        // is not selected and so must not be reported.
        bool used;
    } cases[] = {{"gate", true}, {"Yard", false}};
    for (const auto& c : cases) {
        std::vector<CString> users;
        rig.session->GetSurrounding().FindFunctionUsers(c.name, &users);
        // Looks for the page's entry among the users and does not compare the whole list, so other
        // users of the condition would not disturb the check.
        const bool named =
            std::find(users.begin(), users.end(), CString("Patrol mode condition")) != users.end();
        EXPECT_EQ(named, c.used) << c.name;
    }
}

TEST(PTZAutomationSetupPage, StartRunsThePatrolOfThePageWithoutWaiting)
{
    PageRig rig;
    rig.page->GetHoldTime()->setValue(5);
    // The new hold time has not been saved at this point; the start goes by the page and needs no
    // Save first.
    rig.page->Start(*rig.session);
    ASSERT_TRUE(rig.controller->IsRunning());
    EXPECT_EQ(rig.session->GetPatrol(), rig.controller->GetPatrol());
    EXPECT_TRUE(rig.mode->IsPTZInUse());
    // The patrol must be stopped here, or the last check could not tell a refused start from the
    // first patrol still running.
    rig.controller->Stop();

    // The constant-false condition starts nothing.
    rig.List().setCurrentIndex(0);
    rig.page->Start(*rig.session);
    EXPECT_FALSE(rig.controller->IsRunning());
}

} // namespace
} // namespace tessaro::test
