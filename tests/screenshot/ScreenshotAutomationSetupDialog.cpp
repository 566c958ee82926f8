// Opens the "Automation Mode" dialog as the automation pane's Setup button does (over a main
// window, without blocking it) and saves a picture of it to the path in CALVETRO_SCREENSHOT. Fails
// when the dialog does not open or does not show its first page, the conditions, selected under its
// caption.
// Usage: CALVETRO_SCREENSHOT=<picture> screenshot_automation_setup_dialog
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSetupDialog.h"
#include "automation/ProcessControlSetupPage.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

using namespace tessaro;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString output = qEnvironmentVariable("CALVETRO_SCREENSHOT");
    if (output.isEmpty()) {
        std::fprintf(stderr, "usage: CALVETRO_SCREENSHOT=<picture> screenshot_automation_setup_dialog\n");
        return 2;
    }
    int result = 0;
    {
        QMainWindow mainWindow;
        mainWindow.resize(900, 700);
        mainWindow.show();
        ProcessControlSetupDialog* dialog = OpenProcessControlSetup(&mainWindow);
        if (!dialog) {
            std::fprintf(stderr, "the dialog did not open\n");
            return 1;
        }
        dialog->resize(760, 540);
        const auto* list = dialog->findChild<QListWidget*>(QStringLiteral("pages"));
        const auto* caption = dialog->findChild<QLabel*>(QStringLiteral("caption"));
        const bool shown = dialog->isVisible() && !dialog->isModal() && list && list->count() >= 1 &&
                           list->currentItem() &&
                           list->currentItem()->text() == QStringLiteral("Conditions") && caption &&
                           caption->text() == QStringLiteral(" Conditions") &&
                           dialog->windowTitle() == QStringLiteral("Automation Mode") &&
                           !OpenProcessControlSetup(&mainWindow);
        if (!shown) {
            std::fprintf(stderr,
                         "the dialog does not show the conditions page as the one setup dialog\n");
            result = 1;
        }
        QTimer::singleShot(500, &application, [&] {
            if (!screenshot::SavePicture(*dialog, output))
                result = 1;
            application.quit();
        });
        application.exec();
    }
    ProcessControlMode::DestroyInstance();
    return result;
}
