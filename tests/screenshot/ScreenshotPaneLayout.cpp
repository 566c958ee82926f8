// The automation set-up dialog opened over the main window at a main window size, page by page,
// each page checked for buttons and labels it cuts off (common/ClippedControls.h) and saved as a
// picture (<picture>-<n>.png for page n, counted from 1; <picture> shows the first page). Over a
// main window larger than the default one, the dialog is as large as the main window.
// Usage: CALVETRO_SCREENSHOT=<picture.png> screenshot_pane_layout setup <width> <height>
#include "app/CMainFrame.h"
#include "automation/ProcessControlSetupDialog.h"
#include "automation/ProcessControlSetupPage.h"
#include "common/ClippedControls.h"
#include "tests/screenshot/ScreenshotSave.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

#include <cstdio>
#include <cstdlib>

using namespace tessaro;

namespace {

// The main window's size on a 1600 x 1000 screen when no placement is stored.
const QSize kDefaultSize(1066, 666);

void Pump(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// Says every finding on stderr; true when there is none.
bool Report(const QString& where, const QStringList& findings)
{
    for (const QString& finding : findings)
        std::fprintf(stderr, "%s: %s\n", qPrintable(where), qPrintable(finding));
    return findings.isEmpty();
}

int Setup(CMainFrame& frame, const QString& output, const QSize& size)
{
    QPointer<ProcessControlSetupDialog> dialog = OpenProcessControlSetup(&frame);
    if (!dialog) {
        std::fprintf(stderr, "the automation set-up did not open\n");
        return 1;
    }
    Pump(300);
    // At its own size over the default main window, as large as the main window over a larger one.
    if (size.width() > kDefaultSize.width())
        dialog->resize(size);
    QString base = output;
    if (base.endsWith(QStringLiteral(".png")))
        base.chop(4);
    bool good = !dialog->GetPages().empty();
    int number = 0;
    for (ProcessControlSetupPage* page : dialog->GetPages()) {
        dialog->ShowPage(page);
        Pump(200);
        ++number;
        good = Report(QStringLiteral("page %1 \"%2\"").arg(number).arg(page->GetTitle(true).toQString()),
                      test::FindClippedControls(*dialog)) &&
               good;
        good = screenshot::SavePicture(*dialog, QStringLiteral("%1-%2.png").arg(base).arg(number)) && good;
    }
    dialog->ShowPage(dialog->GetPages().front());
    good = screenshot::SavePicture(*dialog, output) && good;
    dialog->reject();
    return good ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString output = qEnvironmentVariable("CALVETRO_SCREENSHOT");
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QSize size = argc > 3 ? QSize(std::atoi(argv[2]), std::atoi(argv[3])) : QSize();
    if (output.isEmpty() || mode != QStringLiteral("setup") || size.isEmpty()) {
        std::fprintf(
            stderr,
            "usage: CALVETRO_SCREENSHOT=<picture.png> screenshot_pane_layout setup <width> <height>\n");
        return 2;
    }
    // The frame may take itself down when the application quits: watched, deleted only when alive.
    QPointer<CMainFrame> frame = new CMainFrame;
    if (!frame->LoadFrame())
        return 1;
    frame->resize(size);
    frame->ActivateFrame(1);
    Pump(300);
    const int result = Setup(*frame, output, size);
    delete frame.data();
    return result;
}
