// The camera-link windows over the simulated camera, each saved as a picture: the setup dialog
// connected with the project's stored parameters ("setup-dialog"), the adjust dialog of a running
// live supply ("adjust-dialog"), the Image Acquisition pane without a link ("pane-disconnected")
// and with a running link once the rates are measured ("pane-connected"), and the simulated
// camera's controls window ("camera-controls"). Each mode checks what its window must say.
// The program keeps its projects, settings and logs in a private temporary folder.
// Usage: screenshot_camera_link <mode> <picture.png>
#include "acquisition/CameraLinkAdjustDialog.h"
#include "acquisition/CameraLinkSetupDialog.h"
#include "acquisition/CameraLinkStatusDialog.h"
#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/Project.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/RealtimeFactory.h"
#include "platform/zentaro/SimulatedThermoSource.h"
#include "tests/screenshot/ScreenshotHome.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>
#include <memory>

using namespace tessaro;

namespace {

// Tests the condition before handling events, so one that already holds returns without waiting.
// It is tested once more after the loop, so a condition met during the last pass still counts even
// though the time has run out.
bool PumpUntil(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return done();
}

// The condition given to PumpUntil is never true, which turns the call into a plain wait of 300
// milliseconds for the window to be laid out and painted. Its result is therefore ignored.
bool Save(QWidget& window, const char* path)
{
    window.show();
    window.raise();
    PumpUntil([] { return false; }, 300);
    return screenshot::SavePicture(window, QString::fromLocal8Bit(path));
}

// Returns false in every case, so that Run can report a problem and leave in one statement.
bool Fail(const char* what, const QString& shown = QString())
{
    std::fprintf(stderr, "%s %s\n", what, qPrintable(shown));
    return false;
}

// Returns null when the factory is missing, when the source does not connect or when Create
// throws, so the caller has a single failure to test. The source is connected first, because the
// parameters that hold it are moved into Create and must not be used afterwards.
RealtimeSupply* StartLiveSupply()
{
    const ThermoImageSourceFactory* factory = RealtimeFactory::Instance().FindSourceFactory("Simulated");
    if (!factory)
        return nullptr;
    RealtimeSupplyParameters parameters;
    parameters.source = factory->CreateSource();
    ThermoSourceParameters connect;
    connect[CString("Width")] = "320";
    connect[CString("Height")] = "240";
    if (!parameters.source->Connect(connect, 0))
        return nullptr;
    // At 25 frames a second, a processing rate of 5 corresponds to one frame in five, and a buffer
    // of 50 frames spans two seconds.
    parameters.FrameRate = 25;
    parameters.ProcessingFrameRate = 5;
    parameters.BufferLengthInFrames = 50;
    parameters.FramesToAverage = 2;
    try {
        return RealtimeSupply::Create(std::move(parameters));
    } catch (const CException& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return nullptr;
    }
}

// The first two modes return before a live supply is started, as they show the project's settings
// or the lack of a link. The other three need the running supply, which is why it is created only
// below them.
bool Run(const QString& mode, Project& project, const char* path)
{
    if (mode == "setup-dialog") {
        CameraLinkSetupDialog dialog(project, nullptr);
        if (!dialog.Initialise())
            return Fail("no frame sources");
        // The size in this text comes from the connection parameters that main writes to the
        // project file, so a match shows that they were read and used.
        if (dialog.StatusText()->text() != "Connected to: Simulated camera 320x240")
            return Fail("unexpected status:", dialog.StatusText()->text());
        return Save(dialog, path);
    }
    if (mode == "pane-disconnected") {
        CameraLinkStatusDialog pane(project, nullptr);
        pane.resize(320, 120);
        if (pane.CameraText()->text() != "Not connected")
            return Fail("unexpected camera text:", pane.CameraText()->text());
        return Save(pane, path);
    }
    ThermoDoc document;
    RealtimeSupply* supply = StartLiveSupply();
    if (!supply)
        return Fail("no live supply");
    bool saved = false;
    if (mode == "adjust-dialog") {
        CameraLinkAdjustDialog dialog(*supply, project, nullptr);
        saved = Save(dialog, path);
    } else if (mode == "pane-connected") {
        CameraLinkStatusDialog pane(project, nullptr);
        pane.resize(320, 240);
        pane.TrackDocument(&document);
        // A rate text ending in "--" counts as not measured yet. The wait ends as soon as a figure
        // appears and gives up after 15 seconds.
        if (!PumpUntil([&] { return !pane.AcquisitionRateText()->text().endsWith("--"); }, 15000))
            return Fail("no measured rates:", pane.AcquisitionRateText()->text());
        saved = Save(pane, path);
    } else if (mode == "camera-controls") {
        // The tests run in order: the source must be the simulated one before its controls can be
        // asked for, and the controls must exist before they are dereferenced for the picture.
        auto* simulated = dynamic_cast<SimulatedThermoSource*>(supply->GetImageSource());
        if (!simulated || !simulated->ShowControls(nullptr) || !simulated->GetControls())
            return Fail("no camera controls");
        saved = Save(*simulated->GetControls(), path);
    } else {
        return Fail("unknown mode", mode);
    }
    SetRealtimeSupply(document, nullptr);
    return saved;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <mode> <picture.png>\n", argv[0]);
        return 2;
    }
    // The folder is declared first, so it is deleted last, after the project and the application
    // are gone. The home is redirected before either is created, so paths they look up already
    // lead into this folder.
    QTemporaryDir home;
    if (!screenshot::UsePrivateHome(home))
        return 2;
    QApplication application(argc, argv);
    const QString folder = home.filePath("Projects");
    QDir().mkpath(folder);
    WinAppRegistry::SetProfilePath(home.filePath("profile.ini"));
    // The project name must match the file "site.pproj" written below in the same folder.
    WinAppRegistry("").SetString("CurrentProject", "site");
    QFile file(folder + "/site.pproj");
    // The parameters are stored under the driver's identifier, so "Simulated" has to appear both
    // as DriverId and as the entry name. Height 240 and width 320 lead to the "320x240" that the
    // setup-dialog mode expects. A write that fails returns -1, which the comparison with zero
    // also catches.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(
            "calvetro-stream 1\nCameraLinkSettings {\n  DriverId s \"Simulated\"\n  FrameRate s \"25\"\n"
            "  ProcessingFrameRate s \"5\"\n  FramesToAverage i 2\n  LastConnectParameters {\n"
            "    Simulated s \"Height=240;Width=320\"\n  }\n}\n") <= 0)
        return 2;
    // Closing flushes the buffered text to disk, which must happen before the project is
    // constructed over the folder.
    file.close();
    Project project(folder, 0);
    return Run(QString::fromLocal8Bit(argv[1]), project, argv[2]) ? 0 : 1;
}
