#pragma once
// Test support of the image-combination windows: sample images on disk, a stand-in for the file
// dialogs and an answerer of message boxes.
#include "common/FileDialogPlayer.h"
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

// Answers the file dialogs while it lives: an open dialog chooses `openPaths`, a save dialog
// `savePath` (empty lists and paths cancel); counts the dialogs and keeps what they offered.
class DialogChoosers
{
public:
    DialogChoosers(QStringList openPaths, CString savePath)
        : m_player(PlayFileDialog([this, openPaths, savePath](QFileDialog& dialog) {
              if (dialog.acceptMode() == QFileDialog::AcceptOpen) {
                  ++opened;
                  lastMultiple = dialog.fileMode() == QFileDialog::ExistingFiles;
                  return openPaths;
              }
              ++saved;
              proposedName = CString(ProposedFileName(dialog));
              return savePath.IsEmpty() ? QStringList() : QStringList{savePath.toQString()};
          }))
    {}

    int opened = 0;
    int saved = 0;
    bool lastMultiple = false;
    CString proposedName;

private:
    ModalPlayerScope m_player;
};

} // namespace tessaro::test
