// Shows the subtraction filter's dialog over a composite image of two parts, with the per-part
// settings on and a reference file chosen for the second part, and saves a picture of it to the
// path given. Usage: screenshot_subtraction_dialog <picture>
#include "corrections/FilterSubtractionDialog.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QTabBar>

#include <cstdio>

using namespace tessaro;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshot_subtraction_dialog <picture>\n");
        return 2;
    }
    FilterSubtractionDialog dialog;
    dialog.SetPartNames({"Camera 1", "Camera 2"});
    CompositeSubtractParams params;
    params.individual = {SubtractParams(),
                         {SubtractParams::SourceFile, CString("/data/reference/empty-room.irt")}};
    dialog.SetParams(params);
    dialog.show();
    dialog.SelectPage(2);
    QApplication::processEvents();
    if (!screenshot::SavePicture(dialog, QString::fromLocal8Bit(argv[1])))
        return 1;
    const bool tabbed = dialog.GetTabs()->count() == 2 && dialog.GetPerImageCheck()->isChecked();
    return tabbed ? 0 : 1;
}
