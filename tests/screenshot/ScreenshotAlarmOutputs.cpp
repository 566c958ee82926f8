// Shows one view of the alarm outputs with three outputs on a simulated DAQ device and saves a
// picture of it: "page" the "Alarms and Signals" page of the setup dialog, "dialog" the property
// dialog of an output, "pane" the status pane of the automation panel with one frame's states
// beside the sample image, whose area linked to the raised alarm is marked (its label in the alarm
// colours). Fails when the view does not show the outputs or the area is not marked.
// Usage: screenshot_alarm_outputs page|dialog|pane <picture> [sample image]
#include "acquisition/NorvalyAutomationExtra.h"
#include "analysis/AnaHistObj.h"
#include "analysis/AnaLabelObj.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageTypes.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "devices/ActuatorPropsDialog.h"
#include "devices/AlarmActuator.h"
#include "devices/AlarmActuatorController.h"
#include "devices/AlarmActuatorProps.h"
#include "devices/AlarmActuatorSetupDialog.h"
#include "devices/AlarmActuatorStatusDialog.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoDocZoom.h"
#include "platform/dravune/SettingsProfileSection.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/ostrel/CEntryGrid.h"
#include "platform/zentaro/ActionConditionImageHeader.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "tests/screenshot/ScreenshotHome.h"
#include "tests/screenshot/ScreenshotImageWindow.h"
#include "tests/screenshot/ScreenshotProjectMode.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

using namespace tessaro;

namespace {

// One set of three outputs is built over the project text below and then given to the view named
// on the command line, each by another route. The page gets it as text stored in a profile
// section, the dialog gets its first output as a property object, and the pane gets the whole set
// through the controller. The port names given to the outputs have to match the digital output
// names in this text. Each view ends the run itself with 0 or 1; code 2 stands for wrong usage or
// a home directory that could not be prepared.
constexpr const char* ProjectText = R"(calvetro-stream 1
DAQ {
  Driver s "simulated"
  Watchdog b 0
  DigitalOutputs i 3
  DigitalOutput1 s "Lamp"
  DigitalOutput2 s "Horn"
  DigitalOutput3 s "Bell"
}
)";

// Makes one output without putting it into a set; the caller appends it. The condition and the
// port are given by name, not by pointer, so they have to be spelled like the condition and the
// digital output they mean. The name may be empty, as for the second output.
AlarmActuatorPtr Output(const char* name, const char* condition, const char* port, int type)
{
    AlarmActuatorPtr alarm(new AlarmActuator);
    alarm->SetName(name);
    alarm->SetCondition(condition);
    alarm->SetOutputPort(port);
    alarm->SetActuatorType(type);
    return alarm;
}

} // namespace

