// The sequence statistics window beside the image window of the sample sequence, brought back by
// the sample collection of the sequence ("window"), or the "Statistics Objects" dialog over the
// sample sequence's objects ("dialog"). screenshot_colours then checks that the picture shows
// something.
// Usage: screenshot_statistics <sample sequence> <its collection> window|dialog <picture.png>
#include "diagrams/CPeDiagramFactory.h"
#include "diagrams/CPeDiagramWindow.h"
#include "document/CCollection.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "document/ThermoFrame.h"
#include "document/ThermoView.h"
#include "modes/CDialogEStatistics.h"
#include "modes/CEStatisticsWindow.h"
#include "modes/CEStatsTableModel.h"
#include "platform/norvaly/CNorvalySqManager.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>

#include <cstdio>
#include <deque>
#include <memory>

using namespace tessaro;

// Loads the sequence into a document, shows it in an image window inside an MDI area and reads the
// collection, which brings its stored windows back. The diagram windows the factory lists are then
// deleted, over a copy of the list so that the loop stays valid whatever deletion does to the
// original. The third argument picks the picture: a dialog made here over the document, or the
// whole workspace with the restored statistics window. The exit code is 2 for a wrong argument
// count and 1 when loading, restoring or saving fails.
int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <sample sequence> <its collection> window|dialog <picture.png>\n",
                     argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    CPeDiagramFactory factory;

    ThermoDoc document;
    CPreloadImageList frames;
    for (const auto& frame : CNorvalySqManager::OpenFrames(CString(QString::fromLocal8Bit(argv[1]))))
        frames.push_back(CPreloadImagePtr(frame));
    if (!document.GetImageSequence().AppendImages(frames, WorkflowKindSequence) || !document.SelectFrame(0)) {
        std::fprintf(stderr, "cannot open the sequence %s\n", argv[1]);
        return 1;
    }
    // Declared after the document, so it is destroyed first, and the image frame inside it goes
    // while the document still exists.
    QWidget window;
    window.resize(1000, 640);
    auto* area = new QMdiArea(&window);
    area->setGeometry(window.rect());
    auto frame = std::make_unique<ThermoFrame>();
    ThermoFrame* frameRaw = frame.get();
    QMdiSubWindow* sub = area->addSubWindow(frame.release());
    auto ownView = std::make_unique<ThermoView>();
    document.AddView(ownView.get());
    frameRaw->InsertView(std::move(ownView));
    frameRaw->InitialUpdateFrame(&document, true);
    sub->setGeometry(0, 0, 460, 400);
    window.show();
    QApplication::processEvents();
    // Integer division: 200 frames give index 66, and one or two frames give index 0.
    document.SelectFrame(document.GetImageSequence().GetCount() / 3);
    if (!document.GetCollection().LoadFile(CString(QString::fromLocal8Bit(argv[2])))) {
        std::fprintf(stderr, "the collection could not be read: %s\n",
                     document.GetCollection().GetLastError().GetString());
        return 1;
    }
    // Only the statistics window is wanted beside the image.
    for (CPeDiagramWindow* open : std::deque<CPeDiagramWindow*>(factory.GetWindows()))
        delete open;
    QApplication::processEvents();
    bool saved = false;
    // Only the exact word dialog leads here; anything else takes the window branch.
    if (QString::fromLocal8Bit(argv[3]) == QLatin1String("dialog")) {
        // On the stack despite having a parent: it goes at the end of this block, before window
        // could delete it as a child.
        CDialogEStatistics dialog(document, &window);
        dialog.show();
        dialog.resize(420, 460);
        QApplication::processEvents();
        saved = screenshot::SavePicture(dialog, argv[4]);
    } else {
        CEStatisticsWindow* statistics = nullptr;
        for (QMdiSubWindow* child : area->subWindowList())
            if (auto* candidate = dynamic_cast<CEStatisticsWindow*>(child))
                statistics = candidate;
        if (!statistics) {
            std::fprintf(stderr, "no statistics window restored from the collection\n");
            return 1;
        }
        // Placed under the image, which ends at y 400: 410 + 220 = 630 stays inside the window's
        // height of 640.
        statistics->setGeometry(0, 410, 980, 220);
        statistics->GetGrid()->setCurrentIndex(statistics->GetModel().index(3, 2));
        QApplication::processEvents();
        saved = screenshot::SavePicture(window, argv[4]);
        delete statistics;
    }
    return saved ? 0 : 1;
}
