// The main window's docking panes and the automation set-up's pages at a main window size, each
// checked for buttons and labels it cuts off (common/ClippedControls.h) and saved as pictures:
//   panes   the main window in four layouts, every visible pane checked in each: (1) the panes a
//           new installation shows; (2) a trend pane opened from the trend file given beside them;
//           (3) the Tools Panel with the Image Acquisition pane over a live simulated camera and
//           the Automation pane as a running installation shows it (status, Frame Tag, the
//           outputs, the Conditions pane listing a trigger-only timer and the recorders, the trend
//           recorder's popped up last); (4) the panes that start closed and need no document, the
//           Messages and Notations panes (<picture>-<n>.png for layout n; <picture> shows layout
//           3). Fails as well when a shown automation pane is collapsed, the trend recorder's pane
//           is out of view or the trend pane is lower than its default height;
//   setup   the automation set-up dialog opened over the main window, page by page, the pages of
//           the devices layer (outputs, pan-tilt, shutter, Python, General) among them, for the
//           project file given (a simulated DAQ device and pan-tilt head), loaded as the current
//           project (<picture>-<n>.png for page n, counted from 1; <picture> shows the first page).
//           Over a main window larger than the default one, the dialog is as large as the main
//           window.
// Usage: CALVETRO_SCREENSHOT=<picture.png> screenshot_pane_layout panes <width> <height> <trend file>
//        CALVETRO_SCREENSHOT=<picture.png> screenshot_pane_layout setup <width> <height> <project file>
#include "acquisition/CameraLinkStatusDialog.h"
#include "acquisition/LiveTestSupport.h"
#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/CMainFrame.h"
#include "app/MainFrameDocking.h"
#include "app/Project.h"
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
#include "devices/DeviceAutomationModules.h"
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
#include <cstdlib>
#include <exception>
#include <vector>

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

// The windows of a class below the root. Several pane classes have no meta-object of their own, so
// that QObject::findChildren would take any widget of their base class for them: the classes are
// told apart by their C++ type.
template <typename Window>
std::vector<Window*> FindWindows(const QWidget& root)
{
    std::vector<Window*> found;
    for (QWidget* widget : root.findChildren<QWidget*>())
        if (auto* window = dynamic_cast<Window*>(widget))
            found.push_back(window);
    return found;
}

template <typename Window>
Window* FindWindow(const QWidget& root)
{
    const std::vector<Window*> found = FindWindows<Window>(root);
    return found.empty() ? nullptr : found.front();
}

// Says every finding on stderr; true when there is none.
bool Report(const QString& where, const QStringList& findings)
{
    for (const QString& finding : findings)
        std::fprintf(stderr, "%s: %s\n", qPrintable(where), qPrintable(finding));
    return findings.isEmpty();
}

QString PicturePath(const QString& output, int number)
{
    QString base = output;
    if (base.endsWith(QStringLiteral(".png")))
        base.chop(4);
    return QStringLiteral("%1-%2.png").arg(base).arg(number);
}

// Every visible docking pane of the frame shows its controls whole (the layout is named in the
// findings); the frame is saved as the picture.
bool CheckPanes(CMainFrame& frame, const QString& layout, const QString& picture)
{
    Pump(300);
    bool whole = true;
    int shown = 0;
    for (const QDockWidget* pane : frame.GetDocking().GetPaneManager().GetPanes())
        if (pane->isVisible()) {
            ++shown;
            whole = Report(QStringLiteral("%1, pane \"%2\"").arg(layout, pane->windowTitle()),
                           test::FindClippedControls(*pane)) &&
                    whole;
        }
    if (shown == 0) {
        std::fprintf(stderr, "%s: no pane is shown\n", qPrintable(layout));
        whole = false;
    }
    return screenshot::SavePicture(frame, picture) && whole;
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
    if (auto* conditions = FindWindow<ActionConditionsStatusDialog>(panel)) {
        // A timer that only triggers actions shows its mark with its name.
        static const std::vector<NorvalyConditionState> states{
            {"tick (trigger only)", 1, {}}, {"Kiln hot", 0, {}}, {"Door open", -1, {}}};
        conditions->GetConditionsSource().RefreshFromStates(&states);
    }
    if (auto* image = FindWindow<UnattendedRecorderStatusDialog>(panel)) {
        image->OnUnattendedRecorderStarted(nullptr);
        image->OnRecorderAttached(nullptr);
    }
    if (auto* trend = FindWindow<UnattendedTrendRecorderStatusDialog>(panel))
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

// A trend pane with the trend file, docked as opening the file docks it; false when it opens lower
// than nine tenths of a trend pane's default height (275 pixels at 96 dpi): at the main window's
// default size the side panes' minimum heights may take a few pixels of it.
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
    Pump(300);
    const QDockWidget* pane = frame.GetDocking().GetPaneManager().FindPane(paneId);
    const int minimum = 275 * 9 / 10 * frame.logicalDpiY() / 96;
    if (!pane || pane->height() < minimum) {
        std::fprintf(stderr, "the trend pane is %d pixels high, not %d\n", pane ? pane->height() : 0,
                     minimum);
        return false;
    }
    return true;
}

