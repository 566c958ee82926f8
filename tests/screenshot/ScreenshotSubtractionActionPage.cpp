// Shows the action routine dialog editing an image subtraction action whose stored panel the
// current image does not have (listed under its panel name), and saves a picture of it to the
// path given. Fails when the options page is not shown or does not list the stored panel.
// Usage: screenshot_subtraction_action_page <picture>
#include "automation/ActionRoutineImageSubtraction.h"
#include "automation/CalvetroActionRoutineFactory.h"
#include "automation/ImageSubtractionActionDialog.h"
#include "platform/zentaro/ActionConditionImageHeader.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionRoutineDialog.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QComboBox>

#include <cstdio>

using namespace tessaro;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshot_subtraction_action_page <picture>\n");
        return 2;
    }
    CRefcountPtr<ActionConditionSet> conditions(new ActionConditionSet());
    for (const char* name : {"Kiln door open", "Marked frame"}) {
        CRefcountPtr<ActionCondition> condition(new ActionConditionImageHeader());
        condition->SetName(name);
        conditions->Add(condition);
    }
    CRefcountPtr<ActionRoutineImageSubtraction> routine(new ActionRoutineImageSubtraction());
    routine->SetTriggerCondition("Kiln door open");
    routine->SetPanel(2);
    const CRefcountPtr<CalvetroActionRoutineFactory> factory(new CalvetroActionRoutineFactory());
    ActionRoutineDialog dialog(nullptr, *routine, *factory, *conditions, ActionConstIO());
    dialog.show();
    QApplication::processEvents();
    if (!screenshot::SavePicture(dialog, QString::fromLocal8Bit(argv[1])))
        return 1;
    const auto* page = dynamic_cast<ImageSubtractionActionDialog*>(dialog.OptionsPage());
    if (!page || !page->isVisible())
        return 1;
    return page->PanelBox()->currentText() == QStringLiteral("Panel 3") ? 0 : 1;
}
