// Shows the "Shutter Control" page of the automation setup dialog over a simulated camera with two
// imagers, the second without shutter control, and two stored imagers that are not connected,
// and saves a picture of it. Fails when the panes are not one per imager followed by the absent
// ones.
// Usage: screenshot_shutter_page <picture>
#include "acquisition/LiveTestSupport.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "devices/CameraShutterController.h"
#include "devices/ShutterAutomationSetupDialog.h"
#include "devices/ShutterAutomationSetupPage.h"
#include "platform/dravune/SettingsProfileSection.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/ostrel/CRolloutContainer.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "tests/screenshot/ScreenshotHome.h"
#include "tests/screenshot/ScreenshotProjectMode.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace tessaro;

namespace {

// Checks how stored shutter settings are matched with the imagers of a running camera. Main stores
// three entries, starts a simulated source with two cameras, and opens the setup page over the
// same section and live document. The pane titles must then list the connected imagers first and
// the stored but absent ones after them. The helpers here build the stored entries and the named
// conditions put into the session.
CameraShutterConditions Entry(int index, const char* name, const char* prevent, const char* nuc)
{
    CameraShutterConditions entry;
    entry.imagerIndex = index;
    entry.imagerName = name;
    // An empty text switches the condition off and any other text switches it on: "Every hour"
    // enables, "" disables. The pointer is dereferenced, so pass "" rather than null.
    entry.enablePreventCondition = *prevent != 0;
    entry.preventCondition = prevent;
    entry.enableNUCTrigger = *nuc != 0;
    entry.nucTriggerCondition = nuc;
    return entry;
}

// The factory makes the condition by its type id. The name set afterwards has to equal the text
// used in the stored entries, such as "Furnace hot".
CRefcountPtr<ActionCondition> Condition(const char* name)
{
    CRefcountPtr<ActionCondition> condition =
        RealtimeFactory::Instance().GetActionConditionFactory().Create("time_pulse");
    condition->SetName(name);
    return condition;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshot_shutter_page <picture>\n");
        return 2;
    }
    QTemporaryDir home;
    if (!screenshot::UsePrivateHome(home))
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    WinAppRegistry::SetProfilePath(home.filePath("profile.ini"));
    const test::LiveSettings settings("");

    const CRefcountPtr<SettingsProfile> project = screenshot::ProjectFromText("calvetro-stream 1\n");
    const CRefcountPtr<SettingsProfile> section(new SettingsProfileSection(project, "Shutter"));
    // Entry 0 carries the name of the first simulated camera. Entry 1 has the index of the second
    // one but another name, so it is expected as an absent pane of its own, as is entry 2, whose
    // index has no camera.
    SaveShutterConditions(*section,
                          {Entry(0, "Simulated camera 1", "Furnace hot", "Every hour"),
                           Entry(1, "Line camera", "#true", ""), Entry(2, "Door camera", "", "Every hour")});
    ProcessControlMode mode(screenshot::ProjectModeEnvironment(project));

    ThermoDoc document;
    const ThermoImageSourceFactory* factory = RealtimeFactory::Instance().FindSourceFactory("Simulated");
    ThermoImageSourcePtr source = factory ? factory->CreateSource() : nullptr;
    ThermoSourceParameters parameters;
    parameters[CString("Width")] = "64";
    parameters[CString("Height")] = "48";
    parameters[CString("FrameRate")] = "10";
    parameters[CString("Cameras")] = "2";
    parameters[CString("ShutterControl")] = "10";
    // The order matters: a missing source is caught before Connect is called on it, and ownership
    // moves into the supply only after connecting has succeeded.
    if (!source || !source->Connect(parameters, 0) ||
        !RealtimeSupply::Create(test::SupplyParameters(std::move(source), 10.0, 5.0, 4))) {
        std::fprintf(stderr, "the simulated camera did not start\n");
        return 1;
    }

    CameraShutterController::Services services;
    // The lambdas hold references to mode and document, so both are declared before the controller
    // and outlive it.
    services.monitor = [&mode]() -> ActionFunctionMonitor& { return mode.GetConditionMonitor(); };
    services.liveDocument = [&document] { return &document; };
    CameraShutterController controller(services);
    const CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
    for (const char* name : {"Furnace hot", "Every hour"})
        session->GetConditionSet()->Add(Condition(name));
    // The result is declared outside the block because the page and dialog must be gone before the
    // supply is detached below.
    bool ok = false;
    {
        ProcessControlSetupDialog dialog(mode, session);
        ShutterAutomationSetupDialog::Environment env;
        env.section = section;
        env.liveDocument = [&document] { return &document; };
        auto* page = new ShutterAutomationSetupDialog(dialog, controller, env);
        page->setWindowTitle(page->GetTitle(false).toQString());
        page->resize(520, 560);
        page->show();
        QApplication::processEvents();
        QStringList titles;
        for (const int id : page->GetRollout()->GetPaneIds())
            titles << page->GetRollout()->GetPaneTitle(id);
        // Two connected imagers plus two unmatched entries give four panes; entry 0 adds none,
        // being matched to the first camera.
        const QStringList expected = {"Simulated camera 1", "Simulated camera 2", "Line camera (not present)",
                                      "Door camera (not present)"};
        if (titles != expected)
            std::fprintf(stderr, "panes: %s\n", qPrintable(titles.join(QStringLiteral(", "))));
        // Comparing titles first means index 1 is read only when the list is as expected; it is
        // then "Simulated camera 2", which must report no shutter support.
        ok = titles == expected && !page->GetPanes()[1]->IsSupported() &&
             screenshot::SavePicture(*page, QString::fromLocal8Bit(argv[1]));
        // The page was built on the dialog, so it is deleted before the dialog leaves scope.
        delete page;
    }
    // Detaches the supply while the document still exists.
    SetRealtimeSupply(document, nullptr);
    return ok ? 0 : 1;
}
