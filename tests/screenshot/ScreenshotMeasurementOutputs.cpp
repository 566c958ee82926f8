// Shows one view of the measurement outputs with two outputs on a simulated DAQ device and saves
// a picture of it: "page" the "Measurement Outputs" page of the setup dialog, "dialog" the
// property dialog of an output, "pane" the status pane of the automation panel with the values of
// one frame. Fails when the view does not show the outputs.
// Usage: screenshot_measurement_outputs page|dialog|pane <picture>
#include "acquisition/NorvalyAutomationExtra.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "devices/ActuatorPropsDialog.h"
#include "devices/AnalogActuator.h"
#include "devices/AnalogActuatorController.h"
#include "devices/AnalogActuatorProps.h"
#include "devices/AnalogActuatorSetupDialog.h"
#include "devices/AnalogActuatorStatusDialog.h"
#include "platform/dravune/SettingsProfileSection.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/norvaly/CThermo.h"
#include "platform/ostrel/CEntryGrid.h"
#include "platform/zentaro/ActionMeasurement.h"
#include "tests/screenshot/ScreenshotHome.h"
#include "tests/screenshot/ScreenshotProjectMode.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>

using namespace tessaro;

namespace {

// Shows one of three views of the same two measurement outputs and saves its picture. This text
// describes the simulated device with its two named ports, and the project made from it feeds the
// process control mode and the settings section. An output set is built on those ports and written
// to the section as text, and a controller is set up on the mode. The first argument then picks
// the branch, which builds its view, checks how many rows or items it holds and saves only if the
// count is right. The exit status is 0 on success, 1 on failure and 2 on wrong usage.
constexpr const char* ProjectText = R"(calvetro-stream 1
DAQ {
  Driver s "simulated"
  Watchdog b 0
  AnalogOutputs i 2
  AnalogOutput1 s "Valve"
  AnalogOutput1Min d 4
  AnalogOutput1Max d 20
  AnalogOutput1Unit s "mA"
  AnalogOutput2 s "Fan"
  AnalogOutput2Min d 0
  AnalogOutput2Max d 10
  AnalogOutput2Unit s "V"
}
)";

