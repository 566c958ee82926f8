// The routine dialog editing a pan-tilt action that moves the simulated head to a preset, with the
// head's presets listed, saved as a picture. Fails when the page does not show the routine's
// command and preset or does not list the presets.
// Usage: CALVETRO_SCREENSHOT=<picture.png> screenshot_ptz_action_page
#include "automation/ActionRoutinePTZ.h"
#include "automation/CalvetroActionRoutineFactory.h"
#include "platform/zentaro/ActionCondition.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionRoutineDialog.h"
#include "platform/zentaro/RealtimeFactory.h"
#include "platform/zentaro/SimulatedPTZDevice.h"
#include "platform/zentaro/ThreadSafePTZDeviceImpl.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>

#include <cstdio>

using namespace tessaro;

// Builds a simulated head, one condition and one routine, links them by name, opens the dialog on
// them and reads two controls of its options page back. The exit code is 0 when the picture is
// saved, 1 when a check or the save fails and 2 when no output path is set. The controls are
// checked before the picture is taken, so a failed check saves none.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString output = qEnvironmentVariable("CALVETRO_SCREENSHOT");
    if (output.isEmpty()) {
        std::fprintf(stderr, "usage: CALVETRO_SCREENSHOT=<picture.png> screenshot_ptz_action_page\n");
        return 2;
    }
    SimulatedPTZSettings settings;
    settings.presets = {"Kiln door", "Conveyor", "Stack"};
    const CRefcountPtr<ThreadSafePTZDeviceImpl> head(
        new ThreadSafePTZDeviceImpl(new SimulatedPTZDevice(settings), {}, 0.0));

    const CRefcountPtr<ActionConditionSet> conditions(new ActionConditionSet());
    CRefcountPtr<ActionCondition> condition =
        RealtimeFactory::Instance().GetActionConditionFactory().Create("time_pulse");
    condition->SetName("Kiln hot");
    conditions->Add(condition);

    CRefcountPtr<ActionRoutinePTZ> routine(new ActionRoutinePTZ());
    // Refers to the condition by name, so the text must match the SetName call above.
    routine->SetTriggerCondition("Kiln hot");
    // "Conveyor" is the second preset given to the head: a list in that order, left on its first
    // entry, would show "Kiln door" and fail the check below.
    routine->SetParams({0, "Conveyor", 30.0});
    const CRefcountPtr<CalvetroActionRoutineFactory> factory(
        new CalvetroActionRoutineFactory({new ActionRoutinePTZFactory([] { return true; })}));
    ActionConstIO io;
    io.panTilt = head.Get();
    ActionRoutineDialog dialog(nullptr, *routine, *factory, *conditions, io);
    dialog.show();
    // No event loop runs here, so pending events are handled by hand before the controls are read.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();

    QWidget* page = dialog.OptionsPage();
    auto* presets = page ? page->findChild<QComboBox*>(QStringLiteral("788")) : nullptr;
    auto* move = page ? page->findChild<QRadioButton*>(QStringLiteral("819")) : nullptr;
    // The null tests come first, so a missing page or control ends in the error message, not in a
    // null dereference.
    if (!presets || !move || !move->isChecked() || presets->currentText() != QStringLiteral("Conveyor") ||
        presets->count() != 3) {
        std::fprintf(stderr, "the pan-tilt page does not show the routine\n");
        return 1;
    }
    return screenshot::SavePicture(dialog, output) ? 0 : 1;
}
