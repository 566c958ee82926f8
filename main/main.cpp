// Entry point of the calvetro program: the Qt application, then the application object, which
// brings the program up, runs the event loop and takes the program down.
#include "app/CalvetroApp.h"
#include "app/ProductInfo.h"
#include "app/Project.h"
#include "automation/ProcessControlFrameAutomation.h"
#include "devices/DeviceAutomationModules.h"
#include "platform/bridges/WordAutomation.h"
#include "platform/dravune/MemoryTuning.h"
#include "probes/ThermoProbeGlobalParamsStore.h"
#include "probes/ThermoProbeProjectBinding.h"
#include "reports/CMsoTagReplacer.h"
#include "reports/SnapshotExport.h"

#include <QApplication>

#include <clocale>

namespace {

// Start-up makes the current project (the first thing that needs it), binds the modules that keep
// their settings in it, and shows what went wrong on the way.
bool ReportProjectStartupProblem()
{
    tessaro::Project& project = tessaro::Project::Instance();
    // Made after the project, so it goes before the project at exit.
    static const tessaro::ThermoProbeProjectBinding probeSettings(
        project, tessaro::ThermoProbeGlobalParamsStore::Instance());
    bool mayContinue = true;
    project.ReportStartupProblem(&mayContinue);
    return mayContinue;
}

} // namespace

int main(int argc, char** argv)
{
    // Live pictures make and free arrays of megabytes per frame: keep them in the heap; threads that
    // come and go (stream encoders) share a few heaps.
    tessaro::TuneAllocatorForLargeImages();
    QApplication application(argc, argv);
    // Numbers written into files always use a decimal point, whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    tessaro::ApplyProductNamesToApplication();

    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();

    tessaro::CalvetroApp::GetServices().reportProjectStartupProblem = ReportProjectStartupProblem;
    tessaro::InstallProcessControlServices();
    tessaro::InstallDeviceAutomationModules();
    tessaro::InstallSnapshotExport();
    tessaro::InstallOfficeTagReplacer();
    // An unfinished picture document is dropped at exit; written documents stay as they are.
    tessaro::CalvetroApp::GetServices().quitWordAutomation = [] {
        tessaro::WordAutomation::Instance().Quit();
    };
    tessaro::CalvetroApp app(arguments);
    return app.Run();
}
