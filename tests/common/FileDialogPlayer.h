#pragma once
// Plays the program's file dialogs (a QFileDialog, or a subclass, run through ModalRunner) for
// tests and screenshot scripts: `choose` sees the dialog (its mode, filters, proposed name) and
// answers the paths to choose, all in one folder; no path is Cancel.
#include "platform/framework/ModalRunner.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include <functional>

namespace tessaro::test {

inline ModalRunner::Player PlayFileDialog(std::function<QStringList(QFileDialog& dialog)> choose)
{
    return PlayDialog<QFileDialog>([choose = std::move(choose)](QFileDialog& dialog) {
        const QStringList paths = choose(dialog);
        if (paths.isEmpty())
            return int(QDialog::Rejected);
        if (paths.size() == 1) {
            dialog.selectFile(paths.front());
        } else {
            // Several names are typed as the dialog shows them: quoted, in the shown folder.
            dialog.setDirectory(QFileInfo(paths.front()).absolutePath());
            QStringList names;
            for (const QString& path : paths)
                names << QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"');
            dialog.selectFile(names.join(QLatin1Char(' ')));
        }
        return int(QDialog::Accepted);
    });
}

// The file name a dialog proposes (the name selected when it opened).
inline QString ProposedFileName(const QFileDialog& dialog)
{
    return QFileInfo(dialog.selectedFiles().value(0)).fileName();
}

} // namespace tessaro::test
