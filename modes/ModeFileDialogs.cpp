/*
 * Both functions run a CFilePreviewDialog modally and read its selected paths only after it was
 * accepted; the first constructor argument chooses between open and save mode.
 */
#include "modes/ModeFileDialogs.h"

#include "app/CFilePreviewDialog.h"
#include "platform/framework/ModalRunner.h"

namespace tessaro {

bool ModeFileDialogs::ChooseOpen(QWidget* parent, const CString& filter, int defaultIndex, bool multiple,
                                 QStringList& paths)
{
    // Cleared first, so a cancelled dialog does not leave the caller with paths from an earlier
    // choice.
    paths.clear();
    CFilePreviewDialog dialog(true, filter, defaultIndex, multiple, parent);
    dialog.SetOpenInPreviewState(false, false);
    if (ModalRunner::Run(dialog) != QDialog::Accepted)
        return false;
    paths = dialog.GetSelectedPaths();
    return !paths.isEmpty();
}

bool ModeFileDialogs::ChooseSave(QWidget* parent, const CString& filter, const CString& proposedName,
                                 CString& path)
{
    CFilePreviewDialog dialog(false, filter, 0, false, parent);
    dialog.SetOpenInPreviewState(false, false);
    if (!proposedName.IsEmpty())
        dialog.selectFile(proposedName.toQString());
    if (ModalRunner::Run(dialog) != QDialog::Accepted)
        return false;
    // Only the first path counts here. On cancel or an empty selection `path` keeps the caller's
    // value.
    const QStringList chosen = dialog.GetSelectedPaths();
    if (chosen.isEmpty())
        return false;
    path = CString(chosen.front());
    return !path.IsEmpty();
}

} // namespace tessaro
