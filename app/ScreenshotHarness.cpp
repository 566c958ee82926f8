#include "app/ScreenshotHarness.h"

#include "platform/framework/CommandDispatcher.h"
#include "platform/framework/CommandTarget.h"
#include "platform/framework/PropertySheet.h"
#include "platform/framework/WinApp.h"
#include "platform/ostrel/CEntryGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace tessaro {

namespace {

// The program is up and its windows are laid out by then.
constexpr int kScreenshotDelayMs = 500;

// Saves a picture of the window; false (and a line on standard error) when it cannot be written.
bool SaveWindowPicture(QWidget& window, const QString& path)
{
    const QImage image = window.grab().toImage();
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit())
        return true;
    std::fprintf(stderr, "Cannot save the screenshot to %s\n", qPrintable(path));
    return false;
}

// Saves the modal window a command opened: a property sheet page by page ("<path>-<n>.png" for
// page n, counted from 1, and the first page also under the path itself), else the window.
void SaveModalWindowPictures(const QString& path)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
        std::fprintf(stderr, "The command opened no window to take a picture of\n");
        return;
    }
    if (auto* sheet = qobject_cast<PropertySheet*>(modal)) {
        QString base = path;
        if (base.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
            base.chop(4);
        for (int page = 0; page < sheet->GetPageCount(); ++page) {
            sheet->SetActivePage(page);
            QCoreApplication::processEvents();
            SaveWindowPicture(*sheet, QStringLiteral("%1-%2.png").arg(base).arg(page + 1));
        }
        sheet->SetActivePage(0);
        QCoreApplication::processEvents();
    }
    SaveWindowPicture(*modal, path);
    modal->close();
}

// A command that opened a window of its own rather than a dialog: the picture is of that window.
void SaveOpenedWindowPicture(const QWidget& mainWindow, const QString& path)
{
    QCoreApplication::processEvents();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != &mainWindow && window->isVisible() && qobject_cast<QMainWindow*>(window)) {
            SaveWindowPicture(*window, path);
            return;
        }
}

void ScheduleMainWindowScreenshot(WinApp& app, const QString& path)
{
    QTimer::singleShot(kScreenshotDelayMs, &app, [&app, path] {
        QWidget* window = app.GetMainWnd();
        if (window) {
            // CALVETRO_SCREENSHOT_WIDGET names one window inside the main window (its object name),
            // whose picture is taken instead of the whole main window's.
            const QString partName = qEnvironmentVariable("CALVETRO_SCREENSHOT_WIDGET");
            QWidget* shown = partName.isEmpty() ? window : window->findChild<QWidget*>(partName);
            if (!shown) {
                std::fprintf(stderr, "No window %s for the screenshot\n", qPrintable(partName));
            } else {
                SaveWindowPicture(*shown, path);
            }
            window->close();
        }
        QCoreApplication::exit(0);
    });
}

// The picture of the window a command opens (CALVETRO_SCREENSHOT_COMMAND); false when none is asked.
bool ScheduleCommandScreenshot(WinApp& app, const QString& path)
{
    // With CALVETRO_SCREENSHOT_COMMAND the picture is of the window that command opens.
    bool commandGiven = false;
    const CommandId command = qEnvironmentVariableIntValue("CALVETRO_SCREENSHOT_COMMAND", &commandGiven);
    if (!commandGiven)
        return false;
    QTimer::singleShot(kScreenshotDelayMs, &app, [&app, path, command] {
        if (QWidget* window = app.GetMainWnd()) {
            for (QAction* action : window->findChildren<QAction*>())
                if (CommandDispatcher::GetCommandId(action) == command) {
                    QTimer::singleShot(kScreenshotDelayMs / 2, &app,
                                       [path] { SaveModalWindowPictures(path); });
                    action->trigger();
                    if (!QApplication::activeModalWidget())
                        SaveOpenedWindowPicture(*window, path);
                    break;
                }
            window->close();
        }
        QCoreApplication::exit(0);
    });
    return true;
}

// The picture of the window that the action cell of a row of the image information pane opens
// (CALVETRO_SCREENSHOT_CELL names the row key); false when none is asked.
bool ScheduleCellScreenshot(WinApp& app, const QString& path)
{
    const QString key = qEnvironmentVariable("CALVETRO_SCREENSHOT_CELL");
    if (key.isEmpty())
        return false;
    QTimer::singleShot(kScreenshotDelayMs, &app, [&app, path, key] {
        if (QWidget* window = app.GetMainWnd()) {
            auto* grid = window->findChild<CEntryGrid*>(QStringLiteral("CameraInfoWindow"));
            const int row = grid ? grid->FindRowByKey(CString(key)) : -1;
            if (row < 0) {
                std::fprintf(stderr, "No row %s in the image information for the screenshot\n",
                             qPrintable(key));
            } else {
                // CALVETRO_SCREENSHOT_BUTTON names a button of the opened window (its object name):
                // the picture is then of the window that button opens.
                const QString button = qEnvironmentVariable("CALVETRO_SCREENSHOT_BUTTON");
                QTimer::singleShot(kScreenshotDelayMs / 2, &app, [&app, path, button] {
                    QWidget* modal = QApplication::activeModalWidget();
                    auto* pressed =
                        modal && !button.isEmpty() ? modal->findChild<QAbstractButton*>(button) : nullptr;
                    if (!pressed) {
                        SaveModalWindowPictures(path);
                        return;
                    }
                    QTimer::singleShot(kScreenshotDelayMs / 2, &app,
                                       [path] { SaveModalWindowPictures(path); });
                    pressed->click();
                    modal->close();
                });
                // The user's way to an action cell: select its row and press Space.
                grid->SelectRow(row);
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
                QCoreApplication::sendEvent(grid, &press);
            }
            window->close();
        }
        QCoreApplication::exit(0);
    });
    return true;
}

} // namespace

void ScreenshotHarness::ScheduleFromEnvironment(WinApp& app)
{
    const QString path = qEnvironmentVariable("CALVETRO_SCREENSHOT");
    if (path.isEmpty())
        return;
    if (ScheduleCommandScreenshot(app, path) || ScheduleCellScreenshot(app, path))
        return;
    ScheduleMainWindowScreenshot(app, path);
}

} // namespace tessaro
