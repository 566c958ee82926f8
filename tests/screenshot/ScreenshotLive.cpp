// Connects the simulated camera to the live document (a test scenario) and saves a picture of the
// image window showing live frames. The scene moves, so two pictures taken a moment apart must
// differ; the document's sequence must hold live frames. The picture goes to the given path;
// screenshot_colours then checks that it shows something.
// Usage: screenshot_live <picture.png>
#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "document/ThermoFrame.h"
#include "document/ThermoView.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/RealtimeFactory.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <memory>

using namespace tessaro;

namespace {

// Live frames arrive while the event loop turns, so the program waits by pumping events in short
// slices with a 1 ms sleep between them instead of blocking. The main path builds an image window
// on an empty document, connects the simulated source, hands it to a live supply, and grabs the
// window twice with a pause between. The exit code depends on both the number of frames in the
// document's sequence and the two grabs being different.
void PumpFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <picture.png>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    // Declared before the window, so the document is destroyed after it and outlives the view that
    // the window holds.
    ThermoDoc document;
    QWidget window;
    window.resize(760, 600);
    auto* layout = new QVBoxLayout(&window);
    auto* area = new QMdiArea(&window);
    layout->addWidget(area);
    auto frame = std::make_unique<ThermoFrame>();
    ThermoFrame* frameRaw = frame.get();
    QMdiSubWindow* sub = area->addSubWindow(frame.release());
    auto view = std::make_unique<ThermoView>();
    // The view is registered while the pointer still owns it; after the move in the next line it
    // would be null.
    document.AddView(view.get());
    frameRaw->InsertView(std::move(view));
    frameRaw->InitialUpdateFrame(&document, true);
    window.show();
    sub->showMaximized();
    QApplication::processEvents();

    const ThermoImageSourceFactory* factory = RealtimeFactory::Instance().FindSourceFactory("Simulated");
    if (!factory)
        return 1;
    RealtimeSupplyParameters parameters;
    parameters.source = factory->CreateSource();
    ThermoSourceParameters connect;
    connect[CString("Width")] = "640";
    connect[CString("Height")] = "480";
    connect[CString("FrameRate")] = "25";
    // The source is connected before the supply is created, because the parameters that hold it
    // are moved away there.
    if (!parameters.source->Connect(connect, 0)) {
        std::fprintf(stderr, "the simulated camera does not connect\n");
        return 1;
    }
    // The same rate as the "25" given to the source as text above; change both together.
    parameters.FrameRate = 25;
    parameters.ProcessingFrameRate = 5;
    parameters.BufferLengthInFrames = 20;
    try {
        if (!RealtimeSupply::Create(std::move(parameters))) {
            std::fprintf(stderr, "no live supply\n");
            return 1;
        }
    } catch (const CException& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    PumpFor(1500);
    const QImage before = window.grab().toImage();
    PumpFor(1000);
    const QImage picture = window.grab().toImage();
    // The frames are counted before the supply is taken off the document.
    const int frames = document.GetImageSequence().GetCount();
    SetRealtimeSupply(document, nullptr);

    if (!screenshot::SavePicture(picture, QString::fromLocal8Bit(argv[1])))
        return 1;
    std::printf("%d live frames kept, picture %s\n", frames, before == picture ? "unchanged" : "changed");
    // The second grab has already been saved here, so a picture is left behind even when no frames
    // came or nothing moved.
    return frames > 0 && before != picture ? 0 : 1;
}
