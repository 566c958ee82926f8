// Shows the edit dialog of a "ptz" condition over the presets of a simulated pan-tilt head, with
// a preset chosen, and saves a picture of it to the path given.
// Usage: screenshot_ptz_condition_dialog <picture>
#include "platform/zentaro/ActionConditionPTZDialog.h"
#include "platform/zentaro/SimulatedPTZDevice.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QSaveFile>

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
    const QImage picture = dialog.grab().toImage();
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit()) {
        std::fprintf(stderr, "cannot save %s\n", argv[1]);
        return 1;
    }
    const bool chosen =
        dialog.PresetBox()->count() == 5 && dialog.PresetBox()->currentText() == QStringLiteral("Gate north");
    return chosen ? 0 : 1;
}