// Prepares the home directory, project, mode, controller and output set for all three views, then
// compares the view name with each known one in turn. Every view builds its widgets only inside
// its own branch.
int main(int argc, char** argv)
{
    // Only the two arguments common to all views are required here; the sample image for "pane" is
    // tested at that branch.
    if (argc < 3) {
        std::fprintf(stderr, "usage: screenshot_alarm_outputs page|dialog|pane <picture> [sample]\n");
        return 2;
    }
    QTemporaryDir home;
    if (!screenshot::UsePrivateHome(home))
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    WinAppRegistry::SetProfilePath(home.filePath("profile.ini"));

    const CRefcountPtr<SettingsProfile> project = screenshot::ProjectFromText(ProjectText);
    ProcessControlMode mode(screenshot::ProjectModeEnvironment(project));
    AlarmActuatorController::Services services;
    // The service keeps a reference to the mode, so the mode has to outlive the controller.
    // Declaring it first ensures this, since locals are destroyed in reverse order.
    services.mode = [&mode]() -> ProcessControlMode& { return mode; };
    services.liveDocument = [] { return nullptr; };
    AlarmActuatorController controller(services);

    AlarmActuatorSetPtr set(new AlarmActuatorSet);
    // One output of each of three types, in the order of the lamp, horn and bell ports. The order
    // matters further down: index 0 is the output shown in the property dialog and linked to the
    // area in the pane.
    set->Append(Output("Oven hot", "Hot", "Lamp", AlarmStateActuator::TypeAlarm));
    set->Append(Output("", "Belt running", "Horn", AlarmStateActuator::TypeSignal));
    set->Append(Output("Floor", "Wet", "Bell", AlarmStateActuator::TypeInvisible));
    set->GetAlarm(0)->SetProlongAlarmSeconds(2.5);
    CRefcountPtr<SettingsProfile> section(new SettingsProfileSection(project, AlarmActuatorSet::SectionName));
    // The page is handed this section and not the set, so the outputs have to be stored as text
    // before the page is built.
    section->SetString(ActuatorSet::ListKey, set->SaveToText());

    const char* view = argv[1];
    const QString picture = QString::fromLocal8Bit(argv[2]);
    CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
    if (std::strcmp(view, "page") == 0) {
        ProcessControlSetupDialog dialog(mode, session);
        ActuatorSetupDialog::Environment pageEnv = ActuatorSetupDialog::ProgramEnvironment();
        pageEnv.section = section;
        auto* page = new AlarmActuatorSetupDialog(dialog, controller, pageEnv);
        page->setWindowTitle(page->GetTitle(false).toQString());
        // Without a parent the page is a window of its own and can be pictured alone. It also
        // loses its owner, which is why it is deleted by hand below, while the setup dialog and
        // controller it was built with still exist. Changing the parent hides a widget, so this
        // has to come before show().
        page->setParent(nullptr);
        page->resize(520, 420);
        page->show();
        page->OnPageShown();
        QApplication::processEvents();
        // The picture is written only when the grid has all three rows, because the right side of
        // && is skipped otherwise.
        const bool ok = page->GetGrid()->GetRowCount() == 3 && screenshot::SavePicture(*page, picture);
        delete page;
        return ok ? 0 : 1;
    }
    if (std::strcmp(view, "dialog") == 0) {
        CRefcountPtr<DAQDevicePool> pool;
        // Once the pool is acquired, it has to be given back before the branch ends. The result is
        // therefore kept in a variable, so the release below runs whether the check succeeds or
        // not.
        if (!mode.TryAcquireDAQDevicePool(pool))
            return 1;
        CRefcountPtr<ActionConditionSet> conditions(new ActionConditionSet());
        // The same three names the outputs use as their conditions, so each output's condition can
        // be found in this set by name.
        for (const char* name : {"Hot", "Belt running", "Wet"}) {
            CRefcountPtr<ActionCondition> condition(new ActionConditionImageHeader());
            condition->SetName(name);
            conditions->Add(condition);
        }
        auto props = std::make_shared<AlarmActuatorProps>(nullptr, conditions.Get(), pool.Get(),
                                                          UsedOutputs{}, *set->GetAlarm(0));
        ActuatorPropsDialog dialog(ActuatorPtr(set->Get(0)), props, nullptr, nullptr);
        dialog.show();
        QApplication::processEvents();
        // The row count is the number of property rows expected for this output; it has to be
        // changed together with the properties the dialog lists.
        const bool ok =
            dialog.GetView()->model()->rowCount() == 11 && screenshot::SavePicture(dialog, picture);
        mode.ReleaseDAQDevicePool(pool);
        return ok ? 0 : 1;
    }
    // Without a sample image this branch is skipped and the run ends with code 2 at the bottom.
    if (std::strcmp(view, "pane") == 0 && argc >= 4) {
        screenshot::ImageWindowBesidePane scene;
        if (!scene.Open(argv[3], QSize(1200, 560)))
            return 1;
        ThermoDoc& document = scene.document;
        const QSize size = document.GetThermo(false)->GetImageRect().size();
        AnaObjectOwner* owner = GetDocumentObjectOwner(document);
        AnalysisObjects& objects = document.GetAnalysisObjects();
        // For an image of 320 x 240 this is a rectangle at (80, 120), 80 wide and 60 high.
        auto rect = std::make_unique<AnaHistObj>(
            owner, -1, AnaHistObj::KindRect,
            QRect(size.width() / 4, size.height() / 2, size.width() / 4, size.height() / 4));
        // The plain pointer is taken before the move, which leaves the unique_ptr empty. The
        // collection owns the area from then on.
        AnaObject* area = rect.get();
        objects.Add(std::move(rect));
        auto label = std::make_unique<AnaLabelObj>(owner, QPointF(size.width() / 2, size.height() / 2),
                                                   QPointF(0, -size.height() / 8));
        label->SetCaption(CString("Oven"));
        AnaLabelObj* labelRaw = label.get();
        objects.Add(std::move(label));
        objects.LinkLabel(area, labelRaw);
        // The alarm refers to its area by kind, index and caption. They are read after the area
        // was added, so they describe it as it stands in the document.
        set->GetAlarm(0)->SetAlarmObject(area->GetKind(), area->GetIndex(), GetAnaObjectCaption(area, false));

        auto* pane = new AlarmActuatorStatusDialog(
            controller, [] { return true; }, [&] { return &document; });
        if (!pane->Create(&scene.window, 1, QRect(0, 0, 260, 80)))
            return 1;
        pane->setMinimumWidth(280);
        // Adding the pane to the layout makes the window its parent, so the window deletes it.
        scene.window.layout()->addWidget(pane);
        controller.Start(false, set);
        // One frame's states: the alarm raised, the signal off, the invisible output on.
        NorvalyAutomationExtra extra;
        extra.alarmState = 1;
        std::vector<AlarmActuatorState> states;
        int status = 0;
        // This call supplies the list of states for the outputs; the loop below then replaces each
        // condition state with a fixed value, so the picture does not depend on evaluating
        // conditions. The fixed array has three entries, one for each output in order, and has to
        // grow with the set.
        set->UpdateStates(nullptr, nullptr, status, states);
        const int conditionStates[] = {1, 0, 1};
        for (std::size_t i = 0; i < states.size(); ++i) {
            states[i].conditionState = conditionStates[i];
            extra.alarmActuatorStates.push_back(states[i].MakeRecord());
        }
        // The record goes to the pane's updater together with the document. The area's status is
        // read only afterwards, and a nonzero active value there shows that the raised first alarm
        // reached its linked area.
        pane->GetUpdater().OnNewRecord(&document, &extra);
        ThermoDocZoom::Of(document).SetZoomPercent(200);
        scene.view->RefreshObjects({nullptr}, true);
        QApplication::processEvents();
        const bool marked = area->GetActuatorStatus().active != 0;
        const bool ok =
            marked && pane->GetSource().GetItemCount() == 3 && screenshot::SavePicture(scene.window, picture);
        // Stopped on success and on failure alike, before the set and the window go out of scope.
        controller.Stop();
        return ok ? 0 : 1;
    }
    std::fprintf(stderr, "unknown view %s\n", view);
    return 2;
}
