// Shows the "Storage location" dialog over a location with a custom tagged pattern (its tag list
// open to view), or the "Save Sequence" location dialog with frames stored separately, and saves
// a picture of it to the path in CALVETRO_SCREENSHOT.
// Usage: screenshot_recording_location <AdvRecordingLocation|RecordingLocation>
#include "acquisition/AdvRecordingLocationDialog.h"
#include "acquisition/RecordingLocationDialog.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QImage>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace tessaro;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString output = qEnvironmentVariable("CALVETRO_SCREENSHOT");
    if (argc < 2 || output.isEmpty()) {
        std::fprintf(stderr, "usage: CALVETRO_SCREENSHOT=<picture> screenshot_recording_location "
                             "<AdvRecordingLocation|RecordingLocation>\n");
        return 2;
    }
    const QString kind = QString::fromLocal8Bit(argv[1]);
    std::unique_ptr<QDialog> dialog;
    if (kind == QStringLiteral("AdvRecordingLocation")) {
        dialog = std::make_unique<AdvRecordingLocationDialog>(
            RecordingLocation("/data/recordings", "<project>/<date>/line_<frametag>_<time>", 1));
    } else if (kind == QStringLiteral("RecordingLocation")) {
        dialog = std::make_unique<RecordingLocationDialog>(
            RecordingLocation("/data/recordings", "oven_<date>_<counter:4>", 0));
    }
    if (!dialog) {
        std::fprintf(stderr, "unknown window %s\n", argv[1]);
        return 2;
    }
    dialog->show(); // initialises the dialog
    int result = 0;
    QTimer::singleShot(500, &application, [&] {
        if (!screenshot::SavePicture(*dialog, output))
            result = 1;
        application.quit();
    });
    application.exec();
    return result;
}
