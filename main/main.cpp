// Entry point of the calvetro program: the Qt application, then the application object, which
// brings the program up, runs the event loop and takes the program down.
#include "app/CalvetroApp.h"
#include "app/ProductInfo.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Numbers written into files always use a decimal point, whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    tessaro::ApplyProductNamesToApplication();

    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();

    tessaro::CalvetroApp app(arguments);
    return app.Run();
}
