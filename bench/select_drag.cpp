// bench-libs: calvetro_mousetools calvetro_corrections calvetro_docobjects calvetro_document
// calvetro_analysis calvetro_filters calvetro_app calvetro_norvaly calvetro_dravune calvetro_ostrel
// calvetro_framework The selection tool dragging 50 selected spots over a 640 x 480 image in a real image
// window at 100 %: each iteration is one mouse-move event of the drag (the spots move, are measured again
// while dragged and the view repaints their marks); the counter reports move events per second.
#include "analysis/AnaPointObj.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocZoom.h"
#include "document/ThermoFrame.h"
#include "document/ThermoView.h"
#include "mousetools/AnaToolSet.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/SyntheticScenes.h"

#include <QApplication>
#include <QMdiArea>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tessaro;

namespace {

void SendMouse(ThermoView& view, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
               QPoint client)
{
    QMouseEvent event(type, QPointF(client), QPointF(view.mapToGlobal(client)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
}

void DragFiftyObjects(benchmark::State& state)
{
    AnaToolSet::RegisterFactory();
    auto document = std::make_unique<ThermoDoc>();
    CThermoPtr thermo = SyntheticScenes::CircuitBoard(640, 480);
    if (!document->ShowLiveImage(CPreloadImagePtr(CPreMemoryImage::Create(thermo)), 1)) {
        state.SkipWithError("the image could not be shown");
        return;
    }
    QMdiArea area;
    area.resize(1000, 800);
    area.show();
    auto* frame = new ThermoFrame();
    area.addSubWindow(frame);
    auto view = std::make_unique<ThermoView>();
    ThermoView* shown = view.get();
    document->AddView(shown);
    frame->InsertView(std::move(view));
    frame->InitialUpdateFrame(document.get(), true);
    shown->SetFitToWindow(false);
    ThermoDocZoom::Of(*document).SetZoomPercent(100);
    shown->ScrollToPosition({0, 0});
    QApplication::processEvents();

    AnaObjectOwnerThermoDoc* owner = GetDocumentObjectOwner(*document);
    AnalysisObjects& objects = document->GetAnalysisObjects();
    for (int i = 0; i < 50; ++i)
        objects.Add(std::make_unique<AnaPointObj>(owner, -1, QPoint(40 + (i % 10) * 50, 60 + (i / 10) * 60)));
    for (AnaObject* object : objects.GetObjects())
        objects.SetCurrentObject(object, false, false);
    AnaObject* grabbed = objects.GetObjects().front();
    objects.SetCurrentObject(grabbed, false, false);

    const QPoint start = shown->View2Client(shown->ImageToView(QPoint(40, 60)));
    SendMouse(*shown, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, start);
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 20;
        SendMouse(*shown, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, start + QPoint(step, step / 2));
        QApplication::processEvents();
    }
    SendMouse(*shown, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton,
              start + QPoint(step, step / 2));
    // The last spot of the selection went along with the grabbed one.
    if (step != 0 && objects.GetObjects().back()->GetRect().topLeft() == QPoint(490, 300))
        state.SkipWithError("the drag did not move the whole selection");
    state.counters["moves/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    area.closeAllSubWindows();
    QApplication::processEvents();
    ThermoFrame::SetToolSetFactory({});
}

BENCHMARK(DragFiftyObjects)->Unit(benchmark::kMicrosecond);

} // namespace

// The application lives on main's stack, not in a function's static: the pointing device that the
// first mouse event registers is the application's child, and its destructor takes it off Qt's
// list of devices, a static made after the application that a static application would outlive.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
