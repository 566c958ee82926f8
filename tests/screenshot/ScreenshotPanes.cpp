// Shows one pane window of the image (the image information grid, the metadata window, the optics
// pane, or the emissivity map pane with a map of the image's size in use) over a sample image and
// saves a picture of it to the path in CALVETRO_SCREENSHOT.
// Usage: screenshot_panes <CameraInfoWindow|ImageMetadataWindow|OpticsDialog|EmisMapView> <sample image>
#include "app/AppMessageSubscriber.h"
#include "app/AppMessageTypes.h"
#include "document/ThermoDoc.h"
#include "panes/CameraInfoWindow.h"
#include "panes/EmisMapView.h"
#include "panes/ImageMetadataWindow.h"
#include "panes/OpticsDialog.h"
#include "platform/norvaly/CNorvaly.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtEndian>

#include <QApplication>
#include <QImage>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace tessaro;

namespace {

// Hands the bus messages to the map pane, as the tools panel does.
class MapPaneForwarder : public AppMessageSubscriber
{
public:
    explicit MapPaneForwarder(EmisMapView& view) : AppMessageSubscriber(AppMessageList::Normal), m_view(view)
    {
        SetEnabled(1);
    }
    void OnAppMessage(const AppMessage& message) override { m_view.HandleAppMessage(message); }

private:
    EmisMapView& m_view;
};

// A map for the image: emissivity falling from 0.98 on the left to 0.60 on the right, background
// from 18 to 24 degrees from top to bottom.
QByteArray MapFor(const CThermo& image)
{
    QByteArray bytes;
    auto i32 = [&](std::int32_t v) {
        char raw[4];
        qToLittleEndian(v, raw);
        bytes.append(raw, 4);
    };
    auto u16 = [&](std::uint16_t v) {
        char raw[2];
        qToLittleEndian(v, raw);
        bytes.append(raw, 2);
    };
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    bytes.append(char(10));
    bytes.append("EMIS_MAP_2");
    for (std::int32_t v : {std::int32_t(image.GetImageType()), w, h, -1, w * h})
        i32(v);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            u16(std::uint16_t(980 - 380 * x / std::max(1, w - 1)));
    i32(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            u16(std::uint16_t(2912 + 60 * y / std::max(1, h - 1)));
    return bytes;
}

} // namespace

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
        std::unique_ptr<MapPaneForwarder> forwarder;
        EmisMapView* maps = nullptr;
        QTemporaryDir dir;
        if (kind == QStringLiteral("CameraInfoWindow"))
            window = std::make_unique<CameraInfoWindow>();
        else if (kind == QStringLiteral("ImageMetadataWindow"))
            window = std::make_unique<ImageMetadataWindow>();
        else if (kind == QStringLiteral("OpticsDialog")) {
            auto optics = std::make_unique<OpticsDialog>();
            optics->CreatePane(nullptr);
            window = std::move(optics);
        } else if (kind == QStringLiteral("EmisMapView")) {
            auto view = std::make_unique<EmisMapView>();
            view->CreatePane(nullptr);
            maps = view.get();
            forwarder = std::make_unique<MapPaneForwarder>(*view);
            window = std::move(view);
        }
        if (!window) {
            std::fprintf(stderr, "unknown window %s\n", argv[1]);
            return 2;
        }
        window->resize(forwarder || kind == QStringLiteral("OpticsDialog") ? QSize(300, 260)
                                                                           : QSize(280, 120));
        window->show();
        const bool opened = document.OnOpenDocument(CString(QString::fromLocal8Bit(argv[2])));
        if (!opened) {
            std::fprintf(stderr, "cannot open %s\n", argv[2]);
            return 1;
        }
        if (auto* distance = window->findChild<QLineEdit*>(QString::number(OpticsDialog::ctrlDistance)))
            distance->setText(QStringLiteral("5"));
        if (maps) {
            QCoreApplication::processEvents();
            const CString map(dir.filePath(QStringLiteral("wall.map")));
            QFile file(map.toQString());
            if (!document.GetThermo() || !file.open(QIODevice::WriteOnly) ||
                file.write(MapFor(*document.GetThermo())) <= 0) {
                std::fprintf(stderr, "cannot write the map\n");
                return 1;
            }
            file.close();
            // The map goes into use as the Load Emissivity Map command puts it.
            if (!EmisMapView::LoadMapFile(document, map) || !maps->HasPlaces()) {
                std::fprintf(stderr, "the map pane shows no map\n");
                return 1;
            }
        }
        QTimer::singleShot(500, &application, [&] {
            if (!screenshot::SavePicture(*window, output))
                result = 1;
            application.quit();
        });
        application.exec();
    }
    CNorvaly::Terminate();
    return result;
}
