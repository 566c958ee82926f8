// Live trends and the trend recorder, each saved as a picture to the path in CALVETRO_SCREENSHOT:
//   live-trend      a main window whose trend pane holds a live trend of an area over the simulated
//                   camera, collecting for two seconds (fails without records);
//   recording       the trend recording dialog over a recorder without a location;
//   setup-page      the "Trend Recorder" page of the automation setup dialog over stored settings
//                   (fails when the page does not show them);
//   status-<state>  the image and the trend recorder's status panes in Waiting, Recording or Error.
// Usage: CALVETRO_SCREENSHOT=<picture> screenshot_live_trends <mode>
#include "acquisition/LiveTestSupport.h"
#include "acquisition/RealtimeSupply.h"
#include "acquisition/RecorderState.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "acquisition/ThermoProbeTrendRecordingDialog.h"
#include "analysis/AnaHistObj.h"
#include "analysis/AnalysisObjects.h"
#include "app/CMainFrame.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "automation/ThermoProbeTrendCollectorWindow.h"
#include "automation/ThermoProbeTrendUI.h"
#include "automation/UnattendedRecorderStatusDialog.h"
#include "automation/UnattendedTrendRecorderSetupDialog.h"
#include "automation/UnattendedTrendRecorderStatusDialog.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/NoAccelEdit.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/zentaro/SimulatedScene.h"
#include "platform/zentaro/ThermoProbeTypes.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

using namespace tessaro;

