// Opens a sample trend file as the program does (the measurement dialog first: every measurement
// of the file is checked and OK pressed) and saves a picture of the trend-file window, with its
// curves, frame marks and cursor; or saves a picture of the measurement dialog over the file's
// measurements with two of them chosen. The picture goes to the path in CALVETRO_SCREENSHOT.
// Usage: screenshot_trend_file <window|dialog> <trend file>
#include "diagrams/ThermoProbeFileTrendWindow.h"
#include "diagrams/ThermoProbeTrendDialog.h"
#include "platform/zentaro/ThermoProbeTrendFileReader.h"
#include "probes/ProbedThermoImageByMeasurements.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <memory>

using namespace tessaro;

namespace {

// Checks every measurement of the dialog that is open now and presses OK.
void ChooseEverything()
{
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    auto* tree = dialog ? dialog->findChild<QTreeWidget*>(QStringLiteral("606")) : nullptr;
    if (!tree) {
        QTimer::singleShot(100, &ChooseEverything);
        return;
    }
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->flags() & Qt::ItemIsUserCheckable)
            (*it)->setCheckState(0, Qt::Checked);
    dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString output = qEnvironmentVariable("CALVETRO_SCREENSHOT");
    if (argc < 3 || output.isEmpty()) {
        std::fprintf(stderr,
                     "usage: CALVETRO_SCREENSHOT=<picture> screenshot_trend_file <window|dialog> <file>\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const CString path(QString::fromLocal8Bit(argv[2]));
    std::unique_ptr<QWidget> shown;
    CRefcountPtr<ProbedThermoImageByMeasurements> image;
    if (mode == QStringLiteral("window")) {
        QTimer::singleShot(100, &ChooseEverything);
        std::unique_ptr<ThermoProbeFileTrendWindow> window =
            ThermoProbeFileTrendWindow::OpenTrendFileWindow(path, QRect(40, 40, 900, 420), nullptr, 0);
        if (!window) {
            std::fprintf(stderr, "no trend window for %s\n", argv[2]);
            return 1;
        }
        window->setWindowTitle(window->GetTitle().toQString());
        shown = std::move(window);
    } else if (mode == QStringLiteral("dialog")) {
        const std::vector<ThermoProbeMeasurementId> ids =
            FromMeasurementValues(ThermoProbeTrendFileReader::Create(path)->GetFormat());
        image = CreateProbedThermoImageByMeasurements(ids);
        auto dialog = std::make_unique<ThermoProbeTrendDialog>(*image, ThermoProbeTrendDialog::ModeLiveTrend);
        dialog->Selection() = {ids.front(), ids.back()};
        shown = std::move(dialog);
    } else {
        std::fprintf(stderr, "unknown mode %s\n", argv[1]);
        return 2;
    }
    shown->show();
    int result = 0;
    QTimer::singleShot(500, &application, [&] {
        if (!screenshot::SavePicture(*shown, output))
            result = 1;
        application.quit();
    });
    application.exec();
    return result;
}
