// Shows the "P&T Control" page of the automation setup dialog over a session with two DAQ input
// conditions (the patrol runs while "Night round" is met, each preset held 45 s) and saves a
// picture of it. Fails when the page does not offer the conditions or the stored hold time.
// Usage: screenshot_ptz_automation_page <picture>
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "devices/PTZAutomationController.h"
#include "devices/PTZAutomationSetupDialog.h"
#include "platform/dravune/SettingsProfileSection.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/zentaro/ActionConditionDAQ.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "tests/screenshot/ScreenshotHome.h"
#include "tests/screenshot/ScreenshotProjectMode.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QComboBox>
#include <QSpinBox>
#include <QTemporaryDir>

#include <cstdio>

using namespace tessaro;

namespace {

// Writes a patrol configuration into a section of a project built from this text, opens the page
// on that same section and compares its controls with the values written. The mode, the project
// and the section are shared by the controller, the dialog and the page, so they are set up first.
// The exit code is 0 when the controls match and the picture is saved, 1 when they do not or the
// save fails, and 2 when the argument or the private home is missing.
constexpr const char* ProjectText = R"(calvetro-stream 1
PTZ {
  Driver s "simulated"
  Presets s "Home;Gate;Roof"
}
)";

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshot_ptz_automation_page <picture>\n");
        return 2;
    }
    QTemporaryDir home;
    if (!screenshot::UsePrivateHome(home))
        return 2;
    // Qt reads this variable while QApplication is constructed, so it is set before; a platform
    // chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    WinAppRegistry::SetProfilePath(home.filePath("profile.ini"));

    const CRefcountPtr<SettingsProfile> project = screenshot::ProjectFromText(ProjectText);
    ProcessControlMode mode(screenshot::ProjectModeEnvironment(project));
    PTZAutomationController::Services services = PTZAutomationController::Services::Program();
    // Captured by reference: mode is declared before the controller and so outlives it.
    services.mode = [&mode]() -> ProcessControlMode& { return mode; };
    services.liveDocument = [] { return nullptr; };
    PTZAutomationController controller(services);

    const CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
    for (const char* name : {"Day round", "Night round"}) {
        CRefcountPtr<ActionConditionDAQ> input(new ActionConditionDAQ());
        input->SetName(name);
        session->GetConditionSet()->Add(CRefcountPtr<ActionCondition>(input.Get()));
    }
    const CRefcountPtr<SettingsProfile> section(new SettingsProfileSection(project, "PTZAutomation"));
    PTZAutomationConfig stored;
    stored.patrolModeCondition = "Night round";
    stored.presetDwellTime = 45;
    // Stored before the page is built on this section, so that the page has the values to show.
    WritePTZAutomationConfig(*section, stored);

    ProcessControlSetupDialog dialog(mode, session);
    auto* page = new PTZAutomationSetupDialog(dialog, controller, section);
    page->setWindowTitle(page->GetTitle(false).toQString());
    page->resize(480, 240);
    page->show();
    QApplication::processEvents();
    // Three entries are the two inputs added above and one more of the page's own. The save stands
    // last in the chain, so no picture is written when a check fails.
    const bool ok = page->GetConditionList()->count() == 3 &&
                    page->GetConditionList()->currentText() == QStringLiteral("Night round") &&
                    page->GetHoldTime()->value() == 45 &&
                    screenshot::SavePicture(*page, QString::fromLocal8Bit(argv[1]));
    // Deleted by hand while the dialog, controller and section it was given still exist.
    delete page;
    return ok ? 0 : 1;
}
