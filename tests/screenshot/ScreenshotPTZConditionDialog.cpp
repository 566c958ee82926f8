// Shows the edit dialog of a "ptz" condition over the presets of a simulated pan-tilt head, with
// a preset chosen, and saves a picture of it to the path given.
// Usage: screenshot_ptz_condition_dialog <picture>
#include "platform/zentaro/ActionConditionPTZDialog.h"
#include "platform/zentaro/SimulatedPTZDevice.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>

#include <cstdio>

using namespace tessaro;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshot_ptz_condition_dialog <picture>\n");
        return 2;
    }
    const CRefcountPtr<SimulatedPTZDevice> head(new SimulatedPTZDevice(
        SimulatedPTZSettings{{"Home", "Gate north", "Roof", "Loading bay"}, 0.0, true, CString()}));
    ActionConditionPTZDialog dialog(head.Get(), "Gate north", true, nullptr);
    dialog.show();
    QApplication::processEvents();
    if (!screenshot::SavePicture(dialog, QString::fromLocal8Bit(argv[1])))
        return 1;
    const bool chosen =
        dialog.PresetBox()->count() == 5 && dialog.PresetBox()->currentText() == QStringLiteral("Gate north");
    return chosen ? 0 : 1;
}
