// Shows the action routine dialog editing a test routine (a note with its options page: message
// and priority) triggered by one of three conditions, and saves a picture of it to the path given.
// Fails when the options page is not shown.
// Usage: screenshot_routine_dialog <picture>
#include "platform/zentaro/ActionConditionImageHeader.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionRoutineDialog.h"
#include "tests/platform/zentaro/NoteRoutine.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QImage>

#include <cstdio>

using namespace tessaro;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshot_routine_dialog <picture>\n");
        return 2;
    }
    CRefcountPtr<ActionConditionSet> conditions(new ActionConditionSet());
    for (const char* name : {"Oven hot", "Door open", "Marked frame"}) {
        CRefcountPtr<ActionCondition> condition(new ActionConditionImageHeader());
        condition->SetName(name);
        conditions->Add(condition);
    }
    CRefcountPtr<test::NoteRoutine> routine(new test::NoteRoutine("note"));
    routine->SetTriggerCondition("Door open");
    routine->message = "Close the oven door";
    routine->priority = 3;
    const test::NoteRoutineFactory factory;
    ActionRoutineDialog dialog(nullptr, *routine, factory, *conditions, ActionConstIO());
    dialog.show();
    QApplication::processEvents();
    if (!screenshot::SavePicture(dialog, QString::fromLocal8Bit(argv[1])))
        return 1;
    return dialog.OptionsPage() && dialog.OptionsPage()->isVisible() ? 0 : 1;
}
