// The "Shutter Control" page: its panes for a simulated two-imager camera (one without shutter
// control) and for stored imagers that are not connected, the condition lists, a burst of
// live-source messages rebuilding once, an edit surviving a rebuild and being saved, a vanished
// condition switching its option off, the usage query, and the start of the controller.
#include "devices/ShutterAutomationSetupDialog.h"

#include "app/AppMessageTypes.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "devices/CameraShutterController.h"
#include "devices/ShutterAutomationSetupPage.h"
#include "platform/ostrel/CRolloutContainer.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "tests/devices/AlarmControllerSupport.h"
#include "tests/devices/ShutterConditionsReader.h"
#include "tests/devices/ShutterTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <memory>

namespace tessaro::test {
namespace {

QStringList ShutterItems(const QComboBox& list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.itemText(i);
    return items;
}

// The setup dialog with the shutter page over a stored list, a session with the conditions "Hot"
// and "Pulse", and a live camera of `cameras` imagers (0: no live document).
struct ShutterPageRig
{
    ShutterPageRig(const CameraShutterConditionsList& stored, int cameras, const char* controls = "10")
        : section(new SettingsProfileFile(QStringLiteral("p.pproj"), QByteArray("calvetro-stream 1\n")))
    {
        if (cameras > 0)
            camera = std::make_unique<ShutterCameraRig>(cameras, controls);
        SaveShutterConditions(*section, stored);
        session->GetConditionSet()->Add(NamedCondition("Hot"));
        session->GetConditionSet()->Add(NamedCondition("Pulse"));
        CameraShutterController::Services services;
        services.monitor = [this]() -> ActionFunctionMonitor& { return mode->GetConditionMonitor(); };
        services.liveDocument = [this] { return camera ? camera->document.get() : nullptr; };
        services.conditionStates = [](std::vector<NorvalyConditionState>& states) {
            states.clear();
            return true;
        };
        controller = std::make_unique<CameraShutterController>(services);
        ProcessControlSetupDialog::Environment env;
        env.createPages = [](ProcessControlSetupDialog&) {};
        env.message = [](const CString&, unsigned) { return 1; };
        dialog = std::make_unique<ProcessControlSetupDialog>(*mode, session, nullptr, env);
        ShutterAutomationSetupDialog::Environment pageEnv;
        pageEnv.section = section;
        pageEnv.liveDocument = [this] { return camera ? camera->document.get() : nullptr; };
        page = new ShutterAutomationSetupDialog(*dialog, *controller, pageEnv);
        dialog->AddPage(page, ProcessControlSetupDialog::StartShutter);
    }
    ~ShutterPageRig()
    {
        dialog.reset();
        controller.reset();
    }

    QStringList Titles() const
    {
        QStringList titles;
        for (const int id : page->GetRollout()->GetPaneIds())
            titles << page->GetRollout()->GetPaneTitle(id);
        return titles;
    }
    CameraShutterConditionsList Stored() const
    {
        CameraShutterConditionsList list;
        LoadShutterConditions(section.Get(), list);
        return list;
    }
    void LiveSourceMessage(int type) const
    {
        AppMessage message;
        message.type = type;
        page->OnAppMessage(message);
    }

