// Shows the sequence aggregate dialog for a sequence of 200 frames (every kind offered, the median
// chosen) and saves a picture of it to the path given.
// Usage: screenshot_aggregate_dialog <picture>
#include "modes/SequenceAggregateDialog.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>

#include <cstdio>

using namespace tessaro;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshot_aggregate_dialog <picture>\n");
        return 2;
    }
    SequenceAggregateDialog dialog(200);
    dialog.SetChosen(0);
    dialog.show();
    QApplication::processEvents();
    if (!screenshot::SavePicture(dialog, QString::fromLocal8Bit(argv[1])))
        return 1;
    return dialog.GetList()->count() == 6 ? 0 : 1;
}
