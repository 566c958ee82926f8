// Entry point of the calvetro program. Until the main frame exists, the program runs the part of
// its start-up that needs no window (command line, language, event log, instance check, build
// entry in the log) and exits.
#include "app/HeadlessStartUp.h"
#include "app/ProductInfo.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // No window is shown yet: without a display, run on the offscreen platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY") &&
        !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication application(argc, argv);
    tessaro::ApplyProductNamesToApplication();

    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();

    tessaro::HeadlessStartUp startUp;
    startUp.Run(arguments);
    return 0;
}
