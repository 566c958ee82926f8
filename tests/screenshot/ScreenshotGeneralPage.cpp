// Shows the "General" page of the automation setup dialog over a simulated DAQ device with a
// watchdog (health output "Health" chosen, the watchdog armed after 2.5 s) and saves a picture of
// it. Fails when the page does not offer the device's ports.
// Usage: screenshot_general_page <picture>
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "devices/ProcessControlGeneralSetupDialog.h"
#include "devices/SystemHealthMonitor.h"
#include "platform/dravune/SettingsProfileSection.h"
#include "platform/dravune/WinAppRegistry.h"
#include "tests/screenshot/ScreenshotHome.h"
#include "tests/screenshot/ScreenshotProjectMode.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>

#include <cstdio>

using namespace tessaro;

namespace {

// A project held as text feeds both halves of the scene: the mode gets its environment from it,
// and the page gets its "Health" section as settings. The monitor reaches the same mode through a
// callback and is given no live document. The page is then shown on its own instead of inside the
// setup dialog, and its port list is compared with the two outputs named in the text.
constexpr const char* ProjectText = R"(calvetro-stream 1
DAQ {
  Driver s "simulated"
  DigitalOutputs i 2
  DigitalOutput1 s "Health"
  DigitalOutput2 s "Lamp"
}
Health {
  SysHealthDO s "Health"
  EnableDAQWatchdog b 1
  DAQWatchdogTimeoutS d 2.5
}
)";

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshot_general_page <picture>\n");
        return 2;
    }
    QTemporaryDir home;
    if (!screenshot::UsePrivateHome(home))
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    WinAppRegistry::SetProfilePath(home.filePath("profile.ini"));

    const CRefcountPtr<SettingsProfile> project = screenshot::ProjectFromText(ProjectText);
    ProcessControlMode mode(screenshot::ProjectModeEnvironment(project));
    SystemHealthMonitor::Services services;
    // The return type is spelled out because a lambda would otherwise deduce a value and try to
    // copy the mode.
    services.mode = [&mode]() -> ProcessControlMode& { return mode; };
    services.liveDocument = [] { return nullptr; };
    SystemHealthMonitor monitor(services);

    ProcessControlSetupDialog dialog(mode, CRefcountPtr<ProcessControlSession>(new ProcessControlSession()));
    auto* page = new ProcessControlGeneralSetupDialog(
        dialog, monitor, CRefcountPtr<SettingsProfile>(new SettingsProfileSection(project, "Health")));
    page->setWindowTitle(page->GetTitle(false).toQString());
    page->resize(480, 460);
    page->show();
    page->OnPageShown();
    QApplication::processEvents();
    // Three entries are expected: the two outputs of the project and one more. The conditions are
    // joined with &&, so no picture is saved when the list or its selection is wrong.
    const bool ok = page->GetPortList()->count() == 3 &&
                    page->GetPortList()->currentText() == QStringLiteral("Health") &&
                    screenshot::SavePicture(*page, QString::fromLocal8Bit(argv[1]));
    // The page was built on the dialog and the monitor, so it is deleted while both still exist.
    delete page;
    return ok ? 0 : 1;
}
