// Shows the "Image Recorder" page of the automation setup dialog over stored settings (recording
// on, a tagged location, a lower rate in seconds per frame, a condition as start trigger and a
// frame counter as stop trigger, frames before and after with their durations) and saves a picture
// of it to the path in CALVETRO_SCREENSHOT. Fails when the page does not show those settings.
// Usage: CALVETRO_SCREENSHOT=<picture> screenshot_image_recorder_page
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "automation/UnattendedRecorderSetupDialog.h"
#include "platform/dravune/CDoubleSpinButtonCtrl.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/RealtimeFactory.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

using namespace tessaro;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString output = qEnvironmentVariable("CALVETRO_SCREENSHOT");
    if (output.isEmpty()) {
        std::fprintf(stderr, "usage: CALVETRO_SCREENSHOT=<picture> screenshot_image_recorder_page\n");
        return 2;
    }
    const CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
    CRefcountPtr<ActionCondition> condition =
        RealtimeFactory::Instance().GetActionConditionFactory().Create("time_pulse");
    condition->SetName("Oven hot");
    session->GetConditionSet()->Add(condition);
    ProcessControlMode mode{ProcessControlMode::Environment()};
    ProcessControlSetupDialog dialog(mode, session);

    const CRefcountPtr<SettingsProfile> section(
        new SettingsProfileFile(QStringLiteral("project.pproj"), QByteArray(R"(
calvetro-stream 1
RecordingEnabled i 1
StoreFramesSeparately i 0
Location s "/data/recordings/<project>/oven_<counter:4>"
ChangeSpeed i 1
FrameRate s "2.5"
FrameRateUnit i 1
StartTriggerId s "Condition:Oven hot"
StopTriggerId s "Counter"
Cycle i 1
CyclesTogether i 1
FramesBefore i 20
FramesAfter i 10
StopTriggers {
  Counter {
    Options s "calvetro-stream 1 frames i 250"
  }
}
)")));
    UnattendedRecorderSetupDialog page(
        dialog,
        {section, [] {
             return UnattendedRecorderSetupDialog::CameraRate{30.0, FrameRateUnitFramesPerSecond, true};
         }});
    page.resize(560, 470);
    const auto text = [&page](const char* name) {
        if (auto* edit = page.findChild<QLineEdit*>(QLatin1String(name)))
            return edit->text();
        auto* label = page.findChild<QLabel*>(QLatin1String(name));
        return label ? label->text() : QString();
    };
    const bool shown =
        text("417") == QStringLiteral("/data/recordings") &&
        text("418").endsWith(QStringLiteral("oven_0001")) &&
        page.findChild<CDoubleSpinButtonCtrl*>(QStringLiteral("372"))->isEnabled() &&
        text("744") == QStringLiteral("50.0 s") && text("745") == QStringLiteral("25.0 s") &&
        page.GetSelector().GetList(true)->currentText() == QStringLiteral("Condition Oven hot") &&
        page.GetSelector().GetList(false)->currentText() == QStringLiteral("After 250 frames");
    if (!shown)
        std::fprintf(stderr, "the page does not show the stored settings\n");
    page.show();
    int result = shown ? 0 : 1;
    QTimer::singleShot(500, &application, [&] {
        if (!screenshot::SavePicture(page, output))
            result = 1;
        application.quit();
    });
    application.exec();
    return result;
}