// Both outputs share the unit, the range 0 to 150 and the default 20, and differ only in name,
// port and source. The port has to be one of the names in the project text, "Valve" or "Fan", not
// the name of the output itself.
CRefcountPtr<AnalogActuator> Output(const char* name, const char* port, const char* source)
{
    CRefcountPtr<AnalogActuator> output(new AnalogActuator);
    output->SetName(name);
    output->SetOutputPort(port);
    output->SetMeasurement(source);
    output->SetMeasurementUnit(MeasurementUnitTemperature);
    output->SetRange(0, 150);
    output->SetDefaultValue(20);
    return output;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: screenshot_measurement_outputs page|dialog|pane <picture>\n");
        return 2;
    }
    // Declared before everything else so that it is destroyed last: the folder is deleted with
    // this object, and the profile file lies in it.
    QTemporaryDir home;
    if (!screenshot::UsePrivateHome(home))
        return 2;
    // Only a default, so a caller can still choose a real platform. It has to be set before the
    // application object exists.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    WinAppRegistry::SetProfilePath(home.filePath("profile.ini"));

    const CRefcountPtr<SettingsProfile> project = screenshot::ProjectFromText(ProjectText);
    ProcessControlMode mode(screenshot::ProjectModeEnvironment(project));
    AnalogActuatorController::Services services;
    // Holds the mode by reference, so the mode must outlive the controller. The order of
    // declaration sees to that.
    services.mode = [&mode]() -> ProcessControlMode& { return mode; };
    services.liveDocument = [] { return nullptr; };
    AnalogActuatorController controller(services);

    AnalogActuatorSetPtr set(new AnalogActuatorSet);
    set->Append(Output("Oven", "Valve", "point 1 val"));
    set->Append(Output("Belt", "Fan", "area 1 avg"));
    CRefcountPtr<SettingsProfile> section(
        new SettingsProfileSection(project, AnalogActuatorSet::SectionName));
    // The page below is given this section and not the set, so the list has to be stored as text
    // before the page is built. The other two views take the set directly.
    section->SetString(ActuatorSet::ListKey, set->SaveToText());

    const char* view = argv[1];
    const QString picture = QString::fromLocal8Bit(argv[2]);
    CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
    if (std::strcmp(view, "page") == 0) {
        ProcessControlSetupDialog dialog(mode, session);
        ActuatorSetupDialog::Environment pageEnv = ActuatorSetupDialog::ProgramEnvironment();
        pageEnv.section = section;
        auto* page = new AnalogActuatorSetupDialog(dialog, controller, pageEnv);
        page->setWindowTitle(page->GetTitle(false).toQString());
        // Without a parent the page is a window of its own that can be sized and saved alone. No
        // parent deletes it then, hence the explicit delete below.
        page->setParent(nullptr);
        page->resize(480, 420);
        page->show();
        page->OnPageShown();
        QApplication::processEvents();
        // One row for each output. The count is tested first, so a page with the wrong rows leaves
        // no picture.
        const bool ok = page->GetGrid()->GetRowCount() == 2 && screenshot::SavePicture(*page, picture);
        delete page;
        return ok ? 0 : 1;
    }
    if (std::strcmp(view, "dialog") == 0) {
        CRefcountPtr<DAQDevicePool> pool;
        // The properties get only the plain pointer out of this reference, so the pool is kept
        // until the picture is taken and then handed back to the mode. When acquiring fails there
        // is nothing to hand back.
        if (!mode.TryAcquireDAQDevicePool(pool))
            return 1;
        auto props = std::make_shared<AnalogActuatorProps>(nullptr, nullptr, pool.Get(), UsedOutputs{},
                                                           *set->GetAnalog(0));
        ActuatorPropsDialog dialog(ActuatorPtr(set->Get(0)), props, nullptr, nullptr);
        dialog.show();
        QApplication::processEvents();
        const bool ok =
            dialog.GetView()->model()->rowCount() == 10 && screenshot::SavePicture(dialog, picture);
        mode.ReleaseDAQDevicePool(pool);
        return ok ? 0 : 1;
    }
    if (std::strcmp(view, "pane") == 0) {
        QWidget host;
        host.setWindowTitle(QStringLiteral("Measurement Outputs"));
        // Adding the pane to the layout of the host makes it a child of the host, which deletes
        // it. It therefore needs no delete here.
        auto* pane = new AnalogActuatorStatusDialog(controller, [] { return true; });
        if (!pane->Create(&host, 1, QRect(0, 0, 260, 80)))
            return 1;
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(pane);
        controller.Start(false, *session, set);
        CThermoPtr frame = CThermo::Create(2, 2, CThermo::TypeTemperature);
        NorvalyAutomationExtra* extra = GetOrCreateAutomationExtra(frame.Get());
        extra->analogState = 2;
        // The entries carry the names of the outputs in the set. One has a number and the other is
        // undefined, so the picture shows both cases.
        extra->analogOutputValues = {{"Oven", 12.5, "mA"}, {"Belt", ActionMeasurement::Undef, "V"}};
        // The frame is handed to the source directly because there is no live document: the
        // service above returns null.
        pane->GetSource().RefreshFromFrame(*frame);
        // The height is read after the refresh, so the host takes the height the pane has once its
        // items are filled in.
        host.resize(260, pane->height());
        host.show();
        QApplication::processEvents();
        // Three items are expected for two outputs, one more than the frame has output values.
        const bool ok = pane->GetSource().GetItemCount() == 3 && screenshot::SavePicture(host, picture);
        controller.Stop();
        return ok ? 0 : 1;
    }
    // Reached only when the first argument matched none of the three names, since each branch
    // above returns.
    std::fprintf(stderr, "unknown view %s\n", view);
    return 2;
}
