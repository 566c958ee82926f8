// A trend window beside the image window of the sample sequence, brought back by the sample
// collection of the sequence: the area trend (maximum, average and minimum of an area), the point
// trend (three spots) or the mixed trend (spots, a line's maximum, an area's average and maximum)
// over every frame of the sequence, with the frame cursor on the document's frame and the details
// table; or the box-line trend (an area's envelope with the current frame's curves and the cursor
// on its marker) or the profile trend envelope. The collection's other trend windows are closed.
// screenshot_colours then checks that the picture shows something.
// Usage: screenshot_trends <sample sequence> <its collection> <window key>[:<n>] <picture.png>
// (n counts the windows of the key from 0; the first without it).
#include "diagrams/CPeDiagramFactory.h"
#include "diagrams/CPeTrendWndBoxLine.h"
#include "diagrams/CPeTrendWndMinMax.h"
#include "diagrams/CPeTrendWndMixed.h"
#include "diagrams/TrendDataCollectorBoxEnvelope.h"
#include "diagrams/TrendDataCollectorMultiObject.h"
#include "document/CCollection.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "document/ThermoFrame.h"
#include "document/ThermoView.h"
#include "platform/norvaly/CNorvalySqManager.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>

#include <cstdio>
#include <deque>
#include <memory>

using namespace tessaro;

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <sample sequence> <its collection> <window key> <picture.png>\n",
                     argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    CPeDiagramFactory factory;

    ThermoDoc document;
    CPreloadImageList frames;
    for (const auto& frame : CNorvalySqManager::OpenFrames(CString(QString::fromLocal8Bit(argv[1]))))
        frames.push_back(CPreloadImagePtr(frame));
    if (!document.GetImageSequence().AppendImages(frames, WorkflowKindSequence) || !document.SelectFrame(0) ||
        document.GetImageSequence().GetCount() < 2) {
        std::fprintf(stderr, "cannot open the sequence %s\n", argv[1]);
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
    document.AddView(ownView.get());
    frameRaw->InsertView(std::move(ownView));
    frameRaw->InitialUpdateFrame(&document, true);
    sub->setGeometry(0, 0, 460, 400);
    window.show();
    QApplication::processEvents();
    document.SelectFrame(document.GetImageSequence().GetCount() / 3);

    // The collection brings the trends back; the Plotting pass of the one shown measures every frame.
    if (!document.GetCollection().LoadFile(CString(QString::fromLocal8Bit(argv[2])))) {
        std::fprintf(stderr, "the collection could not be read: %s\n",
                     document.GetCollection().GetLastError().GetString());
        return 1;
    }
    const QStringList keyAndCount = QString::fromLocal8Bit(argv[3]).split(QLatin1Char(':'));
    const CString key(keyAndCount.front());
    int skip = keyAndCount.size() > 1 ? keyAndCount[1].toInt() : 0;
    CPeDiagramWindow* restored = nullptr;
    for (CPeDiagramWindow* open : std::deque<CPeDiagramWindow*>(factory.GetWindows())) {
        if (open->GetPersistID() == key && !restored && skip-- == 0)
            restored = open;
        else
            delete open;
    }
    TrendDataCollectorMultiObject* collector = nullptr;
    if (auto* area = dynamic_cast<CPeTrendWndMinMax*>(restored))
        collector = area->GetTrendModel().GetCollector();
    else if (auto* mixed = dynamic_cast<CPeTrendWndMixed*>(restored))
        collector = mixed->GetTrendModel().GetCollector();
    TrendDataCollectorBoxEnvelope* boxCollector = nullptr;
    if (auto* boxLine = dynamic_cast<CPeTrendWndBoxLine*>(restored))
        boxCollector = boxLine->GetTrendModel().GetCollector();
    if (!collector && !boxCollector) {
        std::fprintf(stderr, "no trend window %s restored from the collection\n", argv[3]);
        return 1;
    }
    if (collector)
        collector->FinishPlotting();
    if (boxCollector) {
        boxCollector->CollectAllFrames();
        boxCollector->FinishPlotting();
    }
    restored->SetTableShown(true);
    // The trend window is a sub-window of the workspace: it is placed itself.
    restored->setGeometry(470, 0, 720, 400);
    QApplication::processEvents();
    const bool saved = screenshot::SavePicture(window, argv[4]);
    for (CPeDiagramWindow* open : std::deque<CPeDiagramWindow*>(factory.GetWindows()))
        delete open;
    return saved ? 0 : 1;
}
