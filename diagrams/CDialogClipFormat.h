#pragma once
// CDialogClipFormat: asks how a diagram goes to the clipboard: as a picture (0) or as a drawing
// (1, SVG beside the picture). The choice is kept in the profile ("Clipboard": "ClipFormat") and
// the dialog is shown only when "ShowClipDialog" is set (default 1) or Shift is held.
// User-interface thread only.
#include <QDialog>

class QCheckBox;
class QRadioButton;

namespace tessaro {

class CDialogClipFormat : public QDialog
{
public:
    static constexpr const char* Section = "Clipboard";

    explicit CDialogClipFormat(QWidget* parent = nullptr);

    int GetFormat() const;
    bool GetShowDialog() const;

    // The stored format (0 or 1; anything else reads as 0) and whether the dialog is shown.
    static int GetStoredFormat();
    static bool GetStoredShowDialog();
    // Shows the dialog when it is to be shown; the format chosen (or stored). False on Cancel.
    static bool Choose(QWidget* parent, int& format);

private:
    QRadioButton* m_bitmap;
    QRadioButton* m_drawing;
    QCheckBox* m_show;
};

} // namespace tessaro
