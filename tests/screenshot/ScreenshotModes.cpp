// Opens the image-subtraction or the image-composition window over sample images and saves a
// picture of it to the path given. Subtraction: two samples subtracted inside linked selections,
// the first selection active. Composition: three samples arranged on a canvas by the keys and
// shown at 50 %, then composed and saved; the saved image must reopen at the canvas size.
// Usage: screenshot_modes subtraction|composition <picture> <first.irt> <second.irt> [<third.irt>]
#include "modes/CComposeDoc.h"
#include "modes/CComposeView.h"
#include "modes/CSubtractDoc.h"
#include "modes/CSubtractView.h"
#include "modes/ImageModeWindows.h"
#include "platform/norvaly/CNorvaly.h"
#include "tests/common/FileDialogPlayer.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>

using namespace tessaro;

namespace {

bool SavePicture(QWidget& window, const char* path)
{
    QApplication::processEvents();
    return screenshot::SavePicture(window, QString::fromLocal8Bit(path));
}

int ShowSubtraction(const char* picture, const CString& first, const CString& second)
{
    CSDIPreviewFrame* frame = ImageModeWindows::OpenSubtractionWindow(nullptr);
    frame->resize(1200, 900);
    auto* view = qobject_cast<CSubtractView*>(frame->GetActiveView());
    CSubtractDoc* document = view->GetDocument();
    if (!document->LoadImage(first, 0) || !document->LoadImage(second, 1))
        return 1;
    document->SetRegionMode(1);
    const SubtractRect selection = document->GetTracker(0)->GetRect();
    view->OnLButtonDown(
        QPoint((selection.left + selection.right) / 2, (selection.top + selection.bottom) / 2));
    view->OnLButtonUp();
    for (int step = 0; step < 12; ++step)
        view->OnKeyDown(Qt::Key_Left);
    view->OnKeyUp();
    frame->show();
    if (!SavePicture(*frame, picture))
        return 1;
    return document->GetPicture(2) && view->GetActiveTracker() ? 0 : 1;
}

int ShowComposition(const char* picture, const QStringList& samples)
{
    const ModalPlayerScope player(test::PlayFileDialog([samples](QFileDialog&) { return samples; }));
    CSDIPreviewFrame* frame = ImageModeWindows::OpenCompositionWindow(nullptr);
    if (!frame)
        return 1;
    frame->resize(1000, 700);
    auto* view = qobject_cast<CComposeView*>(frame->GetActiveView());
    CComposeDoc* document = view->GetDocument();
    if (document->GetPictures().size() != 3)
        return 1;
    // The last image is active: End moves it right by ten pixels a key, Down by one.
    for (int step = 0; step < 32; ++step)
        view->OnKeyDown(Qt::Key_End);
    for (int step = 0; step < 120; ++step)
        view->OnKeyDown(Qt::Key_Down);
    // The image under the point, clicked, comes to the front and is dragged below the others.
    view->OnLButtonDown(QPoint(20, 20));
    view->OnMouseMove(QPoint(180, 260));
    view->OnLButtonUp();
    view->GetZoomBox()->setCurrentIndex(1);
    Q_EMIT view->GetZoomBox()->activated(1);
    frame->show();
    if (!SavePicture(*frame, picture))
        return 1;
    QTemporaryDir folder;
    const CString composed(folder.filePath("composed.irt"));
    if (!document->OnSaveDocument(composed))
        return 1;
    const CThermoPtr result = CNorvaly::LoadImage(composed);
    const QSize canvas = document->ComputeCanvasSize();
    std::printf("canvas %d x %d\n", canvas.width(), canvas.height());
    return result && result->GetWidth() == canvas.width() && result->GetHeight() == canvas.height() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    CNorvaly::Initialize();
    if (argc < 5) {
        std::fprintf(
            stderr, "usage: screenshot_modes subtraction|composition <picture> <first> <second> [<third>]\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    if (mode == "subtraction")
        return ShowSubtraction(argv[2], CString(argv[3]), CString(argv[4]));
    QStringList samples;
    for (int index = 3; index < argc; ++index)
        samples << QString::fromLocal8Bit(argv[index]);
    return ShowComposition(argv[2], samples);
}
