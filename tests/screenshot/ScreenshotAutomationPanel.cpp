// The automation panel as the Automation pane shows it, saved as a picture: with automation mode
// stopped ("stopped": "Stopped" and the Setup button) and running over a ready DAQ pool and a
// ready pan-tilt head ("running": "Running", Stop, "DAQ OK", "P&T OK", the pan-tilt text and the
// LEDs, with the Frame Tag pane below). Each mode checks what the panes must say.
// Usage: CALVETRO_SCREENSHOT=<picture.png> screenshot_automation_panel <mode>
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlModeHolders.h"
#include "automation/ProcessControlPanel.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlStatusDialog.h"
#include "platform/dravune/RunLater.h"
#include "platform/dravune/SettingsProfileNull.h"
#include "tests/automation/ProcessControlModeFakes.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace tessaro;

namespace {

// The modules of the running installation: they read DAQ inputs and drive the head.
struct Installation final : public ProcessControlDeviceUser
{
    bool UsesDAQInputs() const override { return true; }
    bool UsesPTZDevice() const override { return true; }
};

// Runs the event loop for at least the given time, so the panes' timers and repaints happen while
// main waits. A call to processEvents returns at once when nothing is pending, so the
// one-millisecond sleep keeps the loop from using a whole processor core.
void Pump(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// Finds the label by its object name. A missing label gives "(none)" instead of an empty text, so
// main's comparison can tell an absent label from one that is there but blank.
QString Text(const QWidget& pane, const char* id)
{
    const auto* label = pane.findChild<QLabel*>(QLatin1String(id));
    return label ? label->text() : QStringLiteral("(none)");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString output = qEnvironmentVariable("CALVETRO_SCREENSHOT");
    // The argument count is tested before argv[1] is compared, so strcmp is not reached without a
    // mode.
    if (output.isEmpty() || argc < 2 ||
        (std::strcmp(argv[1], "stopped") != 0 && std::strcmp(argv[1], "running") != 0)) {
        std::fprintf(
            stderr, "usage: CALVETRO_SCREENSHOT=<picture.png> screenshot_automation_panel stopped|running\n");
        return 2;
    }
    const bool running = std::strcmp(argv[1], "running") == 0;

    test::DeviceCounts counts;
    // The lambdas below capture this profile and the counts by reference. Both are declared before
    // the mode and so are destroyed after it; keep that order when moving these lines.
    const CRefcountPtr<SettingsProfile> section(new SettingsProfileNull());
    ProcessControlMode::Environment env;
    env.sharedSection = [&section](const CString&) { return section; };
    env.createDAQPool = [&counts](const SettingsProfile& daq, std::vector<CString>&) {
        return CRefcountPtr<DAQDevicePool>(new test::FakePool(counts, daq));
    };
    env.createPTZFactory = [&counts](const CRefcountPtr<SettingsProfile>&) {
        return std::make_unique<test::FakePTZFactory>(counts, nullptr);
    };
    env.wrapPTZDevice = [](const CRefcountPtr<PTZDevice>& device) {
        // The cast is not checked at run time: the device must be a FakeHead, which the mode gets
        // from the fake factory above. Setting the preset further down relies on the same thing.
        return CRefcountPtr<ThreadSafePTZDevice>(static_cast<test::FakeHead*>(device.Get()));
    };
    ProcessControlMode mode(env);
    Installation installation;
    mode.AddDeviceUser(installation);
    DAQDevicePoolHolder daq(mode);
    PTZDeviceHolder head(mode);
    mode.ConnectDAQDevicePool(false, daq.Ref());
    mode.ConnectPTZDevice(false, head.Ref());
    // The preset is set before the status pane reads the head. The check for "Position: Kiln door"
    // near the end looks for this same text, so change both together.
    static_cast<test::FakeHead*>(head.Get())->preset = "Kiln door";

    ProcessControlPanel::Services services;
    services.mode = &mode;
    services.isRealtimeModeLive = [] { return true; };
    services.canOpenSetup = [] { return true; };
    services.openSetupDialog = []() -> QDialog* { return nullptr; };
    // The window is declared after the mode and therefore destroyed first, which takes the panel
    // away while the mode it points to still exists. The layout makes the panel a child of the
    // window, so nothing here deletes it.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Automation"));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new ProcessControlPanel(services);
    panel->CreateEx(&window, 7);
    layout->addWidget(panel);
    window.resize(300, 420);
    window.show();

    ProcessControlStatusDialog* status = panel->GetStatusPane();
    if (running) {
        mode.OnAutomationModeStarted(new ProcessControlSession());
        // Runs the pane's periodic update by hand, so its texts do not depend on when its own
        // timer next fires.
        status->OnStateTimer();
    }
    Pump(300);

    const auto* button = status->findChild<QPushButton*>(QStringLiteral("108"));
    // The fields are the state label, the button, the DAQ label and the pan-tilt label, in that
    // order. While stopped the last two must exist but be empty: without the DAQ label the text
    // would be "Stopped|Setup|(none)|" and the check would fail.
    const QString expected =
        running ? QStringLiteral("Running|Stop|DAQ OK|P&T OK") : QStringLiteral("Stopped|Setup||");
    const QString shown = Text(*status, "443") + QLatin1Char('|') + (button ? button->text() : QString()) +
                          QLatin1Char('|') + Text(*status, "803") + QLatin1Char('|') + Text(*status, "804");
    if (shown != expected || !button || !button->isEnabled()) {
        std::fprintf(stderr, "the pane shows %s, not %s\n", qPrintable(shown), qPrintable(expected));
        return 1;
    }
    // Comparing with the mode catches both errors: the pane hidden while running and the pane
    // shown while stopped.
    if (panel->IsPaneVisible(ProcessControlPanel::paneFrameTag) != running) {
        std::fprintf(stderr, "the Frame Tag pane is not shown only while running\n");
        return 1;
    }
    if (running && !Text(*status, "667").endsWith(QStringLiteral("Position: Kiln door"))) {
        std::fprintf(stderr, "no pan-tilt position: %s\n", qPrintable(Text(*status, "667")));
        return 1;
    }
    // The picture is taken before automation mode is stopped, otherwise the "running" picture
    // could show the stopped state.
    const bool saved = screenshot::SavePicture(window, output);
    if (running)
        mode.StopAutomationMode();
    mode.RemoveDeviceUser(installation);
    return saved ? 0 : 1;
}
