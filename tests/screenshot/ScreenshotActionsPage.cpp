// Shows the "Actions" page of the automation setup dialog with two stored routines (test routines
// that write a note, each triggered by a condition) and saves a picture of it to the path given.
// Fails when the page does not list both routines.
// Usage: screenshot_actions_page <picture>
#include "automation/ActionRoutinesSetupDialog.h"
#include "automation/CalvetroActionRoutineFactory.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "automation/RoutineSetStorage.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/dravune/SettingsProfileSection.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/ostrel/CEntryGrid.h"
#include "platform/zentaro/ActionRoutineSet.h"
#include "tests/platform/zentaro/NoteRoutine.h"
#include "tests/screenshot/ScreenshotHome.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace tessaro;

// The routines are first written into a profile section, and the page is then built over that same
// section through its environment, so the picture shows what went through storage and not objects
// handed to the page directly. Exit code 2 means the run could not be prepared, 1 that storing,
// saving the picture or the final check failed. The picture is saved before the check, so a failed
// listing still leaves a picture to look at.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshot_actions_page <picture>\n");
        return 2;
    }
    QTemporaryDir home;
    if (!screenshot::UsePrivateHome(home))
        return 2;
    // Qt picks its platform while QApplication is constructed, so the default has to be set before
    // that. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    WinAppRegistry::SetProfilePath(home.filePath("profile.ini"));

    ActionRoutinesSetupDialog::Environment env;
    env.section = new SettingsProfileSection(
        new SettingsProfileFile(QStringLiteral("project.pproj"), QByteArray("calvetro-stream 1\n")),
        ActionsSectionName);
    env.factory = new CalvetroActionRoutineFactory({new test::NoteRoutineFactory()});
    const CRefcountPtr<ActionRoutineSet> stored(new ActionRoutineSet());
    const struct
    {
        const char* message;
        const char* trigger;
    } routines[] = {{"Oven too hot", "Oven hot"}, {"Door left open", "Door open"}};
    for (const auto& r : routines) {
        CRefcountPtr<test::NoteRoutine> routine(new test::NoteRoutine("note"));
        routine->message = r.message;
        routine->SetTriggerCondition(r.trigger);
        stored->Add(CRefcountPtr<ActionRoutine>(routine.Get()));
    }
    if (!WriteRoutineSet(*stored, *env.section))
        return 1;

    ProcessControlMode::Environment modeEnv;
    // The clock handed to the mode stays at 0 and its message pump does nothing, so no time passes
    // for it through these two hooks.
    modeEnv.tickMs = [] { return std::int64_t(0); };
    modeEnv.pumpMessages = [](int) {};
    ProcessControlMode mode(modeEnv);
    ProcessControlSetupDialog dialog(mode, new ProcessControlSession());
    ActionRoutinesSetupDialog page(dialog, mode, env);
    page.setWindowTitle(QStringLiteral("Actions"));
    page.resize(480, 440);
    page.show();
    QApplication::processEvents();
    if (!screenshot::SavePicture(page, argv[1]))
        return 1;
    // Rows count from 0, so row 1 is the second routine, and its expected text is "Condition "
    // followed by the trigger "Door open". The row count is tested first, so the cell is not read
    // when the count is wrong.
    if (page.GetList()->GetRowCount() != 2 ||
        page.GetList()->GetCellText(1, 1) != CString("Condition Door open")) {
        std::fprintf(stderr, "the page does not list the two routines\n");
        return 1;
    }
    return 0;
}
