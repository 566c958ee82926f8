// Shows the "Frame Tag" pane with a tag entered, as the automation panel hosts it, and saves a
// picture of it to the path given. Fails when the link does not show the tag.
// Usage: screenshot_frame_tag_pane <picture>
#include "automation/FrameTagController.h"
#include "automation/FrameTagStatusDialog.h"
#include "automation/ProcessControlMode.h"
#include "platform/dravune/WinAppRegistry.h"
#include "tests/screenshot/ScreenshotHome.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>

using namespace tessaro;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshot_frame_tag_pane <picture>\n");
        return 2;
    }
    // The program's project lives in a private home.
    QTemporaryDir home;
    if (!screenshot::UsePrivateHome(home))
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    WinAppRegistry::SetProfilePath(home.filePath("profile.ini"));

    ProcessControlMode::Environment env;
    env.tickMs = [] { return std::int64_t(0); };
    env.pumpMessages = [](int) {};
    ProcessControlMode mode(env);
    FrameTagController& controller = mode.GetFrameTagController();
    controller.SetTag(" Batch 42 - oven 3 ");

    QWidget host;
    host.setWindowTitle(QStringLiteral("Frame Tag"));
    auto* pane = new FrameTagStatusDialog();
    if (!pane->Create(controller, &host))
        return 1;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane);
    host.resize(260, 56);
    host.show();
    QApplication::processEvents();
    if (!screenshot::SavePicture(host, argv[1]))
        return 1;
    if (pane->GetLink()->text() != QStringLiteral("Batch 42 - oven 3")) {
        std::fprintf(stderr, "unexpected link text: %s\n", qPrintable(pane->GetLink()->text()));
        return 1;
    }
    return 0;
}
