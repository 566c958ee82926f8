#pragma once
// Test support of the image-combination windows: sample images on disk, a stand-in for the file
// dialogs and an answerer of message boxes.
#include "common/TestImages.h"
#include "modes/ModeFileDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace tessaro::test {

// Writes a temperature image of values(x, y) that reopens with exactly those values.
inline CString WriteTemperatureImage(const QTemporaryDir& folder, const QString& name, int width, int height,
                                     const PixelValues& values)
{
    const CThermoPtr thermo = TemperatureImage(width, height, values, TemperatureArrays::SourceAndComputed);
    return WriteImageFile(QDir(folder.path()), name, *thermo);
}

// Answers every message box that opens while it lives with `button` and keeps their texts.
class MessageBoxAnswerer
{
public:
    explicit MessageBoxAnswerer(QMessageBox::StandardButton button = QMessageBox::Ok)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, button] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.push_back(box->text());
                if (QAbstractButton* chosen = box->button(button))
                    chosen->click();
                else
                    box->reject();
            }
        });
        m_timer.start();
    }

    QStringList texts;

private:
    QTimer m_timer;
};

// Puts choosers in place of the file dialogs while it lives.
class DialogChoosers
{
public:
    DialogChoosers(QStringList openPaths, CString savePath)
    {
        ModeFileDialogs::SetOpenChooser([this, openPaths](const CString&, bool multiple, QStringList& paths) {
            ++opened;
            lastMultiple = multiple;
            paths = openPaths;
            return !paths.isEmpty();
        });
        ModeFileDialogs::SetSaveChooser(
            [this, savePath](const CString&, const CString& proposed, CString& path) {
                ++saved;
                proposedName = proposed;
                path = savePath;
                return !path.IsEmpty();
            });
    }
    ~DialogChoosers()
    {
        ModeFileDialogs::SetOpenChooser(nullptr);
        ModeFileDialogs::SetSaveChooser(nullptr);
    }

    int opened = 0;
    int saved = 0;
    bool lastMultiple = false;
    CString proposedName;
};

} // namespace tessaro::test
