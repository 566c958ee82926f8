// Shows the "Python Script" page of the automation setup dialog with a project's start and exit
// scripts and saves a picture of it. Fails when the page does not show the stored scripts in the
// fixed-pitch font.
// Usage: screenshot_python_script_page <picture>
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "devices/PythonAutomationSetupDialog.h"
#include "devices/PythonController.h"
#include "platform/bridges/PythonCodeEdit.h"
#include "platform/dravune/SettingsProfileSection.h"
#include "platform/dravune/WinAppRegistry.h"
#include "tests/screenshot/ScreenshotHome.h"
#include "tests/screenshot/ScreenshotProjectMode.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTemporaryDir>

#include <cstdio>

using namespace tessaro;

// Stores a start and an exit script in a project made from text, builds the setup page over the
// same settings section, and compares what the page's two editors hold with what was stored. The
// exit code is 2 for wrong usage or when no private home can be set up, 1 when a check or the
// saving fails, and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshot_python_script_page <picture>\n");
        return 2;
    }
    QTemporaryDir home;
    if (!screenshot::UsePrivateHome(home))
        return 2;
    // Qt chooses its platform plugin while QApplication is constructed, so this has to come first.
    // A platform already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    WinAppRegistry::SetProfilePath(home.filePath("profile.ini"));

    const CRefcountPtr<SettingsProfile> project = screenshot::ProjectFromText("calvetro-stream 1\n");
    ProcessControlMode mode(screenshot::ProjectModeEnvironment(project));
    const CRefcountPtr<SettingsProfile> section(new SettingsProfileSection(project, "PythonAutomation"));
    PythonAutomationConfig config;
    config.startScript = "import sys\nsys.path.append('/opt/plant/scripts')\nimport kiln_watch\n"
                         "kiln_watch.start()\n";
    config.exitScript = "kiln_watch.stop()\n";
    // The page is handed the section, not this config, so the scripts must be written before the
    // page is built.
    config.Write(*section);

    PythonController controller;
    ProcessControlSetupDialog dialog(mode, CRefcountPtr<ProcessControlSession>(new ProcessControlSession()));
    auto* page = new PythonAutomationSetupDialog(&dialog, controller, mode, section);
    page->setWindowTitle(page->GetTitle(false).toQString());
    page->resize(520, 460);
    page->show();
    page->OnPageShown();
    QApplication::processEvents();
    const QString fixedFamily = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    // The saving stands last in the chain, so a failed text or font check writes no picture.
    const bool ok = page->GetStartScriptEdit()->toPlainText().startsWith(QStringLiteral("import sys")) &&
                    page->GetExitScriptEdit()->toPlainText() == QStringLiteral("kiln_watch.stop()\n") &&
                    page->GetStartScriptEdit()->font().family() == fixedFamily &&
                    screenshot::SavePicture(*page, QString::fromLocal8Bit(argv[1]));
    // The page was given the dialog, the controller and the mode, all locals of main, so it goes
    // while they still exist.
    delete page;
    return ok ? 0 : 1;
}
