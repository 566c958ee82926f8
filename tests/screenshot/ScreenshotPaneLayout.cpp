// The main window's panes and the automation set-up's pages at a main window size, each checked for
// buttons and labels it cuts off (common/ClippedControls.h), saved as pictures:
//   panes   the main window with the Tools Panel (the Image Acquisition pane over a live simulated
//           camera, within the panel's default width), the Automation pane as a running
//           installation shows it (status, Frame Tag, the outputs, the Conditions pane listing a
//           trigger-only timer and the recorders, the trend recorder's popped up last) and a trend
//           pane opened from the trend file given (<picture>); fails as well when a shown
//           automation pane is collapsed, the trend recorder's pane is out of view or the trend
//           pane is squeezed below its default height;
//   setup   the automation set-up dialog opened over the main window, page by page
//           (<picture>-<n>.png for page n, counted from 1).
// Usage: CALVETRO_SCREENSHOT=<picture.png> screenshot_pane_layout panes <width> <height> <trend file>
//        CALVETRO_SCREENSHOT=<picture.png> screenshot_pane_layout setup <width> <height>
#include "acquisition/CameraLinkStatusDialog.h"
#include "acquisition/LiveTestSupport.h"
#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/CMainFrame.h"
#include "app/MainFrameDocking.h"
#include "automation/ActionConditionsStatusDialog.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlPanel.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "automation/ProcessControlSetupPage.h"
#include "automation/ThermoProbeTrendUI.h"
#include "automation/UnattendedRecorderStatusDialog.h"
#include "automation/UnattendedTrendRecorderStatusDialog.h"
#include "common/ClippedControls.h"
#include "diagrams/ThermoProbeFileTrendWindow.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/ostrel/DockingPaneManager.h"
#include "platform/zentaro/SimulatedScene.h"
#include "platform/zentaro/ThermoProbeTypes.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QPointer>
#include <QScrollArea>
#include <QThread>

#include <cstdio>
#include <memory>

using namespace tessaro;

