// Shows one pane window of the image (the image information grid or the metadata window) over a
// sample image and saves a picture of it to the path in CALVETRO_SCREENSHOT.
// Usage: screenshot_panes <CameraInfoWindow|ImageMetadataWindow> <sample image>
#include "document/ThermoDoc.h"
#include "panes/CameraInfoWindow.h"
#include "panes/ImageMetadataWindow.h"
#include "platform/norvaly/CNorvaly.h"

#include <QApplication>
#include <QImage>
#include <QSaveFile>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace tessaro;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString output = qEnvironmentVariable("CALVETRO_SCREENSHOT");
    if (argc < 3 || output.isEmpty()) {
        std::fprintf(stderr, "usage: CALVETRO_SCREENSHOT=<picture> screenshot_panes <window> <sample>\n");
        return 2;
    }
    const QString kind = QString::fromLocal8Bit(argv[1]);
    CNorvaly::Initialize();
    int result = 0;
    {
        ThermoDoc document;
        std::unique_ptr<QWidget> window;
        if (kind == QStringLiteral("CameraInfoWindow"))
            window = std::make_unique<CameraInfoWindow>();
        else if (kind == QStringLiteral("ImageMetadataWindow"))
            window = std::make_unique<ImageMetadataWindow>();
        if (!window) {
            std::fprintf(stderr, "unknown window %s\n", argv[1]);
            return 2;
        }
        window->resize(280, 120);
        window->show();
        if (!document.OnOpenDocument(CString(QString::fromLocal8Bit(argv[2])))) {
            std::fprintf(stderr, "cannot open %s\n", argv[2]);
            return 1;
        }
        QTimer::singleShot(500, &application, [&] {
            const QImage picture = window->grab().toImage();
            QSaveFile file(output);
            if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit()) {
                std::fprintf(stderr, "cannot save %s\n", qPrintable(output));
                result = 1;
            }
            application.quit();
        });
        application.exec();
    }
    CNorvaly::Terminate();
    return result;
}