    std::unique_ptr<ProcessControlMode> mode = MakeDAQMode();
    CRefcountPtr<SettingsProfile> section;
    std::unique_ptr<ShutterCameraRig> camera;
    CRefcountPtr<ProcessControlSession> session{new ProcessControlSession()};
    std::unique_ptr<CameraShutterController> controller;
    std::unique_ptr<ProcessControlSetupDialog> dialog;
    ShutterAutomationSetupDialog* page = nullptr;
};

TEST(ShutterAutomationSetupPage, APanePerImagerThenOnePerStoredImagerThatIsNotPresent)
{
    const CameraShutterConditionsList stored = {
        ShutterEntry(0, "Old camera", "Hot", true), ShutterEntry(4, "Simulated camera 2", "Hot", true),
        ShutterEntry(7, "Simulated camera 1", "", false, "Pulse", true)};
    struct Case
    {
        const char* what;
        int cameras;
        QStringList titles;
        CameraShutterConditionsList saved;
    };
    const Case cases[] = {
        {"no live source",
         0,
         {"Old camera (not present)", "Simulated camera 2 (not present)", "Simulated camera 1 (not present)"},
         stored},
        // Camera 2 has no shutter control: its stored entry is dropped on saving; camera 1 takes
        // its entry by name at its own index.
        {"a two-imager camera",
         2,
         {"Simulated camera 1", "Simulated camera 2", "Old camera (not present)"},
         {ShutterEntry(0, "Simulated camera 1", "", false, "Pulse", true),
          ShutterEntry(0, "Old camera", "Hot", true)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShutterPageRig rig(stored, c.cameras);
        EXPECT_EQ(rig.Titles(), c.titles);
        EXPECT_FALSE(rig.page->IsModified());
        EXPECT_TRUE(rig.page->Save());
        EXPECT_TRUE(SameShutterEntries(rig.Stored(), c.saved)) << rig.Stored().size();
    }
}

TEST(ShutterAutomationSetupPage, AnImagerWithoutControlShowsOnlyTheNotSupportedText)
{
    ShutterPageRig rig({}, 2, "10");
    ASSERT_EQ(rig.page->GetPanes().size(), 2u);
    const ShutterAutomationSetupPage& supported = *rig.page->GetPanes()[0];
    const ShutterAutomationSetupPage& unsupported = *rig.page->GetPanes()[1];
    EXPECT_TRUE(supported.GetNotSupportedText()->isHidden());
    EXPECT_FALSE(supported.GetPreventBox()->isHidden());
    EXPECT_FALSE(unsupported.GetNotSupportedText()->isHidden());
    EXPECT_EQ(unsupported.GetNotSupportedText()->text(),
              QStringLiteral("Shutter control is not supported for this camera."));
    for (QWidget* control :
         {static_cast<QWidget*>(unsupported.GetPreventBox()),
          static_cast<QWidget*>(unsupported.GetPreventList()), static_cast<QWidget*>(unsupported.GetNUCBox()),
          static_cast<QWidget*>(unsupported.GetNUCList())})
        EXPECT_TRUE(control->isHidden());
    CameraShutterConditions entry;
    EXPECT_FALSE(unsupported.GetConditions(entry));
}

TEST(ShutterAutomationSetupPage, ListsOfferTheConditionsAndTheFirstPreventItemIsConstantTrue)
{
    ShutterPageRig rig({ShutterEntry(0, SingleImagerName, "#true", true, "Pulse", true)}, 1, "1");
    ASSERT_EQ(rig.page->GetPanes().size(), 1u);
    ShutterAutomationSetupPage& pane = *rig.page->GetPanes()[0];
    EXPECT_EQ(ShutterItems(*pane.GetPreventList()), (QStringList{"(always)", "Hot", "Pulse"}));
    EXPECT_EQ(ShutterItems(*pane.GetNUCList()), (QStringList{"Condition Hot", "Condition Pulse"}));
    EXPECT_EQ(pane.GetPreventList()->currentIndex(), 0);
    EXPECT_EQ(pane.GetNUCList()->currentText(), QStringLiteral("Condition Pulse"));
    CameraShutterConditions entry;
    ASSERT_TRUE(pane.GetConditions(entry));
    EXPECT_EQ(entry.preventCondition, CString("#true"));
    EXPECT_EQ(entry.nucTriggerCondition, CString("Pulse"));
    // A list is enabled only while its box is checked; a click modifies the pane.
    EXPECT_FALSE(pane.IsModified());
    pane.GetNUCBox()->click();
    EXPECT_FALSE(pane.GetNUCList()->isEnabled());
    EXPECT_TRUE(pane.IsModified());
    EXPECT_TRUE(rig.page->IsModified());
}

TEST(ShutterAutomationSetupPage, SeveralLiveSourceMessagesRebuildOnceAndAnEditSurvivesAndIsSaved)
{
    ShutterPageRig rig({}, 2, "11");
    ASSERT_EQ(rig.page->GetRollout()->GetPaneIds(), (std::vector<int>{1, 2}));
    // The user switches the prevent option of imager 2 on and picks "Hot".
    ShutterAutomationSetupPage* pane = rig.page->GetPanes()[1];
    pane->GetPreventBox()->click();
    pane->GetPreventList()->setCurrentIndex(1);
    for (const int type :
         {AppMsg::LiveSourceDetaching, AppMsg::LiveSourceAttached, AppMsg::LiveSourceAttached})
        rig.LiveSourceMessage(type);
    RunDeferredCalls();
    // One rebuild: the panes were made once more, with the next identifiers.
    EXPECT_EQ(rig.page->GetRollout()->GetPaneIds(), (std::vector<int>{3, 4}));
    ASSERT_EQ(rig.page->GetPanes().size(), 2u);
    EXPECT_TRUE(rig.page->GetPanes()[1]->GetPreventBox()->isChecked());
    EXPECT_EQ(rig.page->GetPanes()[1]->GetPreventList()->currentText(), QStringLiteral("Hot"));
    EXPECT_FALSE(rig.page->GetPanes()[1]->IsModified());
    // The page is still modified, so the setup dialog saves it.
    EXPECT_TRUE(rig.page->IsModified());
    EXPECT_EQ(rig.dialog->SaveModifiedPages(), nullptr);
    EXPECT_TRUE(SameShutterEntries(rig.Stored(), {ShutterEntry(0, "Simulated camera 1", "", false),
                                                  ShutterEntry(1, "Simulated camera 2", "Hot", true)}));
    EXPECT_FALSE(rig.page->IsModified());
    // A later message rebuilds again.
    rig.LiveSourceMessage(AppMsg::LiveSourceAttached);
    RunDeferredCalls();
    EXPECT_EQ(rig.page->GetRollout()->GetPaneIds(), (std::vector<int>{5, 6}));
}

TEST(ShutterAutomationSetupPage, AVanishedConditionSwitchesItsOptionOffAndARenameIsFollowed)
{
    ShutterPageRig rig({ShutterEntry(0, SingleImagerName, "Hot", true, "Pulse", true)}, 1, "1");
    ShutterAutomationSetupPage& pane = *rig.page->GetPanes()[0];
    ASSERT_TRUE(pane.GetPreventBox()->isChecked());
    ASSERT_TRUE(rig.session->GetConditionSet()->Remove("Hot"));
    rig.page->OnFunctionDeleted(nullptr, "Hot");
    EXPECT_FALSE(pane.GetPreventBox()->isChecked());
    EXPECT_EQ(pane.GetPreventList()->currentIndex(), -1);
    EXPECT_TRUE(pane.GetNUCBox()->isChecked());
    // A renamed condition stays chosen under its new name.
    CRefcountPtr<ActionCondition> renamed = NamedCondition("Beat");
    rig.session->GetConditionSet()->Replace("Pulse", renamed);
    rig.page->OnFunctionRenamed(nullptr, {CString("Pulse"), CString("Beat")});
    EXPECT_TRUE(pane.GetNUCBox()->isChecked());
    EXPECT_EQ(pane.GetNUCList()->currentText(), QStringLiteral("Condition Beat"));
}

TEST(ShutterAutomationSetupPage, TheUsageQueryCountsEnabledOptionsOnlyAndOnce)
{
    struct Case
    {
        CameraShutterConditions entry;
        std::size_t users;
    };
    const Case cases[] = {
        {ShutterEntry(0, SingleImagerName, "Hot", true), 1},
        {ShutterEntry(0, SingleImagerName, "Hot", false), 0},
        {ShutterEntry(0, SingleImagerName, "", false, "Hot", true), 1},
        {ShutterEntry(0, SingleImagerName, "", false, "Hot", false), 0},
        {ShutterEntry(0, SingleImagerName, "Hot", true, "Hot", true), 1},
    };
    for (const Case& c : cases) {
        ShutterPageRig rig({c.entry, ShutterEntry(1, "Other", "Hot", true)}, 1, "1");
        // The absent imager's entry counts too: it is saved with the page.
        ActionFunctionUsersRequest request;
        request.name = "hot";
        rig.page->OnQueryFunctionUsers(nullptr, request);
        EXPECT_EQ(request.users.size(), 1u);
        // Only the connected imager's entry.
        rig.page->GetPanes()[1]->GetPreventBox()->click();
        ActionFunctionUsersRequest alone;
        alone.name = "Hot";
        rig.page->OnQueryFunctionUsers(nullptr, alone);
        ASSERT_EQ(alone.users.size(), c.users);
        if (c.users)
            EXPECT_EQ(alone.users[0], CString("Camera shutter control condition"));
    }
}

TEST(ShutterAutomationSetupPage, StartRunsTheControllerWithThePanesEntriesAlsoWhenEmpty)
{
    // No live source and nothing stored: no pane, and the controller runs with no entry. A
    // connected imager's pane gives its entry even with both options off.
    for (const bool connected : {false, true}) {
        SCOPED_TRACE(connected);
        ShutterPageRig rig({}, connected ? 1 : 0, "1");
        rig.page->Start(*rig.session);
        EXPECT_TRUE(rig.controller->IsRunning());
        CameraShutterConditions entry;
        EXPECT_EQ(rig.controller->FindShutterConditions({0, SingleImagerName}, entry), connected);
        EXPECT_FALSE(entry.enablePreventCondition);
        EXPECT_FALSE(entry.enableNUCTrigger);
        rig.controller->Stop();
    }
}

} // namespace
} // namespace tessaro::test