int Panes(CMainFrame& frame, const QString& output, const QString& trendFile)
{
    DockingPaneManager& panes = frame.GetDocking().GetPaneManager();
    // (1) The panes a new installation shows.
    bool good = CheckPanes(frame, QStringLiteral("new installation"), PicturePath(output, 1));

    // (2) A trend pane opened from a file beside them.
    good = OpenTrendPane(frame, trendFile) && good;
    good = CheckPanes(frame, QStringLiteral("trend from a file"), PicturePath(output, 2)) && good;
    if (ThermoProbeTrendUI* ui = ThermoProbeTrendUI::Instance())
        ui->CloseAllTrendPanes();

    // (3) A live document over the simulated camera, followed by the Image Acquisition pane.
    const SimulatedScene scene(SimulatedSceneSettings{96, 72, 7, 20.0, 0.1});
    ThermoDoc document;
    document.ShowLiveImage(CPreloadImagePtr(CPreMemoryImage::Create(scene.Render(0))), 1);
    RealtimeSupply* supply =
        RealtimeSupply::Create(test::SupplyParameters(test::ConnectSimulated(96, 72, 20.0), 20.0, 10.0, 10));
    if (!supply)
        return 1;
    for (CameraLinkStatusDialog* status : FindWindows<CameraLinkStatusDialog>(frame))
        status->TrackDocument(&document);
    panes.ShowPane(MainFrameDocking::paneToolsPanel);

    auto* panel = FindWindow<ProcessControlPanel>(frame);
    good = panel && ShowRunningAutomation(frame, *panel) && good;
    good = CheckPanes(frame, QStringLiteral("live camera and automation"), PicturePath(output, 3)) && good;
    good = screenshot::SavePicture(frame, output) && good;
    ProcessControlMode::Instance().StopAutomationMode();
    for (CameraLinkStatusDialog* status : FindWindows<CameraLinkStatusDialog>(frame))
        status->TrackDocument(nullptr);
    SetRealtimeSupply(document, nullptr);
    panes.ClosePane(MainFrameDocking::paneAutomation);

    // (4) The panes that start closed and need no document.
    for (const int id : {int(MainFrameDocking::paneMessages), int(MainFrameDocking::paneNotations)}) {
        if (!panes.FindPane(id)) {
            std::fprintf(stderr, "the main window has no pane %d\n", id);
            good = false;
        }
        panes.ShowPane(id);
    }
    good = CheckPanes(frame, QStringLiteral("messages and notations"), PicturePath(output, 4)) && good;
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
    bool good = !dialog->GetPages().empty();
    int number = 0;
    for (ProcessControlSetupPage* page : dialog->GetPages()) {
        dialog->ShowPage(page);
        Pump(200);
        ++number;
        good = Report(QStringLiteral("page %1 \"%2\"").arg(number).arg(page->GetTitle(true).toQString()),
                      test::FindClippedControls(*dialog)) &&
               good;
        good = screenshot::SavePicture(*dialog, PicturePath(output, number)) && good;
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
    if (output.isEmpty() || (!panes && mode != QStringLiteral("setup")) || size.isEmpty() || argc < 5) {
        std::fprintf(stderr, "usage: CALVETRO_SCREENSHOT=<picture.png> screenshot_pane_layout "
                             "panes <width> <height> <trend file> | setup <width> <height> <project file>\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[4]);
    if (!panes) {
        // The set-up is that of the current project: the file given, loaded as the user loads one.
        try {
            Project::Instance().LoadFile(file);
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "cannot load %s: %s\n", qPrintable(file), failure.what());
            return 2;
        }
    }
    // The devices layer's set-up pages and automation panes, as the program has them.
    InstallDeviceAutomationModules();
    // The frame may take itself down when the application quits: watched, deleted only when alive.
    QPointer<CMainFrame> frame = new CMainFrame;
    if (!frame->LoadFrame())
        return 1;
    frame->resize(size);
    frame->ActivateFrame(1);
    Pump(300);
    const int result = panes ? Panes(*frame, output, file) : Setup(*frame, output, size);
    delete frame.data();
    return result;
}
