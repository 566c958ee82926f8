// Opens the dialog of one pixel filter the way the filter's Edit shows it and saves a picture of
// it to the path in CALVETRO_SCREENSHOT, then cancels it.
// Usage: screenshot_filter_dialogs
// <filter_average|filter_median|filter_memoty|filter_dilation|filter_convolution>
#include "filters/AnaFilter.h"
#include "filters/FilterClassRegistry.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdio>

using namespace tessaro;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString output = qEnvironmentVariable("CALVETRO_SCREENSHOT");
    if (argc < 2 || output.isEmpty()) {
        std::fprintf(stderr, "usage: CALVETRO_SCREENSHOT=<picture> screenshot_filter_dialogs <filter key>\n");
        return 2;
    }
    const AnaFilter::ClassInfo* info = FindFilterClass(argv[1]);
    CRefcountPtr<AnaFilter> filter = info ? info->Create(nullptr, nullptr, nullptr) : nullptr;
    if (!filter) {
        std::fprintf(stderr, "no filter class %s\n", argv[1]);
        return 2;
    }
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    int result = 1;
    QTimer::singleShot(500, &application, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            std::fprintf(stderr, "the filter opened no dialog\n");
            QApplication::exit(1);
            return;
        }
        if (screenshot::SavePicture(*dialog, output))
            result = 0;
        dialog->reject();
    });
    filter->Edit(nullptr, &parent, nullptr, nullptr);
    return result;
}
