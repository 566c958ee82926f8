// Shows the Python dialogs of automation and saves a picture of one to the path given: the routine
// dialog editing a Python call ("call") or a Python script ("script") with its options page, or
// the code dialog of a "python" condition ("condition"). Fails when the page or the code is not
// shown.
// Usage: screenshot_python_dialogs call|script|condition <picture>
#include "automation/ActionRoutinePython.h"
#include "automation/CalvetroActionRoutineFactory.h"
#include "platform/bridges/ActionConditionPythonDialog.h"
#include "platform/bridges/PythonCodeEdit.h"
#include "platform/zentaro/ActionConditionImageHeader.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionRoutineDialog.h"
#include "tests/screenshot/ScreenshotHome.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

using namespace tessaro;

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: screenshot_python_dialogs call|script|condition <picture>\n");
        return 2;
    }
    QTemporaryDir home;
    if (!screenshot::UsePrivateHome(home))
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString picture = QString::fromLocal8Bit(argv[2]);

    if (std::strcmp(argv[1], "condition") == 0) {
        ActionConditionPythonDialog dialog(
            "spot = img.value('Sp1')\nresult = spot is not None and spot > 80.0\n", true, nullptr);
        dialog.show();
        QApplication::processEvents();
        if (!screenshot::SavePicture(dialog, picture))
            return 1;
        return dialog.CodeEdit()->toPlainText().contains(QStringLiteral("result")) ? 0 : 1;
    }

    const bool call = std::strcmp(argv[1], "call") == 0;
    CRefcountPtr<ActionConditionSet> conditions(new ActionConditionSet());
    for (const char* name : {"Oven hot", "Every minute"}) {
        CRefcountPtr<ActionCondition> condition(new ActionConditionImageHeader());
        condition->SetName(name);
        conditions->Add(condition);
    }
    CRefcountPtr<ActionRoutinePython> routine(
        new ActionRoutinePython(call ? PythonActionCall : PythonActionScript));
    routine->SetTriggerCondition("Every minute");
    routine->SetScript(call ? CString("oven.log_hot_spot")
                            : CString("spot = img.value('Sp1')\nif spot is not None and spot > 80.0:\n"
                                      "    print('Oven hot spot: %.1f' % spot)\n"));
    const CalvetroActionRoutineFactory factory;
    ActionRoutineDialog dialog(nullptr, *routine, factory, *conditions, ActionConstIO());
    dialog.resize(520, call ? 300 : 420);
    dialog.show();
    QApplication::processEvents();
    if (!screenshot::SavePicture(dialog, picture))
        return 1;
    return dialog.OptionsPage() && dialog.OptionsPage()->isVisible() ? 0 : 1;
}
