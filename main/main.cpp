// Entry point of the calvetro program: the Qt application, then the application object, which
// brings the program up, runs the event loop and takes the program down.
#include "app/CalvetroApp.h"
#include "app/ProductInfo.h"
#include "platform/dravune/MemoryTuning.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv)
{
    // Live pictures make and free arrays of megabytes per frame: keep them in the heap.
    tessaro::TuneAllocatorForLargeImages();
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
