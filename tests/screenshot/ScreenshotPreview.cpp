// Opens a sample image in its image window and, beside it, two preview picture windows: a visual
// picture (made here: a daylight-like scene) and the infrared sample itself, as "Open in Preview"
// puts them. The picture of the whole scene goes to the given path; screenshot_colours then checks
// that it shows something.
// Usage: screenshot_preview <sample image> <picture.png>
#include "app/CApplicationMode.h"
#include "app/ImageOpening.h"
#include "document/PreviewPictureWindow.h"
#include "tests/screenshot/ScreenshotImageWindow.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

using namespace tessaro;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <sample image> <picture.png>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    screenshot::ImageWindowBesidePane scene;
    if (!scene.Open(argv[1], QSize(1200, 640)))
        return 1;
    // The image window back to its normal size, so that the previews sit beside it.
    for (QMdiSubWindow* sub : scene.window.findChildren<QMdiSubWindow*>()) {
        sub->showNormal();
        sub->setGeometry(0, 0, 360, 300);
    }

    // New preview windows go into the scene's workspace.
    PreviewPictureWindow::SetFallbackMdiArea(scene.window.findChild<QMdiArea*>());

    QTemporaryDir folder;
    const QString visualPath = QDir(folder.path()).filePath("facade.png");
    QImage visual(320, 240, QImage::Format_RGB32);
    {
        QPainter painter(&visual);
        QLinearGradient sky(0, 0, 0, 240);
        sky.setColorAt(0, QColor(90, 150, 230));
        sky.setColorAt(1, QColor(220, 230, 240));
        painter.fillRect(visual.rect(), sky);
        painter.fillRect(QRect(40, 90, 240, 150), QColor(180, 120, 90));
        painter.fillRect(QRect(80, 130, 50, 50), QColor(60, 80, 110));
        painter.fillRect(QRect(190, 130, 50, 50), QColor(60, 80, 110));
    }
    if (!visual.save(visualPath)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(visualPath));
        return 1;
    }

    // The open command's road into the preview windows, "Visual Image" unchecked.
    CApplicationMode mode;
    ImageOpening opening(mode, nullptr);
    ImageOpening::OpenChoice choice;
    choice.paths = {visualPath, QString::fromLocal8Bit(argv[1])};
    choice.openInPreview = true;
    if (!opening.OpenInPreview(choice)) {
        std::fprintf(stderr, "the preview windows took nothing\n");
        return 1;
    }
    QApplication::processEvents();
    const std::vector<PreviewPictureWindow*> windows = FindPreviewPictureWindows(0);
    if (windows.size() != 2) {
        std::fprintf(stderr, "%zu preview windows instead of 2\n", windows.size());
        return 1;
    }
    windows[0]->SetSnappedWindowPos(368, 0, 320, 300, MdiChildFrame::SWP_NOACTIVATE);
    windows[1]->SetSnappedWindowPos(368, 304, 320, 280, MdiChildFrame::SWP_NOACTIVATE);
    QApplication::processEvents();
    if (!screenshot::SavePicture(scene.window, argv[2]))
        return 1;
    std::printf("visual window: %s, infrared window: %s\n", qPrintable(windows[0]->windowTitle()),
                qPrintable(windows[1]->windowTitle()));
    return 0;
}
