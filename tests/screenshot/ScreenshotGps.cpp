// Shows the GPS Data pane over a sequence whose frames carry GPS positions ("GpsData"), or the
// coordinates dialog of its Find Frame prefilled with a position ("GpsCoordinates"), and saves a
// picture of it to the path in CALVETRO_SCREENSHOT.
// Usage: screenshot_gps <GpsData|GpsCoordinates>
#include "document/ImageSequence.h"
#include "document/ImageWorkflow.h"
#include "document/ThermoDoc.h"
#include "panes/CDialogGPS.h"
#include "panes/CDialogGPSCoordinates.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/CThermo.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QImage>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace tessaro;

namespace {

CPreloadImagePtr FrameAt(const char* name, double latitude, double longitude, double altitude)
{
    CThermoPtr thermo = CThermo::Create(4, 3);
    CGPSFrame fix;
    fix.latitude = latitude;
    fix.longitude = longitude;
    fix.altitude = altitude;
    fix.satellites = 8;
    thermo->SetGPSFrame(fix);
    CRefcountPtr<CPreMemoryImage> image = CPreMemoryImage::Create(std::move(thermo));
    image->SetSingleImagePath(name);
    return CPreloadImagePtr(image);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString output = qEnvironmentVariable("CALVETRO_SCREENSHOT");
    if (argc < 2 || output.isEmpty()) {
        std::fprintf(stderr,
                     "usage: CALVETRO_SCREENSHOT=<picture> screenshot_gps <GpsData|GpsCoordinates>\n");
        return 2;
    }
    const QString kind = QString::fromLocal8Bit(argv[1]);
    CNorvaly::Initialize();
    int result = 0;
    {
        ThermoDoc document;
        std::unique_ptr<QWidget> window;
        if (kind == QStringLiteral("GpsData")) {
            auto page = std::make_unique<CDialogGPS>();
            page->resize(260, 140);
            page->show();
            window = std::move(page);
        } else if (kind == QStringLiteral("GpsCoordinates")) {
            auto dialog = std::make_unique<CDialogGPSCoordinates>();
            dialog->SetCoordinates(CGPSCoordinates(48.1173, -11.5167));
            dialog->show(); // initialises the dialog, which shows the coordinates
            window = std::move(dialog);
        }
        if (!window) {
            std::fprintf(stderr, "unknown window %s\n", argv[1]);
            return 2;
        }
        // A walk along a wall: three frames a few metres apart.
        if (!document.GetImageSequence().AppendImages({FrameAt("a", 48.1173, 11.5167, 545.4),
                                                       FrameAt("b", 48.11733, 11.51675, 545.9),
                                                       FrameAt("c", 48.11736, 11.5168, 546.3)},
                                                      WorkflowKindSequence) ||
            !document.SelectFrame(1)) {
            std::fprintf(stderr, "cannot show the frames\n");
            return 1;
        }
        QTimer::singleShot(500, &application, [&] {
            if (!screenshot::SavePicture(*window, output))
                result = 1;
            application.quit();
        });
        application.exec();
        document.OnCloseDocument();
    }
    CNorvaly::Terminate();
    return result;
}