namespace {

// The main window's size on a 1600 x 1000 screen when no placement is stored.
const QSize kDefaultSize(1066, 666);

void Pump(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// Says every finding on stderr; true when there is none.
bool Report(const QString& where, const QStringList& findings)
{
    for (const QString& finding : findings)
        std::fprintf(stderr, "%s: %s\n", qPrintable(where), qPrintable(finding));
    return findings.isEmpty();
}

// Every visible docking pane of the frame shows its controls whole.
bool CheckPanes(const CMainFrame& frame)
{
    bool whole = true;
    for (const QDockWidget* pane : frame.findChildren<QDockWidget*>())
        if (pane->isVisible())
            whole = Report(pane->windowTitle(), test::FindClippedControls(*pane)) && whole;
    return whole;
}

// The Automation pane as a running installation shows it, the trend recorder's pane popped up last;
// false when a shown pane is collapsed or the trend recorder's pane is not in view.
bool ShowRunningAutomation(CMainFrame& frame, ProcessControlPanel& panel)
{
    frame.GetDocking().GetPaneManager().ShowPane(MainFrameDocking::paneAutomation);
    ProcessControlMode::Instance().OnAutomationModeStarted(new ProcessControlSession());
    for (const int id :
         {int(ProcessControlPanel::paneAlarmOutputs), int(ProcessControlPanel::paneAnalogOutputs)})
        if (panel.HasPane(id))
            panel.ShowStatusPane(id);
    if (auto* conditions = panel.findChild<ActionConditionsStatusDialog*>()) {
        // A timer that only triggers actions shows its mark with its name.
        static const std::vector<NorvalyConditionState> states{
            {"tick (trigger only)", 1, {}}, {"Kiln hot", 0, {}}, {"Door open", -1, {}}};
        conditions->GetConditionsSource().RefreshFromStates(&states);
    }
    if (auto* image = panel.findChild<UnattendedRecorderStatusDialog*>()) {
        image->OnUnattendedRecorderStarted(nullptr);
        image->OnRecorderAttached(nullptr);
    }
    if (auto* trend = panel.findChild<UnattendedTrendRecorderStatusDialog*>())
        trend->OnTrendRecorderAttached(nullptr);
    Pump(300);
    bool open = true;
    for (const int id : panel.GetPaneIds())
        if (panel.IsPaneVisible(id) && !panel.IsPaneExpanded(id)) {
            std::fprintf(stderr, "the automation pane \"%s\" is shown collapsed\n",
                         qPrintable(panel.GetPaneTitle(id)));
            open = false;
        }
    const QWidget* trendPane = panel.GetPaneWidget(ProcessControlPanel::paneTrendRecorder);
    const auto* scroll = panel.findChild<QScrollArea*>();
    if (trendPane && scroll) {
        const QRect shown(trendPane->mapTo(scroll->viewport(), QPoint(0, 0)), trendPane->size());
        if (!scroll->viewport()->rect().contains(shown)) {
            std::fprintf(stderr, "the trend recorder's pane at %d..%d is not in view (0..%d)\n", shown.top(),
                         shown.bottom(), scroll->viewport()->height());
            open = false;
        }
    }
    return open;
}

// A trend pane with the trend file; false when it opens lower than its default height.
bool OpenTrendPane(CMainFrame& frame, const QString& trendFile)
{
    ThermoProbeTrendUI* ui = ThermoProbeTrendUI::Instance();
    const int paneId = ui ? ui->FindFreePaneId() : 0;
    if (paneId == 0)
        return false;
    ThermoProbeFileTrendWindow::Persist description(
        CString(trendFile), {{"area 1", ThermoProbeMeasurementMax}, {"area 1", ThermoProbeMeasurementMin}});
    if (!ui->DockTrendWindow(description.CreateWindow(nullptr, QRect(), &frame, paneId), paneId))
        return false;
    Pump(200);
    const QDockWidget* pane = frame.GetDocking().GetPaneManager().FindPane(paneId);
    const int minimum = 275 * frame.logicalDpiY() / 96 - 2;
    if (!pane || pane->height() < minimum) {
        std::fprintf(stderr, "the trend pane is %d pixels high, not %d\n", pane ? pane->height() : 0,
                     minimum);
        return false;
    }
    return true;
}

int Panes(CMainFrame& frame, const QString& output, const QString& trendFile)
{
    // A live document over the simulated camera, followed by the Image Acquisition pane.
    const SimulatedScene scene(SimulatedSceneSettings{96, 72, 7, 20.0, 0.1});
    ThermoDoc document;
    document.ShowLiveImage(CPreloadImagePtr(CPreMemoryImage::Create(scene.Render(0))), 1);
    RealtimeSupply* supply =
        RealtimeSupply::Create(test::SupplyParameters(test::ConnectSimulated(96, 72, 20.0), 20.0, 10.0, 10));
    if (!supply)
        return 1;
    for (CameraLinkStatusDialog* status : frame.findChildren<CameraLinkStatusDialog*>())
        status->TrackDocument(&document);
    frame.GetDocking().GetPaneManager().ShowPane(MainFrameDocking::paneToolsPanel);

    // The Image Acquisition pane fits the Tools Panel's default width: the panel need not widen.
    Pump(300);
    const QDockWidget* tools = frame.GetDocking().GetPaneManager().FindPane(MainFrameDocking::paneToolsPanel);
    const int toolsWidth = 250 * frame.logicalDpiX() / 96 + 2;
    bool good = tools && tools->width() <= toolsWidth;
    if (!good)
        std::fprintf(stderr, "the Tools Panel is %d pixels wide, not %d\n", tools ? tools->width() : 0,
                     toolsWidth);

    auto* panel = frame.findChild<ProcessControlPanel*>();
    good = panel && ShowRunningAutomation(frame, *panel) && good;
    good = OpenTrendPane(frame, trendFile) && good;
    Pump(500);
    good = CheckPanes(frame) && good;
    good = screenshot::SavePicture(frame, output) && good;
    ProcessControlMode::Instance().StopAutomationMode();
    for (CameraLinkStatusDialog* status : frame.findChildren<CameraLinkStatusDialog*>())
        status->TrackDocument(nullptr);
    SetRealtimeSupply(document, nullptr);
    return good ? 0 : 1;
}

int Setup(CMainFrame& frame, const QString& output, const QSize& size)
{
    QPointer<ProcessControlSetupDialog> dialog = OpenProcessControlSetup(&frame);
    if (!dialog) {
        std::fprintf(stderr, "the automation set-up did not open\n");
        return 1;
    }
    Pump(300);
    // At its own size over the default main window, as large as the main window over a larger one.
    if (size.width() > kDefaultSize.width())
        dialog->resize(size);
    QString base = output;
    if (base.endsWith(QStringLiteral(".png")))
        base.chop(4);
    bool good = !dialog->GetPages().empty();
    int number = 0;
    for (ProcessControlSetupPage* page : dialog->GetPages()) {
        dialog->ShowPage(page);
        Pump(200);
        ++number;
        good = Report(QStringLiteral("page %1 \"%2\"").arg(number).arg(page->GetTitle(true).toQString()),
                      test::FindClippedControls(*dialog)) &&
               good;
        good = screenshot::SavePicture(*dialog, QStringLiteral("%1-%2.png").arg(base).arg(number)) && good;
    }
    dialog->ShowPage(dialog->GetPages().front());
    good = screenshot::SavePicture(*dialog, output) && good;
    dialog->reject();
    return good ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString output = qEnvironmentVariable("CALVETRO_SCREENSHOT");
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QSize size = argc > 3 ? QSize(std::atoi(argv[2]), std::atoi(argv[3])) : QSize();
    const bool panes = mode == QStringLiteral("panes");
    if (output.isEmpty() || (!panes && mode != QStringLiteral("setup")) || size.isEmpty() ||
        (panes && argc < 5)) {
        std::fprintf(stderr, "usage: CALVETRO_SCREENSHOT=<picture.png> screenshot_pane_layout "
                             "panes <width> <height> <trend file> | setup <width> <height>\n");
        return 2;
    }
    // The frame may take itself down when the application quits: watched, deleted only when alive.
    QPointer<CMainFrame> frame = new CMainFrame;
    if (!frame->LoadFrame())
        return 1;
    frame->resize(size);
    frame->ActivateFrame(1);
    Pump(300);
    const int result =
        panes ? Panes(*frame, output, QString::fromLocal8Bit(argv[4])) : Setup(*frame, output, size);
    delete frame.data();
    return result;
}
