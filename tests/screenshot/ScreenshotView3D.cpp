// The 3D image window beside the image window of a sample image, reopened from the analysis
// collection it was saved with: the sample's temperatures as a surface coloured through the
// image's palette. The picture is taken from the (virtual) screen, since the scene is drawn with
// OpenGL into a window of its own, which a widget's own picture does not hold. screenshot_colours
// then checks that the picture shows something.
// Usage: screenshot_view3d <sample image> <picture.png> [surface|lattice|dots]
//        (under an X server, platform xcb; the display mode is surface unless named)
#include "document/CCollection.h"
#include "document/NorvalyImage3DWindow.h"
#include "document/ThermoDoc.h"
#include "document/ThermoFrame.h"
#include "document/ThermoView.h"
#include "platform/dravune/CStreamMemory.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QThread>

#include <cstdio>
#include <memory>

using namespace tessaro;

namespace {

void Wait(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s <sample image> <picture.png> [surface|lattice|dots]\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    if (!C3DNorvalyImageView::IsOpenGLAvailable()) {
        std::fprintf(stderr, "no OpenGL context can be made on this display\n");
        return 1;
    }
    ThermoDoc document;
    if (!document.OnOpenDocument(CString(QString::fromLocal8Bit(argv[1])))) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(0, 0, 1180, 520);
    auto* area = new QMdiArea(&window);
    area->setGeometry(window.rect());
    auto frame = std::make_unique<ThermoFrame>();
    ThermoFrame* frameRaw = frame.get();
    QMdiSubWindow* sub = area->addSubWindow(frame.release());
    auto ownView = std::make_unique<ThermoView>();
    document.AddView(ownView.get());
    frameRaw->InsertView(std::move(ownView));
    frameRaw->InitialUpdateFrame(&document, true);
    sub->setGeometry(0, 0, 560, 510);
    window.show();
    QApplication::processEvents();

    // The window as the user left it, written into the collection and closed.
    auto* view3d = new NorvalyImage3DWindow(document);
    if (!view3d->CreateFrame()) {
        std::fprintf(stderr, "the 3D window could not be made\n");
        return 1;
    }
    view3d->SetSnappedWindowPos(568, 0, 600, 512, MdiChildFrame::SWP_NOZORDER);
    view3d->GetView()->SetSceneOrientation(Norvaly3dSceneOrientation(-35.0, 30.0, 110.0));
    const e_Norvaly3dDisplayMode mode = FromString(CString(argc == 4 ? argv[3] : "surface"));
    const CommandId modeCommands[] = {Image3DCommand::Surface, Image3DCommand::Lattice, Image3DCommand::Dots};
    view3d->OnCmdMsg(modeCommands[mode], CN_COMMAND, nullptr);
    CStreamMemory stream;
    if (!document.GetCollection().SaveStream(stream)) {
        std::fprintf(stderr, "the collection could not be written\n");
        return 1;
    }
    view3d->CloseWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Reading the collection again brings it back.
    stream.Rewind();
    CString root;
    if (!stream.ReadKey(root) || !document.GetCollection().LoadStream(stream)) {
        std::fprintf(stderr, "the collection could not be read: %s\n",
                     document.GetCollection().GetLastError().GetString());
        return 1;
    }
    const std::size_t restored = NorvalyImage3DWindow::FindAll().size();
    std::printf("%zu 3D windows restored\n", restored);
    Wait(2000); // the scene's first drawings

    const QImage picture = window.screen()->grabWindow(window.winId()).toImage();
    if (!screenshot::SavePicture(picture, QString::fromLocal8Bit(argv[2])))
        return 1;
    for (NorvalyImage3DWindow* open : NorvalyImage3DWindow::FindAll())
        open->CloseWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return restored == 1 ? 0 : 1;
}
