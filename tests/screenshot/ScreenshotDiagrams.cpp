// A profile window and a histogram window beside the image window of a sample image, both
// reopened from the analysis collection they were saved with: the image with a line (with a
// cursor marker) and an area, the profile of the line coloured by temperature with its cursor and
// details table, and the area's histogram with its temperature band. screenshot_colours then
// checks that the picture shows something.
// Usage: screenshot_diagrams <sample image> <picture.png>
#include "analysis/AnaHistObj.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "app/AppMessageTypes.h"
#include "diagrams/CPeDiagramFactory.h"
#include "diagrams/CPeDiagramWndHistogram.h"
#include "diagrams/CPeDiagramWndProfile.h"
#include "diagrams/CPeHistogramCursorData.h"
#include "document/CCollection.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocZoom.h"
#include "document/ThermoFrame.h"
#include "document/ThermoView.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/norvaly/CThermo.h"
#include "tests/screenshot/ScreenshotImageWindow.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdio>
#include <deque>
#include <memory>

using namespace tessaro;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <sample image> <picture.png>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    CPeDiagramFactory factory;

    ThermoDoc document;
    if (!document.OnOpenDocument(CString(QString::fromLocal8Bit(argv[1])))) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    QWidget window;
    window.resize(1200, 560);
    auto* area = new QMdiArea(&window);
    area->setGeometry(window.rect());
    auto frame = std::make_unique<ThermoFrame>();
    ThermoFrame* frameRaw = frame.get();
    QMdiSubWindow* sub = area->addSubWindow(frame.release());
    auto ownView = std::make_unique<ThermoView>();
    ThermoView* view = ownView.get();
    document.AddView(view);
    frameRaw->InsertView(std::move(ownView));
    frameRaw->InitialUpdateFrame(&document, true);
    sub->setGeometry(0, 0, 560, 540);
    window.show();
    QApplication::processEvents();

    const QSize size = document.GetThermo(false)->GetImageRect().size();
    const int w = size.width();
    const int h = size.height();
    AnaObjectOwner* owner = GetDocumentObjectOwner(document);
    AnalysisObjects& objects = document.GetAnalysisObjects();
    auto line = std::make_unique<AnaProfObj>(owner, -1, AnaProfObj::KindLine,
                                             std::vector<QPoint>{{w / 10, h / 2}, {9 * w / 10, h / 3}});
    auto rect =
        std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindRect, QRect(w / 2, 3 * h / 5, w / 3, h / 4));
    AnaProfObj* lineRaw = line.get();
    AnaHistObj* rectRaw = rect.get();
    objects.Add(std::move(line));
    objects.Add(std::move(rect));
    ObjectsUpdateArea everything;
    everything.full = true;
    document.UpdateObjects(everything, {lineRaw, rectRaw});
    lineRaw->AddMarker(int(lineRaw->GetPixels().size() / 3));

    // The windows as the user left them, written into the collection and closed.
    auto* profile = new CPeDiagramWndProfile(document);
    profile->BindObject(lineRaw);
    profile->CreateAndShow(0x40);
    profile->setGeometry(570, 0, 620, 270);
    profile->SetTableShown(true);
    auto* histogram = new CPeDiagramWndHistogram(document);
    histogram->BindObject(rectRaw);
    histogram->CreateAndShow(0x40);
    histogram->setGeometry(570, 275, 620, 265);
    histogram->ToggleCursor();
    CStreamMemory stream;
    if (!document.GetCollection().SaveStream(stream)) {
        std::fprintf(stderr, "the collection could not be written\n");
        return 1;
    }
    for (CPeDiagramWindow* open : std::deque<CPeDiagramWindow*>(factory.GetWindows()))
        delete open;

    // Reading the collection again brings them back.
    stream.Rewind();
    CString root;
    if (!stream.ReadKey(root) || !document.GetCollection().LoadStream(stream)) {
        std::fprintf(stderr, "the collection could not be read: %s\n",
                     document.GetCollection().GetLastError().GetString());
        return 1;
    }
    QApplication::processEvents();
    const std::size_t restored = factory.GetWindows().size();
    std::printf("%zu diagram windows restored\n", restored);
    ThermoDocZoom::Of(document).SetZoomPercent(200);
    view->RefreshObjects({nullptr}, true);
    QApplication::processEvents();
    if (!screenshot::SavePicture(window, argv[2]))
        return 1;
    for (CPeDiagramWindow* open : std::deque<CPeDiagramWindow*>(factory.GetWindows()))
        delete open;
    return restored == 2 ? 0 : 1;
}
