#include "modes/ModeFileDialogs.h"

#include "app/CFilePreviewDialog.h"

namespace tessaro {

namespace {

ModeFileDialogs::OpenChooser& OpenHook()
{
    static ModeFileDialogs::OpenChooser chooser;
    return chooser;
}

ModeFileDialogs::SaveChooser& SaveHook()
{
    static ModeFileDialogs::SaveChooser chooser;
    return chooser;
}

} // namespace

void ModeFileDialogs::SetOpenChooser(OpenChooser chooser)
{
    OpenHook() = std::move(chooser);
}

void ModeFileDialogs::SetSaveChooser(SaveChooser chooser)
{
    SaveHook() = std::move(chooser);
}

bool ModeFileDialogs::ChooseOpen(QWidget* parent, const CString& filter, int defaultIndex, bool multiple,
                                 QStringList& paths)
{
    paths.clear();
    if (OpenHook())
        return OpenHook()(filter, multiple, paths) && !paths.isEmpty();
    CFilePreviewDialog dialog(true, filter, defaultIndex, multiple, parent);
    dialog.SetOpenInPreviewState(false, false);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    paths = dialog.GetSelectedPaths();
    return !paths.isEmpty();
}

bool ModeFileDialogs::ChooseSave(QWidget* parent, const CString& filter, const CString& proposedName,
                                 CString& path)
{
    if (SaveHook())
        return SaveHook()(filter, proposedName, path) && !path.IsEmpty();
    CFilePreviewDialog dialog(false, filter, 0, false, parent);
    dialog.SetOpenInPreviewState(false, false);
    if (!proposedName.IsEmpty())
        dialog.selectFile(proposedName.toQString());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.GetSelectedPaths();
    if (chosen.isEmpty())
        return false;
    path = CString(chosen.front());
    return !path.IsEmpty();
}

} // namespace tessaro
