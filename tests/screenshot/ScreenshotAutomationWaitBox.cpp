// Connects the DAQ device of a project whose DAQ configuration fails: the process-control mode
// shows its cancellable wait box while it retries; the picture of the box is saved to the path
// given, then the user cancels and the connection fails with its message.
// Usage: screenshot_automation_wait_box <picture>
#include "automation/ProcessControlMode.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QImage>
#include <QProgressDialog>
#include <QTimer>

#include <cstdio>

using namespace tessaro;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshot_automation_wait_box <picture>\n");
        return 2;
    }
    ProcessControlMode::Environment env = ProcessControlMode::ProgramEnvironment();
    env.sharedSection = nullptr;
    env.log = nullptr;
    env.createDAQPool = [](const SettingsProfile&, std::vector<CString>& errors) {
        errors.emplace_back("DAQ: no device answers on port \"Dev1\"");
        return CRefcountPtr<DAQDevicePool>();
    };
    ProcessControlMode mode(env);

    QWidget window;
    window.resize(640, 400);
    window.show();
    window.activateWindow();

    bool saved = false;
    QString label;
    QTimer user;
    user.setInterval(800);
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QProgressDialog*>(top);
            if (!box || !box->isVisible())
                continue;
            label = box->labelText();
            saved = screenshot::SavePicture(*box, argv[1]);
            box->cancel();
            user.stop();
        }
    });
    user.start();

    CString failure;
    CRefcountPtr<DAQDevicePool> pool;
    try {
        mode.ConnectDAQDevicePool(true, pool);
    } catch (const CException& e) {
        failure = e.GetErrorMessage();
    }
    if (!saved) {
        std::fprintf(stderr, "the wait box was not shown or not saved\n");
        return 1;
    }
    if (label != QStringLiteral("Connecting to DAQ device...") ||
        failure != CString("DAQ initialization failed.")) {
        std::fprintf(stderr, "unexpected box text or result: %s / %s\n", qPrintable(label),
                     failure.GetString());
        return 1;
    }
    return 0;
}
