// Shows the automation setup dialog on its "Conditions" page over a project holding two
// conditions (a Measurement on a spot and a Timer) and saves a picture of it to the path in
// CALVETRO_SCREENSHOT. Fails when the page does not list those conditions.
// Usage: CALVETRO_SCREENSHOT=<picture> screenshot_conditions_page
#include "app/Project.h"
#include "automation/ActionConditionsEditor.h"
#include "automation/ActionConditionsSetupDialog.h"
#include "automation/ConditionSetStorage.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/ostrel/CEntryGrid.h"
#include "platform/zentaro/ActionConditionMeasurement.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionConditionTimePulse.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

using namespace tessaro;

// Stores the conditions in the project, opens the dialog and leaves the check and the picture to a
// timer callback, which reports through result and ends the event loop. The storing has to come
// before the dialog is built, since the conditions are not handed to it directly.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString output = qEnvironmentVariable("CALVETRO_SCREENSHOT");
    if (output.isEmpty()) {
        std::fprintf(stderr, "usage: CALVETRO_SCREENSHOT=<picture> screenshot_conditions_page\n");
        return 2;
    }
    {
        // The set lives only in this block. Once it is gone, what the page lists can only have
        // come from the project's section, so the check also covers writing and reading back.
        ActionConditionSet conditions;
        CRefcountPtr<ActionConditionMeasurement> hot(new ActionConditionMeasurement());
        hot->SetName("Oven hot");
        hot->SetSettings({"point 1 val", "", ActionConditionMeasurement::Compare::Above,
                          ActionConditionMeasurement::Mode::Value, 80.0, 2.0, 0.0});
        conditions.Add(CRefcountPtr<ActionCondition>(hot.Get()));
        CRefcountPtr<ActionConditionTimePulse> timer(new ActionConditionTimePulse());
        timer->SetName("Every minute");
        timer->SetDescription("Starts a snapshot once a minute");
        timer->SetPeriod(60.0);
        conditions.Add(CRefcountPtr<ActionCondition>(timer.Get()));
        if (!WriteConditionSet(conditions, *Project::Instance().GetSection(ConditionSetSection)))
            return 1;
    }

    ProcessControlMode mode{ProcessControlMode::Environment()};
    const CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
    ProcessControlSetupDialog dialog(mode, session);
    dialog.resize(760, 480);
    dialog.show();
    int result = 0;
    // The delay gives the dialog half a second of event handling once exec runs. Capturing locals
    // by reference works because exec returns before main does.
    QTimer::singleShot(500, &application, [&] {
        // When another page is shown the cast gives null, the list becomes null as well, and the
        // check below fails without touching either.
        auto* page = dynamic_cast<ActionConditionsSetupDialog*>(dialog.GetShownPage());
        const CEntryGrid* list = page ? &page->GetEditor()->GetList() : nullptr;
        // The rows must appear in the order the conditions were added. The second cell needs only
        // to begin with the name, since Find gives 0 for a match at the start, so further text may
        // follow it.
        const bool shown = list && list->GetRowCount() == 2 &&
                           list->GetCellText(0, 0) == CString("Oven hot") &&
                           list->GetCellText(1, 0).Find("Every minute") == 0;
        if (!shown) {
            std::fprintf(stderr, "the dialog does not show the conditions page with both conditions\n");
            result = 1;
        }
        // The picture is saved even when the check has failed, so the wrong page can be looked at;
        // result stays 1 in that case.
        if (!screenshot::SavePicture(dialog, output))
            result = 1;
        application.quit();
    });
    application.exec();
    return result;
}
