#pragma once
// CDialogClipFormat: asks in which format a picture goes to the clipboard (0 bitmap, 1 vector
// picture) and remembers the answer in the profile section "Clipboard" ("ClipFormat", and
// "ShowClipDialog": 0 skips the dialog unless Shift is held). The format and the show flag are
// shared by all instances for the rest of the run; callers read GetClipFormat after DoModal
// answers OK. User-interface thread only.
#include "platform/ostrel/CDialogClipCommon.h"

#include <QDialog>

class QCheckBox;

namespace tessaro {

class CDialogClipFormat : public QDialog
{
    Q_OBJECT
public:
    static constexpr int FormatBitmap = CDialogClipCommon::FormatBitmap;
    static constexpr int FormatMetafile = CDialogClipCommon::FormatMetafile;

    explicit CDialogClipFormat(QWidget* parent = nullptr);

    // Reads the stored values; answers QDialog::Accepted at once when the dialog is not to be
    // shown and Shift is not held, else runs the dialog (OK stores both values).
    int DoModal();

    // The shared current format and show flag.
    static int GetClipFormat();
    static bool GetShowDialog();

private:
    void TakeControls();

    CDialogClipCommon::FormatGroup m_format;
    QCheckBox* m_onlyWithShift = nullptr;
};

} // namespace tessaro
