// The print preview of the image window: a sample image with a spot, a line and an area in the
// program's main frame (tools panel and analysis-objects pane made by the frame), the print preview
// command sent to the image view, and the preview window's picture saved to the given path: the
// page with the picture and its scale, the image information and spots grids, the profile and the
// histogram. screenshot_colours then checks that the picture shows something. Runs on a real
// display (xvfb-run).
// Usage: screenshot_print_preview <sample image> <picture.png>
#include "analysis/AnaHistObj.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "app/AppMessageTypes.h"
#include "app/CMainFrame.h"
#include "app/CommandIds.h"
#include "app/MainFrameDocking.h"
#include "diagrams/CPeDiagramFactory.h"
#include "document/ThermoPrintPreview.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/norvaly/CThermo.h"
#include "tests/screenshot/ScreenshotImageWindow.h"

#include <QDockWidget>
#include <QElapsedTimer>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>

#include <cstdio>

using namespace tessaro;

namespace {

void Settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <sample image> <picture.png>\n", argv[0]);
        return 2;
    }
    // Settings and remembered places go to a private home.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath("data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    QApplication application(argc, argv);
    WinAppRegistry::SetProfilePath(home.filePath("profile.ini"));
    CPeDiagramFactory factory;

    QPointer<CMainFrame> frame = new CMainFrame;
    if (!frame->LoadFrame())
        return 1;
    frame->resize(1200, 900);
    frame->show();
    frame->ActivateFrame();

    auto document = std::make_unique<ThermoDoc>();
    if (!document->OnOpenDocument(CString(QString::fromLocal8Bit(argv[1])))) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    // The panes follow the document as after a real open.
    document->Send(AppMsg::ContentLoading, 0, nullptr);
    document->Send(AppMsg::ContentLoaded, 0, nullptr);
    auto imageFrame = std::make_unique<ThermoFrame>();
    ThermoFrame* imageFrameRaw = imageFrame.get();
    frame->findChild<QMdiArea*>()->addSubWindow(imageFrame.release());
    auto ownView = std::make_unique<ThermoView>();
    ThermoView* view = ownView.get();
    document->AddView(view);
    imageFrameRaw->InsertView(std::move(ownView));
    imageFrameRaw->InitialUpdateFrame(document.get(), true);
    if (QDockWidget* tools = frame->GetDocking().GetPaneManager().FindPane(MainFrameDocking::paneToolsPanel))
        tools->show();

    const QSize size = document->GetThermo(false)->GetImageRect().size();
    const int w = size.width();
    const int h = size.height();
    AnaObjectOwner* owner = GetDocumentObjectOwner(*document);
    std::vector<AnaObject*> added;
    const auto add = [&](std::unique_ptr<AnaObject> object) {
        AnaObject* raw = object.get();
        added.push_back(raw);
        document->GetAnalysisObjects().Add(std::move(object));
        document->Send<AppMsg::ObjectAdded>(0, raw, document.get());
    };
    add(std::make_unique<AnaPointObj>(owner, -1, QPoint(w / 3, h / 3)));
    add(std::make_unique<AnaProfObj>(owner, -1, AnaProfObj::KindLine,
                                     std::vector<QPoint>{{w / 10, h / 2}, {9 * w / 10, h / 3}}));
    add(std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindRect, QRect(w / 2, 3 * h / 5, w / 3, h / 4)));
    ObjectsUpdateArea everything;
    everything.full = true;
    document->UpdateObjects(everything, added);
    document->Send(AppMsg::ContentLoaded, 0, nullptr);
    Settle(300);

    // The command as the view receives it when sent to it directly.
    view->OnCmdMsg(ID_FILE_PRINT_PREVIEW, CN_COMMAND, nullptr);
    Settle(500);
    auto* preview = frame->findChild<ThermoPrintPreview*>();
    if (!preview || !preview->GetDialog() || !preview->GetPreviewWidget()) {
        std::fprintf(stderr, "no print preview was opened\n");
        return 1;
    }
    preview->GetDialog()->resize(1000, 860);
    preview->GetPreviewWidget()->fitInView();
    Settle(500);
    const int pages = preview->GetPreviewWidget()->pageCount();
    const bool saved = screenshot::SavePicture(*preview->GetDialog(), argv[2]);
    std::printf("print preview with %d page(s)\n", pages);
    preview->Close();
    Settle(100);
    document->OnCloseDocument();
    document.reset();
    delete frame.data();
    return saved && pages == 1 ? 0 : 1;
}