namespace {

// Each mode builds its widget and passes it to this shared helper, which shows it, runs the event
// loop and, after the given delay, runs the optional check and saves the picture. A failed check
// does not stop the saving, so the picture can still show what went wrong. The event loop is what
// lets live frames and timers run during the delay, and quitting from the timer ends it. The
// result is 0 only when both steps succeed, and the mode functions pass it on as the exit code.
int Save(QApplication& application, QWidget& shown, const QString& output, int delayMs,
         const std::function<bool()>& check = {})
{
    shown.show();
    int result = 0;
    QTimer::singleShot(delayMs, &application, [&] {
        if (check && !check())
            result = 1;
        if (!screenshot::SavePicture(shown, output))
            result = 1;
        application.quit();
    });
    application.exec();
    return result;
}

// Puts one frame and one area into the document first, then docks a trend window over that area in
// a main window, and only then starts the simulated camera, so that the collector is in place when
// frames begin to arrive.
int LiveTrend(QApplication& application, const QString& output)
{
    QTemporaryDir dir;
    WinAppRegistry::SetProfilePath(dir.filePath(QStringLiteral("profile.ini")));
    const test::LiveSettings settings("[RealtimeSupply]\nTrendUpdateRateMs=200\nMinDisplayIntervalMs=40\n");
    // The scene has the same 96 by 72 size and the same rate of 20 as the camera connected below,
    // so the area taken from the scene also fits the live frames.
    const SimulatedScene scene(SimulatedSceneSettings{96, 72, 7, 20.0, 0.1});
    ThermoDoc document;
    document.ShowLiveImage(CPreloadImagePtr(CPreMemoryImage::Create(scene.Render(0))), 1);
    document.GetAnalysisObjects().Add(std::make_unique<AnaHistObj>(
        GetDocumentObjectOwner(document), -1, AnaHistObj::KindRect, scene.HeatingObjectRect()));
    // The frame may take itself down when the application quits: watched, deleted only when alive.
    QPointer<CMainFrame> frame = new CMainFrame;
    if (!frame->LoadFrame())
        return 1;
    frame->resize(1000, 700);
    frame->ActivateFrame(1);
    ThermoProbeTrendUI* ui = ThermoProbeTrendUI::Instance();
    ThermoProbeTrendCollectorParameters collector;
    collector.fullPeriod = ThermoProbeTrendPeriodHour;
    // Both measurements refer to "area 1", once for its maximum and once for its minimum.
    auto window = std::make_unique<ThermoProbeTrendCollectorWindow>(
        document,
        std::vector<ThermoProbeMeasurementId>{{"area 1", ThermoProbeMeasurementMax},
                                              {"area 1", ThermoProbeMeasurementMin}},
        collector, ThermoProbeTrendRecorderParameters(), ThermoProbeTrendPeriodMinute);
    // The raw pointer is taken before the window is moved into the dock, because the check below
    // still has to reach its collector.
    ThermoProbeTrendCollectorWindow* live = window.get();
    if (!ui || !ui->DockTrendWindow(std::move(window), ui->FindFreePaneId()))
        return 1;
    RealtimeSupply* supply =
        RealtimeSupply::Create(test::SupplyParameters(test::ConnectSimulated(96, 72, 20.0), 20.0, 10.0, 10));
    if (!supply)
        return 1;
    // With an update rate of 200 ms, a delay of 2500 ms leaves room for about 12 updates, so
    // asking for more than 3 records tolerates a slow start.
    const int result = Save(application, *frame, output, 2500, [live] {
        const bool collected = live->GetCollector().GetTrend()->GetRecordCount() > 3;
        if (!collected)
            std::fprintf(stderr, "the live trend collected no records\n");
        return collected;
    });
    // The supply is taken off the document while the main window and its trend window still exist.
    SetRealtimeSupply(document, nullptr);
    delete frame.data();
    return result;
}

// Loads the page from settings written as text and compares its widgets before it is shown, so the
// constructor alone must have filled them. The picture is saved in either case, but a mismatch
// makes the result 1.
int SetupPage(QApplication& application, const QString& output)
{
    const CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
    ProcessControlMode mode{ProcessControlMode::Environment()};
    ProcessControlSetupDialog dialog(mode, session);
    const CRefcountPtr<SettingsProfile> section(
        new SettingsProfileFile(QStringLiteral("project.pproj"), QByteArray(R"(
calvetro-stream 1
RecordingEnabled i 1
Location s "/data/trends/<project> oven"
FileFormat i 1
Append i 0
Measurements s "point 1 val;area 1 max;area 1 avg;line 2 val_scalar"
AggregateTimeS s "2.5"
StartTriggerId s "Instant"
StopTriggerId s "Counter"
)")));
    UnattendedTrendRecorderSetupDialog page(dialog, section);
    page.resize(560, 470);
    const QString list = page.GetMeasurementView()->toPlainText();
    // The folder field holds only the directory part: "/data/trends/<project> oven" appears as
    // "/data/trends". In the list, "point 1 val" has to read as "Spot 1", and "; " has to separate
    // the entries.
    const bool shown =
        page.findChild<QLineEdit*>(QStringLiteral("417"))->text() == QStringLiteral("/data/trends") &&
        list.contains(QStringLiteral("Spot 1")) && list.contains(QStringLiteral("; "));
    if (!shown)
        std::fprintf(stderr, "the page does not show the stored settings: %s\n", qPrintable(list));
    const int result = Save(application, page, output, 500);
    return shown ? result : 1;
}

// Drives the two panes by calling their notification handlers directly, with null in place of a
// recorder, so no recording takes place. The states build on each other: waiting stops after the
// attach calls, recording adds the start and the file locations, and error adds a failure on top
// of those.
int StatusPanes(QApplication& application, const QString& output, const QString& state)
{
    QWidget panel;
    panel.resize(320, 260);
    auto* layout = new QVBoxLayout(&panel);
    auto* image = new UnattendedRecorderStatusDialog(&panel);
    auto* trend = new UnattendedTrendRecorderStatusDialog(&panel);
    layout->addWidget(image);
    layout->addWidget(trend);
    layout->addStretch(1);
    image->OnUnattendedRecorderStarted(nullptr);
    image->OnRecorderAttached(nullptr);
    trend->OnTrendRecorderAttached(nullptr);
    // Tests for anything but waiting, because the error state must pass through recording first.
    if (state != QStringLiteral("waiting")) {
        image->OnRecordingStarted(nullptr);
        image->OnWritingLocation(nullptr, "/data/recordings/oven_0001.irs");
        trend->OnWritingLocation(nullptr, "/data/trends/site oven.irtrend");
        trend->OnTrendRecordingStarted(nullptr);
    }
    // The two panes learn of a failure differently: the image pane through an error call with a
    // text, the trend pane through a stop call whose flag is true.
    if (state == QStringLiteral("error")) {
        image->OnRecorderError(nullptr, "disk full");
        trend->OnTrendRecordingStopped(nullptr, true);
    }
    return Save(application, panel, output, 300);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString output = qEnvironmentVariable("CALVETRO_SCREENSHOT");
    if (argc < 2 || output.isEmpty()) {
        std::fprintf(stderr, "usage: CALVETRO_SCREENSHOT=<picture> screenshot_live_trends <mode>\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    if (mode == QStringLiteral("live-trend"))
        return LiveTrend(application, output);
    if (mode == QStringLiteral("recording")) {
        ThermoProbeTrendRecordingDialog dialog{ThermoProbeTrendRecorderParameters()};
        return Save(application, dialog, output, 300);
    }
    if (mode == QStringLiteral("setup-page"))
        return SetupPage(application, output);
    // The prefix "status-" has 7 characters, so "status-error" passes on "error".
    if (mode.startsWith(QStringLiteral("status-")))
        return StatusPanes(application, output, mode.mid(7));
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
